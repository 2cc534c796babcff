/*
 * Fills a caller's report through setters, without loading any template, so that the streaming
 * tests have known content to save, reload and compare. Both builders set up page and report first
 * and create the pipeline before the data-aware components, since those are handed a pointer to
 * it. Printed components go through one helper that names, places and attaches them, and the log
 * book takes its fields, captions and data texts from tables. Names, counts and values set here
 * are repeated as literals in the streaming tests, so a change on one side needs the same change
 * on the other.
 */
#include "layoutfixture.h"

#include <array>

namespace fixture {

namespace {

// The exact components matter: the text form test expects 0,0,128 to be written as clNavy and
// 128,0,0 as clMaroon.
const QColor clNavy(0, 0, 128);
const QColor clGray(128, 128, 128);
const QColor clMaroon(128, 0, 0);

// Creates a component, gives it name and place, then attaches it to the band and returns it so
// that the caller can set what is particular to its class. Measures are thousandths of a
// millimetre, as the A4 page of 210000 by 297000 shows. The component joins the band last, with
// its name and bounds already set.
template <class T> T* add(TppBand* band, const QString& name, const QString& user, int left, int top, int width,
                          int height)
{
    auto* c = new T;
    c->setName(name);
    c->setUserName(user);
    c->setmmLeft(left);
    c->setmmTop(top);
    c->setmmWidth(width);
    c->setmmHeight(height);
    band->AddChild(c);
    return c;
}

// Overwrites all five font settings, the character set included. A caller that wants another
// character set must set it after this call, as the lblUnicode label does.
void font(TppFont* f, const QString& name, int size, draw::TFontStyles style, const QColor& color)
{
    f->setName(name);
    f->setSize(size);
    f->setStyle(style);
    f->setColor(color);
    f->setCharset(draw::DEFAULT_CHARSET);
}

// An element of the layout: component name, user name, caption or data
// field, and where it stands.
struct Placed {
    const char* name;
    const char* user;
    const char* text;
    int left, top, width;
};

// One row feeds two objects, a TppField in the pipeline and a TdaField under the SQL object, which
// keeps the two lists in step.
struct FieldRow {
    int position;
    // The column's name in the table. It differs from the name in the query result for two rows:
    // Date becomes Date_2 and Time becomes Time_2, matching the aliases in contactsSql.
    const char* tableField;
    const char* sqlName;
    const char* alias;
    int length;
    // The rows with -1 are the twelve fields that no data text on the detail band prints; the
    // other nine are printed there.
    int selectOrder;
};

// Positions run from 0 to 20 in row order, and the streaming test expects 21 fields after loading,
// so a new row means changing that count too.
const FieldRow kFields[] = {
    {0, "Address", "Address", "Address", 255, -1},   {1, "Band", "Band", "Band", 10, 4},
    {2, "Callsign", "Callsign", "Callsign", 11, 0},  {3, "City", "City", "City", 25, -1},
    {4, "County", "County", "County", 20, -1},       {5, "DXCC", "DXCC", "Dxcc", 5, -1},
    {6, "Date", "Date_2", "Date", 10, 1},            {7, "Frequency", "Frequency", "Frequency", 8, 3},
    {8, "Grid", "Grid", "Grid", 10, -1},             {9, "His_RST", "His_RST", "His Rst", 3, 3},
    {10, "Mode", "Mode", "Mode", 10, -1},            {11, "My_RST", "My_RST", "My Rst", 3, 4},
    {12, "Name", "Name", "Name", 40, -1},            {13, "NetName", "NetName", "Netname", 75, 5},
    {14, "Operator", "Operator", "Operator", 15, -1}, {15, "QSLMessage", "QSLMessage", "Qslmessage", 10, -1},
    {16, "QSL_R", "QSL_R", "Qsl R", 1, -1},          {17, "QSL_S", "QSL_S", "Qsl S", 1, -1},
    {18, "Remarks", "Remarks", "Remarks", 50, 6},    {19, "State", "State", "State", 2, -1},
    {20, "Time", "Time_2", "Time", 8, 2},
};

// A template because TppField and TdaField both pass through it; all it needs is that the type has
// these three setters.
template <class F> void notSearchable(F* field)
{
    field->setLinkable(false);
    field->setSearchable(false);
    field->setSortable(false);
}

}  // namespace

// Date and Time are SQL keywords, hence the quotes around them and the aliases Date_2 and Time_2.
// The data texts and field rows use those aliases, so renaming one here means renaming it there.
// The leading blanks are content as well: the text form test looks for the Date_2 line with its
// indentation.
QStringList contactsSql()
{
    return {
        "SELECT Contacts.Address, Contacts.Band, ",
        "       Contacts.Callsign, Contacts.City, ",
        "       Contacts.County, Contacts.DXCC, ",
        "       Contacts.\"Date\" Date_2, ",
        "       Contacts.Frequency, Contacts.Grid, ",
        "       Contacts.His_RST, Contacts.Mode, ",
        "       Contacts.My_RST, Contacts.Name, ",
        "       Contacts.NetName, Contacts.Operator, ",
        "       Contacts.QSLMessage, Contacts.QSL_R, ",
        "       Contacts.QSL_S, Contacts.Remarks, ",
        "       Contacts.State, Contacts.\"Time\" Time_2",
        "FROM \"Contacts.DB\" Contacts",
    };
}

void buildLogBook(TppReport& report)
{
    report.setName("ppReport1");
    report.setAutoStop(false);
    report.setColumns(2);
    // The second column starts where the first one ends: 6350 plus the column width of 133350
    // gives 139700. Change the three values together.
    report.setColumnPositions({"6350", "139700"});
    report.setmmColumnWidth(133350);
    report.setDeviceType("Screen");
    report.setSaveAsTemplate(true);
    report.setVersion("5.55");

    TppPrinterSetup* ps = report.PrinterSetup();
    ps->setPaperName("Letter");
    ps->setPaperSize(1);
    ps->setOrientation(draw::poLandscape);
    // Width and height are given as already turned for landscape, so the width is the larger.
    // Eleven inches would be 279400; the stored 279401 is one unit more and the streaming tests
    // compare it exactly, so it must not be rounded.
    ps->setmmPaperWidth(279401);
    ps->setmmPaperHeight(215900);
    ps->setmmMarginTop(2540);
    ps->setmmMarginBottom(2540);
    ps->setmmMarginLeft(2540);
    ps->setmmMarginRight(2540);
    ps->setPrinterName("Default");
    ps->setBinName("Default");
    ps->setDocumentName("Report");

    // Six bands are made in this function, and the streaming test asserts that count after
    // loading. The column header and column footer get a name but no height.
    auto* title = report.EnsureBand<TppTitleBand>();
    title->setName("ppTitleBand1");
    title->setmmHeight(10848);
    auto* header = report.EnsureBand<TppHeaderBand>();
    header->setName("ppHeaderBand1");
    header->setmmHeight(12435);
    report.EnsureBand<TppColumnHeaderBand>()->setName("ppColumnHeaderBand1");
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setName("ppDetailBand1");
    detail->setmmHeight(11113);
    report.EnsureBand<TppColumnFooterBand>()->setName("ppColumnFooterBand1");
    auto* footer = report.EnsureBand<TppFooterBand>();
    footer->setName("ppFooterBand1");
    footer->setmmHeight(7144);

    // Data first, so that the data texts can refer to the pipeline.
    TdaDataModule* module = report.EnsureDataModule();
    module->setName("daDataModule1");
    auto* view = new TdaBDEQueryDataView;
    view->setName("daBDEQueryDataView1");
    view->setUserName("Query_Contacts");
    // A reference back to the report that holds the view. After loading it must point to the new
    // report, which the streaming test checks.
    view->setReport(&report);
    view->setLeft(10);
    view->setTop(10);
    view->setWidth(200);
    view->setHeight(449);
    view->setNameColumnWidth(105);
    view->setSizeColumnWidth(35);
    view->setTypeColumnWidth(52);
    view->setSortMode(0);
    view->setAutoSearchTabOrder(0);
    module->AddChild(view);

    auto* pipeline = new TppChildBDEPipeline;
    // This component name is what the stored text writes for references to the pipeline, as in
    // DataPipeline = Contacts. Renaming it breaks the expected text.
    pipeline->setName("Contacts");
    pipeline->setUserName("Contacts");
    // The fields are listed by hand in the loop below instead.
    pipeline->setAutoCreateFields(false);
    view->AddChild(pipeline);

    auto* sql = new TdaSQL;
    sql->setName("daSQL1");
    sql->setDatabaseName("Harwick");
    sql->setDatabaseType(model::dtParadox);
    // The SQL object refers to the pipeline by name, as a plain string, so this has to stay equal
    // to the name given to the pipeline above.
    sql->setDataPipelineName("Contacts");
    sql->setLinkColor(clMaroon);
    sql->setMaxSQLFieldAliasLength(25);
    sql->setSQLText(contactsSql());
    view->AddChild(sql);

    int n = 0;
    for (const FieldRow& row : kFields) {
        // QSLMessage is the one memo among the fields. It gets the memo data type and loses
        // linking, searching and sorting in both of its objects.
        const bool memo = QLatin1String(row.tableField) == QLatin1String("QSLMessage");
        auto* f = new TppField;
        // The counter goes up before it is used, so names start at 1 while positions start at 0.
        // The Date row at position 6 becomes ppField7, and the same number then names its partner
        // daField7.
        f->setName(QStringLiteral("ppField%1").arg(++n));
        // The pipeline field goes by the name in the query result, while the field entry below
        // keeps both names. For the Date row, ppField7 has the field name Date_2, and daField7 has
        // the field name Date with the SQL name Date_2.
        f->setFieldName(row.sqlName);
        f->setFieldAlias(row.alias);
        f->setFieldLength(row.length);
        f->setDisplayWidth(row.length);
        f->setPosition(row.position);
        f->setSelectOrder(row.selectOrder);
        f->setTableName("Contacts");
        f->setDataType(memo ? model::dtMemo : model::dtString);
        if (memo)
            notSearchable(f);
        pipeline->AddChild(f);

        auto* e = new TdaField;
        e->setName(QStringLiteral("daField%1").arg(n));
        e->setFieldName(row.tableField);
        e->setSQLFieldName(row.sqlName);
        e->setAlias(row.alias);
        e->setFieldAlias(row.alias);
        e->setFieldLength(row.length);
        e->setDisplayWidth(row.length);
        e->setTableAlias("Contacts");
        e->setTableName("Contacts.DB");
        e->setTableSQLAlias("Contacts");
        e->setDataType(memo ? model::dtMemo : model::dtString);
        if (memo)
            notSearchable(e);
        sql->AddChild(e);
    }
    auto* table = new TdaTable;
    table->setName("daTable1");
    table->setChildType(5);
    table->setAlias("Contacts");
    table->setJoinType(model::dajtNone);
    table->setSQLAlias("Contacts");
    table->setTableAlias("Contacts");
    table->setTableName("Contacts.DB");
    sql->AddChild(table);
    report.setDataPipeline(pipeline);

    // Written to the text form as the set [fsBold, fsItalic]. The cast is there so that the
    // combined flags have the type the font helper takes.
    const auto bi = draw::TFontStyles(draw::fsBold | draw::fsItalic);
    auto* l1 = add<TppLabel>(title, "ppLabel1", "Label1", 1323, 1323, 27517, 8202);
    l1->setCaption("Contacts");
    font(l1->Font(), "TIMES NEW ROMAN", 20, bi, clNavy);
    l1->setTransparent(true);
    l1->setAutoSize(false);

    // Left edges and widths here equal those in the data text table further down, entry by entry,
    // so each caption stands above its data. Move a caption and its data text together. The widest
    // entry ends at 54240 + 48154 = 102394, inside the column width of 133350.
    const Placed captions[] = {
        {"ppLabel2", "Label2", "Callsign", 1323, 1323, 7408},   {"ppLabel3", "Label3", "Date", 10054, 1323, 6615},
        {"ppLabel4", "Label4", "Time", 17992, 1323, 5292},      {"ppLabel9", "Label9", "Frequency", 24606, 1323, 7408},
        {"ppLabel5", "Label5", "His Rst", 33338, 1323, 5292},   {"ppLabel10", "Label10", "Band", 39952, 1323, 6615},
        {"ppLabel6", "Label6", "My Rst", 47890, 1323, 5027},    {"ppLabel7", "Label7", "Netname", 54240, 1323, 48154},
        {"ppLabel8", "Label8", "Remarks", 1323, 6350, 32279},
    };
    // The shared height of 4763 makes the second caption row end exactly at the rule below it:
    // 6350 + 4763 = 11113, the top of ppLine1.
    for (const Placed& c : captions) {
        auto* l = add<TppLabel>(header, c.name, c.user, c.left, c.top, c.width, 4763);
        l->setCaption(c.text);
        font(l->Font(), "TIMES NEW ROMAN", 11, bi, clNavy);
        l->setTransparent(true);
        l->setAutoSize(false);
    }
    auto* line1 = add<TppLine>(header, "ppLine1", "Line1", 1323, 11113, 271728, 3969);
    line1->Pen()->setColor(clNavy);
    line1->Pen()->setWidth(2);
    line1->setWeight(1.5);

    // The third value is a data field here, not a caption, and must be the name in the query
    // result: Date_2 and Time_2 rather than Date and Time.
    const Placed texts[] = {
        {"ppDBText1", "DBText1", "Callsign", 1323, 529, 7408},  {"ppDBText2", "DBText2", "Date_2", 10054, 529, 6615},
        {"ppDBText3", "DBText3", "Time_2", 17992, 529, 5292},   {"ppDBText8", "DBText8", "Frequency", 24606, 529, 7408},
        {"ppDBText4", "DBText4", "His_RST", 33338, 529, 5292},  {"ppDBText9", "DBText9", "Band", 39952, 529, 6615},
        {"ppDBText5", "DBText5", "My_RST", 47890, 529, 5027},   {"ppDBText6", "DBText6", "NetName", 54240, 529, 48154},
        {"ppDBText7", "DBText7", "Remarks", 1323, 5556, 32279},
    };
    for (const Placed& d : texts) {
        auto* t = add<TppDBText>(detail, d.name, d.user, d.left, d.top, d.width, 3175);
        t->setDataPipeline(pipeline);
        t->setDataField(d.text);
        font(t->Font(), "ARIAL", 8, {}, Qt::black);
        t->setTransparent(true);
    }

    // The top of the rule is the bottom edge of the two variables: 1323 + 4498 = 5821.
    auto* line2 = add<TppLine>(footer, "ppLine2", "Line2", 1323, 5821, 271728, 3969);
    line2->Pen()->setColor(clGray);
    line2->Pen()->setWidth(2);
    line2->setWeight(1.5);
    auto* v1 = add<TppSystemVariable>(footer, "ppSystemVariable1", "SystemVariable1", 1323, 1323, 17198, 4498);
    v1->setVarType(model::vtPrintDateTime);
    font(v1->Font(), "TIMES NEW ROMAN", 9, {}, clNavy);
    v1->setTransparent(true);
    // Right-aligned text whose right edge meets the end of the rule: 255853 + 17198 = 273051, the
    // same as 1323 + 271728.
    auto* v2 = add<TppSystemVariable>(footer, "ppSystemVariable2", "SystemVariable2", 255853, 1323, 17198, 4498);
    v2->setVarType(model::vtPageNoDesc);
    v2->setTextAlignment(draw::taRightJustified);
    font(v2->Font(), "TIMES NEW ROMAN", 9, {}, clNavy);
    v2->setTransparent(true);

    report.Template()->setSaveTo(model::stDatabase);
    // These settings say where the template itself is kept. The text form test requires that
    // nothing starting with "Template." appears in the saved report.
    report.Template()->DatabaseSettings()->setName("log Book");
    report.Template()->DatabaseSettings()->setNameField("Name");
    report.Template()->DatabaseSettings()->setTemplateField("Template");
}

void buildEveryClass(TppReport& report)
{
    report.setName("rptAll");
    report.setUnits(model::utMillimeters);
    report.setColumns(3);
    report.setColumnPositions({"1000", "70000", "140000"});
    report.PrinterSetup()->setPaperName("A4");
    report.PrinterSetup()->setPaperSize(9);
    report.PrinterSetup()->setmmPaperWidth(210000);
    report.PrinterSetup()->setmmPaperHeight(297000);
    report.PrinterSetup()->setCopies(2);

    TdaDataModule* module = report.EnsureDataModule();
    module->setName("daDataModule1");
    auto* view = new TdaBDEQueryDataView;
    view->setName("daView1");
    view->setReport(&report);
    module->AddChild(view);
    auto* pipeline = new TppChildBDEPipeline;
    pipeline->setName("plData");
    pipeline->setVisible(false);
    view->AddChild(pipeline);
    auto* sql = new TdaSQL;
    sql->setName("daSQL1");
    sql->setDatabaseName("korvel");
    sql->setDatabaseType(model::dtOther);
    sql->setSQLType(model::sqSQL2);
    sql->setEditSQLAsText(true);
    // An empty line, leading and trailing blanks and an apostrophe are the cases where a string
    // list could lose or change something in the text form.
    sql->setSQLText({"select * from QSLLabels.DB", "", "  it's   "});
    view->AddChild(sql);
    auto* join = new TdaTable;
    join->setName("daTable1");
    join->setJoinType(model::dajtLeftOuter);
    sql->AddChild(join);

    // The order fixes the index used for names and values below: 3 is the detail band, 5 the page
    // footer and 6 the summary.
    const std::array<TppBand*, 7> bands = {
        report.EnsureBand<TppTitleBand>(),       report.EnsureBand<TppHeaderBand>(),
        report.EnsureBand<TppColumnHeaderBand>(), report.EnsureBand<TppDetailBand>(),
        report.EnsureBand<TppColumnFooterBand>(), report.EnsureBand<TppFooterBand>(),
        report.EnsureBand<TppSummaryBand>(),
    };
    // Derives different values for each band from its index, so that swapped bands would show.
    // Band 3 gets height 4000, bottom offset 3 and print position 30.
    for (int i = 0; i < 7; ++i) {
        bands[i]->setName(QStringLiteral("band%1").arg(i));
        bands[i]->setmmHeight(1000 * (i + 1));
        bands[i]->setmmBottomOffset(i);
        bands[i]->setmmPrintPosition(10 * i);
    }
    bands[6]->setVisible(false);
    TppBand* detail = bands[3];

    // The left edge of -5 and the tag of -7 below put negative whole numbers through both stored
    // forms.
    auto* label = add<TppLabel>(bands[0], "lblUnicode", "Label \"one\"", -5, 0, 1, 2);
    // Mixes accented letters, apostrophes, a tab and a character that takes two UTF-16 units in a
    // QString, so escaping has to cope with each of them in one value.
    label->setCaption(QString::fromUtf8("Gr\u00fc\u00dfe 'quoted' \u2713 \U0001F4E1\ttab"));
    font(label->Font(), "WingDings", 14, draw::TFontStyles(draw::fsUnderline | draw::fsStrikeOut), QColor(1, 2, 3));
    // Has to follow the font call, which sets the default character set.
    label->Font()->setCharset(draw::SYMBOL_CHARSET);
    label->setTextAlignment(draw::taCentered);
    label->setWordWrap(true);
    // A default-constructed QColor is invalid, so this checks that having no real colour survives
    // saving too.
    label->setColor(QColor());
    label->setTag(-7);

    auto* dbtext = add<TppDBText>(detail, "txtCall", "", 100, 200, 300, 400);
    dbtext->setDataPipeline(pipeline);
    dbtext->setDataField("Call");
    dbtext->setDisplayFormat("!>;1;_");
    dbtext->setAutoSize(true);
    dbtext->setVisible(false);
    dbtext->setReprintOnOverFlow(true);
    dbtext->setShiftWithParent(true);

    auto* var = add<TppSystemVariable>(bands[5], "varPages", "", 1, 1, 1, 1);
    var->setVarType(model::vtPageSetDesc);
    var->setDisplayFormat("dd.mm.yyyy");
    var->setAutoSize(false);

    auto* memo = add<TppMemo>(detail, "memNote", "", 0, 0, 5000, 5000);
    // The empty middle line must come back as a line of its own, not be dropped.
    memo->setLines({"first", "", "third line"});
    memo->setStretch(true);
    memo->setWordWrap(false);

    auto* dbmemo = add<TppDBMemo>(detail, "memRemarks", "", 0, 0, 5000, 5000);
    dbmemo->setDataPipeline(pipeline);
    dbmemo->setDataField("Remarks");
    dbmemo->setStretch(true);

    auto* line = add<TppLine>(bands[1], "linRule", "", 0, 0, 100000, 500);
    line->setPosition(draw::lpRight);
    line->setStyle(draw::lsDouble);
    // The sum is not exactly 0.3 in a double but 0.30000000000000004, so it survives only when all
    // 17 significant digits are written.
    line->setWeight(0.1 + 0.2);
    line->Pen()->setStyle(draw::psDashDot);

    auto* shape = add<TppShape>(bands[2], "shpBox", "", 0, 0, 2000, 3000);
    shape->setShape(draw::stRoundRect);
    shape->Brush()->setColor(QColor(0, 255, 255));
    shape->Brush()->setStyle(draw::bsDiagCross);
    shape->Pen()->setWidth(3);

    auto* image = add<TppImage>(bands[4], "imgLogo", "", 0, 0, 2000, 2000);
    // The length is passed because the data holds a zero byte. Without it QByteArray would stop at
    // that byte and keep 8 of the 11 bytes.
    image->setPicture(QByteArray("\x89PNG\r\n\x1a\n\0\x01\xff", 11));
    image->setStretch(true);
    image->setCenter(true);
    image->setMaintainAspectRatio(true);
    image->setAutoSize(true);

    auto* dbimage = add<TppDBImage>(detail, "imgCard", "", 0, 0, 2000, 2000);
    dbimage->setDataPipeline(pipeline);
    dbimage->setDataField("Card");

    report.setDataPipeline(pipeline);
}

}  // namespace fixture
