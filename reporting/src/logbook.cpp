/*
 * Builds the log book report in code: a Letter landscape page in two columns that lists contacts
 * from "Contacts.DB". Constant tables hold the texts, fonts and fields, and small helpers turn
 * their rows into report elements. The field table feeds both the pipeline and the SQL object, and
 * the data texts find their values by the names given there. The data module is built before the
 * bands, which need its pipeline. A separate call loads the layout stored in the database.
 */
#include "reporting/logbook.h"

#include "queryview.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <array>

namespace reporting {
namespace {

// The standard Windows colours the layout uses.
const QColor clNavy(0, 0, 128);
const QColor clBlack(0, 0, 0);
const QColor clGray(128, 128, 128);
const QColor clMaroon(128, 0, 0);

// Position and size within a band, in thousandths of a millimetre: a left of 1323 is 1.323 mm. The
// tables below fill the members by position, so their order matters.
struct Box {
    int left, top, width, height;
};

struct FontSpec {
    const char* name;
    int size;
    draw::TFontStyles style;
    QColor color;
};

const FontSpec kTitleFont{"TIMES NEW ROMAN", 20, draw::fsBold | draw::fsItalic, clNavy};
const FontSpec kCaptionFont{"TIMES NEW ROMAN", 11, draw::fsBold | draw::fsItalic, clNavy};
const FontSpec kDataFont{"ARIAL", 8, {}, clBlack};
const FontSpec kFooterFont{"TIMES NEW ROMAN", 9, {}, clNavy};

struct TextSpec {
    const char* name;
    const char* userName;
    const char* text;  // a label's caption, a data text's field
    Box box;
};

// Captions of the page header; each data text of the detail band stands
// under the caption of the same left edge and width.
const std::array<TextSpec, 9> kCaptions{{
    {"ppLabel2", "Label2", "Callsign", {1323, 1323, 7408, 4763}},
    {"ppLabel3", "Label3", "Date", {10054, 1323, 6615, 4763}},
    {"ppLabel4", "Label4", "Time", {17992, 1323, 5292, 4763}},
    {"ppLabel9", "Label9", "Frequency", {24606, 1323, 7408, 4763}},
    {"ppLabel5", "Label5", "His Rst", {33338, 1323, 5292, 4763}},
    {"ppLabel10", "Label10", "Band", {39952, 1323, 6615, 4763}},
    {"ppLabel6", "Label6", "My Rst", {47890, 1323, 5027, 4763}},
    {"ppLabel7", "Label7", "Netname", {54240, 1323, 48154, 4763}},
    {"ppLabel8", "Label8", "Remarks", {1323, 6350, 32279, 4763}},
}};

// The third text must equal an sqlName in kFields, so date and time are asked for as Date_2 and
// Time_2. Remarks stands on a second row, from 5556 to 8731, within the detail band's height of
// 11113.
const std::array<TextSpec, 9> kDataTexts{{
    {"ppDBText1", "DBText1", "Callsign", {1323, 529, 7408, 3175}},
    {"ppDBText2", "DBText2", "Date_2", {10054, 529, 6615, 3175}},
    {"ppDBText3", "DBText3", "Time_2", {17992, 529, 5292, 3175}},
    {"ppDBText8", "DBText8", "Frequency", {24606, 529, 7408, 3175}},
    {"ppDBText4", "DBText4", "His_RST", {33338, 529, 5292, 3175}},
    {"ppDBText9", "DBText9", "Band", {39952, 529, 6615, 3175}},
    {"ppDBText5", "DBText5", "My_RST", {47890, 529, 5027, 3175}},
    {"ppDBText6", "DBText6", "NetName", {54240, 529, 48154, 3175}},
    {"ppDBText7", "DBText7", "Remarks", {1323, 5556, 32279, 3175}},
}};

// The query's fields in Position order; selectOrder -1 where none is stored.
struct FieldSpec {
    // Name of the column in the table; sqlName is the name it has in the query's result. The two
    // differ for Date and Time alone.
    const char* tableField;
    const char* sqlName;
    const char* alias;
    int length;
    int selectOrder;
};

// The index in this array becomes the field's position, and the rows follow the column order of
// sqlText(). A field added, moved or removed here must change there too.
const std::array<FieldSpec, 21> kFields{{
    {"Address", "Address", "Address", 255, -1},
    {"Band", "Band", "Band", 10, 4},
    {"Callsign", "Callsign", "Callsign", 11, 0},
    {"City", "City", "City", 25, -1},
    {"County", "County", "County", 20, -1},
    {"DXCC", "DXCC", "Dxcc", 5, -1},
    {"Date", "Date_2", "Date", 10, 1},
    {"Frequency", "Frequency", "Frequency", 8, 3},
    {"Grid", "Grid", "Grid", 10, -1},
    {"His_RST", "His_RST", "His Rst", 3, 3},
    {"Mode", "Mode", "Mode", 10, -1},
    {"My_RST", "My_RST", "My Rst", 3, 4},
    {"Name", "Name", "Name", 40, -1},
    {"NetName", "NetName", "Netname", 75, 5},
    {"Operator", "Operator", "Operator", 15, -1},
    {"QSLMessage", "QSLMessage", "Qslmessage", 10, -1},
    {"QSL_R", "QSL_R", "Qsl R", 1, -1},
    {"QSL_S", "QSL_S", "Qsl S", 1, -1},
    {"Remarks", "Remarks", "Remarks", 50, 6},
    {"State", "State", "State", 2, -1},
    {"Time", "Time_2", "Time", 8, 2},
}};

// The memo field: not offered for linking, searching or sorting.
bool isMemoField(const FieldSpec& f)
{
    // Compares the characters, not the pointers; qstrcmp answers 0 for equal texts. The test is on
    // the table's column name, not on an alias.
    return qstrcmp(f.tableField, "QSLMessage") == 0;
}

// The query as separate lines. They must not be joined end to end: the last column line has no
// closing space, so the text would run together as Time_2FROM. The aliases Date_2 and Time_2 are
// the names under which the pipeline fields and data texts know these columns.
QStringList sqlText()
{
    return {
        QStringLiteral("SELECT Contacts.Address, Contacts.Band, "),
        QStringLiteral("       Contacts.Callsign, Contacts.City, "),
        QStringLiteral("       Contacts.County, Contacts.DXCC, "),
        QStringLiteral("       Contacts.\"Date\" Date_2, "),
        QStringLiteral("       Contacts.Frequency, Contacts.Grid, "),
        QStringLiteral("       Contacts.His_RST, Contacts.Mode, "),
        QStringLiteral("       Contacts.My_RST, Contacts.Name, "),
        QStringLiteral("       Contacts.NetName, Contacts.Operator, "),
        QStringLiteral("       Contacts.QSLMessage, Contacts.QSL_R, "),
        QStringLiteral("       Contacts.QSL_S, Contacts.Remarks, "),
        QStringLiteral("       Contacts.State, Contacts.\"Time\" Time_2"),
        QStringLiteral("FROM \"Contacts.DB\" Contacts"),
    };
}

void applyFont(TppFont& font, const FontSpec& def)
{
    font.setName(QString::fromLatin1(def.name));
    font.setSize(def.size);
    font.setStyle(def.style);
    font.setColor(def.color);
    font.setCharset(draw::DEFAULT_CHARSET);
}

// Names and places a new element of type T before handing it to the band. Callers use the returned
// pointer for the settings that differ by type.
template <class T> T* place(TppBand& band, const char* name, const char* userName, const Box& box)
{
    auto* element = new T;
    element->setName(QString::fromLatin1(name));
    element->setUserName(QString::fromLatin1(userName));
    element->setmmLeft(box.left);
    element->setmmTop(box.top);
    element->setmmWidth(box.width);
    element->setmmHeight(box.height);
    band.AddChild(element);
    return element;
}

TppLabel* addLabel(TppBand& band, const TextSpec& def, const FontSpec& font)
{
    auto* label = place<TppLabel>(band, def.name, def.userName, def.box);
    label->setCaption(QString::fromLatin1(def.text));
    applyFont(*label->Font(), font);
    label->setTransparent(true);
    label->setAutoSize(false);
    return label;
}

// A rule across the page: 1.5 points thick, along the top edge of its box.
void addRule(TppBand& band, const char* name, const char* userName, int top, const QColor& color)
{
    // From 1323 the rule runs 271728 to the right and ends at 273051. The 3969 is the height of
    // the box, not the thickness of the line.
    auto* line = place<TppLine>(band, name, userName, {1323, top, 271728, 3969});
    line->Pen()->setColor(color);
    line->Pen()->setWidth(2);
    line->setWeight(1.5);
}

void addSystemVariable(TppBand& band, const char* name, const char* userName, int left, model::TppVarType type,
                       draw::TppTextAlignment alignment)
{
    // The right-hand variable starts at 255853, and 255853 + 17198 = 273051 is also where the
    // rules end. The box reaches down to 1323 + 4498 = 5821, the top of the footer's rule.
    auto* variable = place<TppSystemVariable>(band, name, userName, {left, 1323, 17198, 4498});
    variable->setVarType(type);
    applyFont(*variable->Font(), kFooterFont);
    variable->setTransparent(true);
    variable->setTextAlignment(alignment);
}

void buildPageSetup(TppPrinterSetup& setup)
{
    setup.setPaperName(QStringLiteral("Letter"));
    setup.setPaperSize(1);
    setup.setOrientation(draw::poLandscape);
    // Landscape, so the long side of the Letter sheet is the width: 279401 is 279.4 mm or 11
    // inches, and 215900 is 8.5 inches.
    setup.setmmPaperWidth(279401);
    setup.setmmPaperHeight(215900);
    setup.setmmMarginTop(2540);
    setup.setmmMarginBottom(2540);
    setup.setmmMarginLeft(2540);
    setup.setmmMarginRight(2540);
    setup.setPrinterName(QStringLiteral("Default"));
    setup.setBinName(QStringLiteral("Default"));
    setup.setDocumentName(QStringLiteral("Report"));
}

// Describes each field twice from one row, once for the pipeline and once for the SQL object. The
// row for Date gives a pipeline field Date_2 at position 6, and an SQL entry Date whose SQL name
// is Date_2.
void buildFields(TppChildBDEPipeline& pipeline, TdaSQL& sql)
{
    for (int position = 0; position < int(kFields.size()); ++position) {
        const FieldSpec& def = kFields[std::size_t(position)];
        const bool memo = isMemoField(def);

        auto* field = new TppField;
        field->setFieldName(QString::fromLatin1(def.sqlName));
        field->setFieldAlias(QString::fromLatin1(def.alias));
        field->setFieldLength(def.length);
        field->setDisplayWidth(def.length);
        field->setPosition(position);
        field->setSelectOrder(def.selectOrder);
        field->setTableName(QStringLiteral("Contacts"));
        field->setDataType(memo ? model::dtMemo : model::dtString);
        if (memo) {
            field->setLinkable(false);
            field->setSearchable(false);
            field->setSortable(false);
        }
        pipeline.AddChild(field);

        auto* entry = new TdaField;
        entry->setFieldName(QString::fromLatin1(def.tableField));
        entry->setSQLFieldName(QString::fromLatin1(def.sqlName));
        entry->setAlias(QString::fromLatin1(def.alias));
        entry->setFieldAlias(QString::fromLatin1(def.alias));
        entry->setFieldLength(def.length);
        entry->setDisplayWidth(def.length);
        entry->setTableAlias(QStringLiteral("Contacts"));
        entry->setTableName(QStringLiteral("Contacts.DB"));
        entry->setTableSQLAlias(QStringLiteral("Contacts"));
        entry->setDataType(memo ? model::dtMemo : model::dtString);
        if (memo) {
            entry->setLinkable(false);
            entry->setSearchable(false);
            entry->setSortable(false);
        }
        sql.AddChild(entry);
    }
}

// The data module with the query data view over "Contacts.DB"; answers the
// view's pipeline.
TppChildBDEPipeline* buildDataModule(TppReport& report)
{
    const QueryView query = AddQueryView(report, QStringLiteral("Query_Contacts"), QStringLiteral("Contacts"),
                                         QStringLiteral("Harwick"));
    query.sql->setLinkColor(clMaroon);
    query.sql->setMaxSQLFieldAliasLength(25);
    query.sql->setSQLText(sqlText());
    // AddQueryView turned off automatic fields for this pipeline, so its fields have to be added
    // here.
    buildFields(*query.pipeline, *query.sql);
    AddSingleTable(*query.sql, QStringLiteral("Contacts"), QStringLiteral("Contacts.DB"));
    return query.pipeline;
}

void buildBands(TppReport& report, TppDataPipeline* contacts)
{
    auto* title = report.EnsureBand<TppTitleBand>();
    title->setmmHeight(10848);
    addLabel(*title, {"ppLabel1", "Label1", "Contacts", {1323, 1323, 27517, 8202}}, kTitleFont);

    auto* header = report.EnsureBand<TppHeaderBand>();
    header->setmmHeight(12435);
    for (const TextSpec& caption : kCaptions)
        addLabel(*header, caption, kCaptionFont);
    // The second row of captions ends at 6350 + 4763 = 11113, which is where the rule begins.
    addRule(*header, "ppLine1", "Line1", 11113, clNavy);

    // The column bands get height 0 and take no room; the captions stand in the page header
    // instead.
    report.EnsureBand<TppColumnHeaderBand>()->setmmHeight(0);

    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(11113);
    for (const TextSpec& def : kDataTexts) {
        auto* text = place<TppDBText>(*detail, def.name, def.userName, def.box);
        text->setDataPipeline(contacts);
        text->setDataField(QString::fromLatin1(def.text));
        applyFont(*text->Font(), kDataFont);
        text->setTransparent(true);
    }

    report.EnsureBand<TppColumnFooterBand>()->setmmHeight(0);

    auto* footer = report.EnsureBand<TppFooterBand>();
    footer->setmmHeight(7144);
    addRule(*footer, "ppLine2", "Line2", 5821, clGray);
    addSystemVariable(*footer, "ppSystemVariable1", "SystemVariable1", 1323, model::vtPrintDateTime,
                      draw::taLeftJustified);
    addSystemVariable(*footer, "ppSystemVariable2", "SystemVariable2", 255853, model::vtPageNoDesc,
                      draw::taRightJustified);

    // Comes last so that it reaches all the bands made above.
    for (TppBand* band : report.Bands()) {
        band->setmmBottomOffset(0);
        band->setmmPrintPosition(0);
    }
}

void buildTemplateSettings(TppTemplate& settings, TppDataPipeline* itemPipeline)
{
    settings.setSaveTo(model::stDatabase);
    // Unused: the layout is stored in the database.
    settings.setFileName(QString());
    TppTemplateDatabaseSettings* db = settings.DatabaseSettings();
    // The layout is kept in the row of this pipeline whose Name field holds kLogBookTemplateName,
    // in the Template field of that row.
    db->setDataPipeline(itemPipeline);
    db->setName(kLogBookTemplateName);
    db->setNameField(QStringLiteral("Name"));
    db->setTemplateField(QStringLiteral("Template"));
}

}  // namespace

void BuildLogBookLayout(TppReport& report, TppDataPipeline* itemPipeline)
{
    // Starts from an empty layout, so that a report that already has one can be passed in.
    report.ClearLayout();
    report.setUnits(model::utInches);
    buildPageSetup(*report.PrinterSetup());
    report.setColumns(2);
    // The second column begins where the first ends: 6350 + 133350 = 139700.
    report.setColumnPositions({QStringLiteral("6350"), QStringLiteral("139700")});
    report.setmmColumnWidth(133350);
    report.setAutoStop(false);
    report.setDeviceType(QStringLiteral("Screen"));
    // LoadStoredLogBook gives up at once when this is off.
    report.setSaveAsTemplate(true);
    report.setVersion(QStringLiteral("5.55"));

    TppChildBDEPipeline* contacts = buildDataModule(report);
    report.setDataPipeline(contacts);
    buildBands(report, contacts);
    buildTemplateSettings(*report.Template(), itemPipeline);
}

// Hands the caller a report with the built-in layout. The stored one is not read here; that takes
// a later call of LoadStoredLogBook.
std::unique_ptr<TppReport> CreateLogBookReport(TppDataPipeline* itemPipeline)
{
    auto report = std::make_unique<TppReport>();
    report->setName(QStringLiteral("ppReport1"));
    BuildLogBookLayout(*report, itemPipeline);
    return report;
}

// Answers whether the stored layout was loaded. False covers both a report not set to keep its
// template in a database and a load that threw, and the caller is not told which. An exception
// outside the two types caught here still passes through.
bool LoadStoredLogBook(TppReport& report)
{
    if (!report.SaveAsTemplate() || report.Template()->SaveTo() != model::stDatabase)
        return false;
    try {
        report.Template()->LoadFromDatabase();
        return true;
    } catch (const EReportError&) {
        return false;
    } catch (const std::exception&) {
        return false;
    }
}

}  // namespace reporting
