/*
 * Builds a small sample report for designer tests and implements three test components. The
 * constructor first makes a pipeline with its fields, lets the report resolve it by name and binds
 * the report to it, then creates the bands and puts a label and a data text in the detail band.
 * Each test component names the property it edits by default and the kind of editor, and the
 * setters call PropertyChanged only when a value really changes.
 */
#include "fixture.h"

#include "report/model/registry.h"

#include <QComboBox>

namespace fixture {

Layout::Layout() : pipeline(std::make_unique<TppDataPipeline>())
{
    pipeline->setName(QStringLiteral("plLabels"));
    pipeline->setUserName(QStringLiteral("Labels"));
    for (const char* name : {"Call", "Country", "Route"}) {
        auto* field = new TppField;
        field->setFieldName(QString::fromLatin1(name));
        pipeline->AddChild(field);
    }
    TppDataPipeline* external = pipeline.get();
    // The lambda keeps the bare pointer, so it can answer only while the pipeline lives. Case is
    // ignored: pllabels finds plLabels, while another name gives null.
    report.setExternalResolver([external](const QString& name) -> TppComponent* {
        return name.compare(external->Name(), Qt::CaseInsensitive) == 0 ? external : nullptr;
    });
    report.setDataPipeline(external);
    report.EnsureBand<TppHeaderBand>()->setmmHeight(12700);
    detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(25400);
    report.EnsureBand<TppFooterBand>()->setmmHeight(12700);
    summary = report.EnsureBand<TppSummaryBand>();
    summary->setmmHeight(12700);
    label = new TppLabel;
    label->setName(QStringLiteral("ppLabel1"));
    label->setCaption(QStringLiteral("Callsign"));
    // Bounds are in thousandths of a millimetre: 3175 is an eighth of an inch, 19050 three
    // quarters.
    label->SetBounds(3175, 3175, 19050, 4233);
    detail->AddChild(label);
    dbText = new TppDBText;
    dbText->setName(QStringLiteral("ppDBText1"));
    dbText->setDataPipeline(external);
    dbText->setDataField(QStringLiteral("Call"));
    dbText->SetBounds(25400, 3175, 25400, 4233);
    detail->AddChild(dbText);
    RegisterClass<TTestPickBox>();
    RegisterClass<TTestPipelineBox>();
    RegisterClass<TTestNoteBox>();
}

QStringList ItemTexts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}  // namespace fixture

TTestPickBox::TTestPickBox(QObject* owner) : TppCustomComponent(owner)
{
    setDefaultPropName(QStringLiteral("Style"));
    setDefaultPropEditType(model::EditType::PickList);
}

void TTestPickBox::setStyle(testkinds::TestStyle s)
{
    if (IsReportGenerating() || s == m_style)
        return;
    m_style = s;
    PropertyChanged();
}

void TTestPickBox::ListDefaultPropValues(QStringList& values)
{
    // The order must follow TestStyle, as the index is the ordinal: Three at index 2 stands for
    // tsThree.
    values = {QStringLiteral("One"), QStringLiteral("Two"), QStringLiteral("Three")};
}

TTestPipelineBox::TTestPipelineBox(QObject* owner) : TppCustomComponent(owner)
{
    setDefaultPropName(QStringLiteral("DataPipeline"));
    setDefaultPropEditType(model::EditType::DataPipeline);
}

TTestNoteBox::TTestNoteBox(QObject* owner) : TppCustomComponent(owner)
{
    setDefaultPropName(QStringLiteral("Note"));
    setDefaultPropEditType(model::EditType::Memo);
}

void TTestNoteBox::setNote(const QString& n)
{
    if (n == m_note)
        return;
    m_note = n;
    PropertyChanged();
}
