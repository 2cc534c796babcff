/*
 * Supplies a two-column landscape report over numbered records that are computed from the current
 * position rather than stored. The constructor builds the whole layout and keeps pointers to the
 * elements, so a test can change them before generating pages. The two functions at the end pick a
 * component's draw commands out of a finished page and read their text.
 */
#include "testreport.h"

QString fixture::ListPipeline::GetFieldAsString(const QString& fieldName) const
{
    if (Eof())
        return {};
    // Field names match in any case. Record 0 gives "C001", and numbers past 999 simply grow
    // longer, as in "C1000".
    if (fieldName.compare("Callsign", Qt::CaseInsensitive) == 0)
        return callsign(m_at);
    // Positions count from 0, so the first record is on 20m, the second on 40m, and so on in turn.
    if (fieldName.compare("Band", Qt::CaseInsensitive) == 0)
        return m_at % 2 == 0 ? "20m" : "40m";
    return {};
}

model::TppDataType fixture::ListPipeline::GetFieldDataType(const QString& fieldName) const
{
    return FieldNames().contains(fieldName, Qt::CaseInsensitive) ? model::dtString : model::dtNotKnown;
}

namespace {

template <class T> T* place(TppBand* band, const QString& name, int left, int top, int width, int height)
{
    auto* element = new T;
    element->setName(name);
    element->setmmLeft(left);
    element->setmmTop(top);
    element->setmmWidth(width);
    element->setmmHeight(height);
    element->setTransparent(true);
    band->AddChild(element);
    return element;
}

void setFont(TppFont* font, const char* name, int size)
{
    font->setName(name);
    font->setSize(size);
}

}  // namespace

fixture::Report::Report(int records) : pipeline(records)
{
    pipeline.setName("Contacts");
    TppPrinterSetup* setup = report.PrinterSetup();
    setup->setOrientation(draw::poLandscape);
    setup->setmmPaperWidth(kPaperWidth);
    setup->setmmPaperHeight(kPaperHeight);
    setup->setmmMarginTop(kMargin);
    setup->setmmMarginBottom(kMargin);
    setup->setmmMarginLeft(kMargin);
    setup->setmmMarginRight(kMargin);
    setup->setDocumentName("Log book");
    report.setColumns(2);
    // The first column starts at 6350 and is 133350 wide, so it ends at 139700, exactly where the
    // second begins. Changing one of these figures means changing the others.
    report.setColumnPositions({QString::number(kColumn1), QString::number(kColumn2)});
    report.setmmColumnWidth(133350);
    report.setDataPipeline(&pipeline);
    report.setAutoStop(false);

    auto* titleBand = report.EnsureBand<TppTitleBand>();
    titleBand->setmmHeight(kTitleHeight);
    auto* header = report.EnsureBand<TppHeaderBand>();
    header->setmmHeight(kHeaderHeight);
    // The column header, like the column footer below, is present but takes no height. With title,
    // header and footer on a page, 180393 is left between the margins, enough for 16 details of
    // 11113.
    report.EnsureBand<TppColumnHeaderBand>()->setmmHeight(0);
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(kDetailHeight);
    report.EnsureBand<TppColumnFooterBand>()->setmmHeight(0);
    auto* footer = report.EnsureBand<TppFooterBand>();
    footer->setmmHeight(kFooterHeight);

    title = place<TppLabel>(titleBand, "ppLabel1", 1323, 1323, 27517, 8202);
    title->setCaption("Contacts");
    setFont(title->Font(), "TIMES NEW ROMAN", 20);
    caption = place<TppLabel>(header, "ppLabel2", 1323, 1323, 7408, 4763);
    caption->setCaption("Callsign");
    setFont(caption->Font(), "TIMES NEW ROMAN", 11);
    callsign = place<TppDBText>(detail, "ppDBText1", 1323, 529, 7408, 3175);
    callsign->setDataPipeline(&pipeline);
    callsign->setDataField("Callsign");
    setFont(callsign->Font(), "ARIAL", 8);
    printed = place<TppSystemVariable>(footer, "ppSystemVariable1", 1323, 1323, 17198, 4498);
    printed->setVarType(model::vtPrintDateTime);
    setFont(printed->Font(), "TIMES NEW ROMAN", 9);
    pageNo = place<TppSystemVariable>(footer, "ppSystemVariable2", 255853, 1323, 17198, 4498);
    pageNo->setVarType(model::vtPageNoDesc);
    // The box ends at 273051, and the text is set against that edge however long the page number
    // grows.
    pageNo->setTextAlignment(draw::taRightJustified);
    setFont(pageNo->Font(), "TIMES NEW ROMAN", 9);
}

QList<TppDrawCommand*> fixture::commandsOf(const TppPage& page, const QString& componentName)
{
    QList<TppDrawCommand*> out;
    for (TppDrawCommand* c : page.drawCommands()) {
        // Commands without a component are passed over, since they have no name to compare. The
        // pointers returned still belong to the page.
        if (c->Component() != nullptr && c->Component()->objectName() == componentName)
            out.append(c);
    }
    return out;
}

QString fixture::textOf(const TppDrawCommand* command)
{
    // A null command and one that is not text both give an empty string, the same as a text that
    // is blank.
    const auto* text = qobject_cast<const TppDrawText*>(command);
    return text != nullptr ? text->Text() : QString();
}
