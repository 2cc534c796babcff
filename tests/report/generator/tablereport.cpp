/*
 * Builds small reports over rows held in memory and reads back what their pages hold. The
 * constructor sets the paper, the margins and a detail band, and the add functions place elements
 * on a band or region and return them so a caller can adjust them before the pages are made. One
 * function then runs the generator to its end, and two others turn the draw commands into text or
 * into pointers for comparison. Those pointers lead into the pages, and the pages' commands lead
 * back to the report's components, so report and pages must both outlive what is read from them.
 */
#include "tablereport.h"

#include "report/generator/pagegenerator.h"

QVariant table::Pipeline::GetFieldValue(const QString& fieldName) const
{
    // The name must match in case too; an unknown one gives -1 and reads as blank. The end check
    // also guards the row index below, since Next() can leave m_at equal to the number of rows.
    const qsizetype column = m_fields.indexOf(fieldName);
    if (Eof() || column < 0)
        return {};
    // A row with fewer values than there are fields reads as blank in the missing columns, because
    // value() returns an invalid QVariant past the end.
    return m_rows[size_t(m_at)].value(column);
}

model::TppDataType table::Pipeline::GetFieldDataType(const QString& fieldName) const
{
    // A known field is announced as a string even where its rows hold numbers, as in {"DL", 10};
    // GetFieldValue still hands over the number itself.
    return m_fields.contains(fieldName) ? model::dtString : model::dtNotKnown;
}

table::Report::Report(QStringList fields, std::vector<QVariantList> rows) : pipeline(std::move(fields), std::move(rows))
{
    pipeline.setName("plRows");
    TppPrinterSetup* setup = report.PrinterSetup();
    setup->setmmPaperWidth(kPaperWidth);
    setup->setmmPaperHeight(kPaperHeight);
    setup->setmmMarginTop(kMargin);
    setup->setmmMarginBottom(kMargin);
    setup->setmmMarginLeft(kMargin);
    setup->setmmMarginRight(kMargin);
    report.setDataPipeline(&pipeline);
    detail = report.EnsureBand<TppDetailBand>();
    // The margins leave 259400 of the paper's height, so 51 rows of 5000 fit on a page where no
    // other band prints.
    detail->setmmHeight(kRowHeight);
}

namespace {

template <class T> T* place(TppComponent* parent, const QString& name, int top, int left)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(left);
    element->setmmTop(top);
    element->setmmWidth(60000);
    element->setmmHeight(4000);
    element->setTransparent(true);
    // Keeps the box at the size set here or by the caller afterwards; the default height of 4000
    // stays within a band of kRowHeight.
    element->setAutoSize(false);
    parent->AddChild(element);
    return element;
}

}  // namespace

TppDBText* table::Report::addDBText(TppComponent* band, const QString& name, const QString& field, int top, int left)
{
    auto* text = place<TppDBText>(band, name, top, left);
    text->setDataPipeline(&pipeline);
    text->setDataField(field);
    return text;
}

TppLabel* table::Report::addLabel(TppComponent* band, const QString& name, const QString& caption, int top, int left)
{
    auto* label = place<TppLabel>(band, name, top, left);
    label->setCaption(caption);
    return label;
}

TppDBCalc* table::Report::addCalc(TppBand* band, const QString& name, const QString& field, TppDBCalc::TppDBCalcType type)
{
    // Starts 100 mm from the left, clear of a 60 mm text placed at the default left of 0. The
    // reset group or reset type is left to the caller.
    auto* calc = place<TppDBCalc>(band, name, 0, 100000);
    calc->setDataPipeline(&pipeline);
    calc->setDataField(field);
    calc->setDBCalcType(type);
    return calc;
}

TppDBMemo* table::Report::addDBMemo(TppComponent* parent, const QString& name, const QString& field, int top,
                                    int height)
{
    auto* memo = place<TppDBMemo>(parent, name, top, 0);
    memo->setmmWidth(80000);
    memo->setmmHeight(height);
    memo->setDataPipeline(&pipeline);
    memo->setDataField(field);
    memo->setStretch(true);
    return memo;
}

TppMemo* table::Report::addMemo(TppComponent* parent, const QString& name, const QString& lines, int top, int height)
{
    auto* memo = place<TppMemo>(parent, name, top, 0);
    memo->setmmWidth(80000);
    memo->setmmHeight(height);
    // Blank lines are kept: "a\n\nb" gives three lines, the middle one empty.
    memo->setLines(lines.split('\n'));
    memo->setStretch(true);
    return memo;
}

QString table::numberedLines(int count)
{
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QString("line %1").arg(i);
    // No newline follows the last line, and a count of zero gives an empty string.
    return lines.join('\n');
}

TppGroup* table::Report::addGroup(const QString& field, const QString& prefix)
{
    // Groups nest in the order they are added, the outer one first. The prefix "c" names the two
    // texts "cH" and "cF", the names by which transcripts show them.
    TppGroup* group = AddGroup(report, field);
    group->setName(prefix + "Group");
    group->HeaderBand()->setmmHeight(kRowHeight);
    group->FooterBand()->setmmHeight(kRowHeight);
    addDBText(group->HeaderBand(), prefix + "H", field);
    addDBText(group->FooterBand(), prefix + "F", field);
    return group;
}

std::vector<std::unique_ptr<TppPage>> table::pages(TppReport& report)
{
    std::vector<std::unique_ptr<TppPage>> out;
    generator::TppPageGenerator generator(report);
    // A null page ends the run.
    while (auto page = generator.nextPage())
        out.push_back(std::move(page));
    return out;
}

QString table::transcript(const std::vector<std::unique_ptr<TppPage>>& pages)
{
    QStringList out;
    for (const auto& page : pages) {
        QStringList items;
        for (const TppDrawCommand* c : page->drawCommands())
            if (const auto* text = qobject_cast<const TppDrawText*>(c); text != nullptr && c->Component() != nullptr)
                items << c->Component()->objectName() + ":" + text->Text();
        // A page without texts still adds an empty entry, so the separators keep showing how many
        // pages there are.
        out << items.join(' ');
    }
    return out.join(" | ");
}

std::vector<table::Printed> table::printedBy(const std::vector<std::unique_ptr<TppPage>>& pages, const QString& name)
{
    std::vector<Printed> out;
    for (const auto& page : pages)
        for (const TppDrawCommand* c : page->drawCommands())
            if (c->Component() != nullptr && c->Component()->objectName() == name)
                if (const auto* text = qobject_cast<const TppDrawText*>(c))
                    out.push_back({page->PageNo(), text});
    return out;
}
