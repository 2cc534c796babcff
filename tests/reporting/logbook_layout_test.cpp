// The built-in log book holds its designed layout value by value, as built
// and after a round trip through either stored form.
#include "layoutsource.h"
#include "propertytext.h"

#include "reporting/logbook.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

using reportingtest::propertyText;
using reportingtest::Source;
using reportingtest::sourceName;
using reportingtest::storedForm;

namespace {

// One expected setting: the component's name, the property's path (dotted for nested ones such as
// Font.Name) and the value as text, in the form propertyText() returns it.
struct Expect {
    QString component;
    QString property;
    QString value;
};

// Position and size in the unit of the mm properties, thousandths of a millimetre: the Letter
// sheet's 11 inches are 279.4 mm and stand as 279401 below.
struct Box {
    int left, top, width, height;
};

// A font as its properties read in text form: style flags are joined with "|" and empty for a
// plain face, and the color is written #rrggbb.
struct Font {
    const char* name;
    int size;
    const char* style;
    const char* color;
};

const Font kTitle{"TIMES NEW ROMAN", 20, "fsBold|fsItalic", "#000080"};
const Font kCaption{"TIMES NEW ROMAN", 11, "fsBold|fsItalic", "#000080"};
const Font kData{"ARIAL", 8, "", "#000000"};
const Font kFooter{"TIMES NEW ROMAN", 9, "", "#000080"};

// The band code is the BandType value stored with the element. The codes used here are 0 for the
// header, 1 for the title, 4 for the detail and 8 for the footer band; they are not the places of
// the bands in the report.
void addGeometry(std::vector<Expect>& out, const QString& name, const Box& b, int bandCode)
{
    out.push_back({name, "mmLeft", QString::number(b.left)});
    out.push_back({name, "mmTop", QString::number(b.top)});
    out.push_back({name, "mmWidth", QString::number(b.width)});
    out.push_back({name, "mmHeight", QString::number(b.height)});
    out.push_back({name, "BandType", QString::number(bandCode)});
}

// Charset and transparency are not parameters, as they are the same for labels, data texts and
// system variables.
void addFont(std::vector<Expect>& out, const QString& name, const Font& f)
{
    out.push_back({name, "Font.Name", f.name});
    out.push_back({name, "Font.Size", QString::number(f.size)});
    out.push_back({name, "Font.Style", f.style});
    out.push_back({name, "Font.Color", f.color});
    out.push_back({name, "Font.Charset", "1"});  // DEFAULT_CHARSET
    out.push_back({name, "Transparent", "True"});
}

// Adds 14 expectations per label: three of its own, five for geometry and six for the font.
// AutoSize is expected off, so the stored box is a fixed one and does not follow the caption's
// text.
void addLabel(std::vector<Expect>& out, const char* name, const char* userName, const char* caption, const Box& b,
              int bandCode, const Font& f)
{
    out.push_back({name, "UserName", userName});
    out.push_back({name, "Caption", caption});
    out.push_back({name, "AutoSize", "False"});
    addGeometry(out, name, b, bandCode);
    addFont(out, name, f);
}

// `field` is the column name from the SQL result, so it is Date_2 and not the alias Date. The band
// code 4 and the data font are fixed because all the data texts sit in the detail band.
void addDataText(std::vector<Expect>& out, const char* name, const char* userName, const char* field, const Box& b)
{
    out.push_back({name, "UserName", userName});
    out.push_back({name, "DataPipeline", "Contacts"});
    out.push_back({name, "DataField", field});
    addGeometry(out, name, b, 4);
    addFont(out, name, kData);
}

// Both lines share left edge, width and height; only top, band and color differ. They end at 1323
// + 271728 = 273051, inside the 279401 - 2 * 2540 = 274321 left between the side margins.
void addLine(std::vector<Expect>& out, const char* name, const char* userName, int top, int bandCode,
             const char* color)
{
    out.push_back({name, "UserName", userName});
    addGeometry(out, name, {1323, top, 271728, 3969}, bandCode);
    out.push_back({name, "Pen.Color", color});
    out.push_back({name, "Pen.Width", "2"});
    out.push_back({name, "Weight", "1.5"});
    out.push_back({name, "Position", "lpTop"});
    out.push_back({name, "Style", "lsSingle"});
}

// Both variables share top, size, band and font. The right-hand one ends at 255853 + 17198 =
// 273051, the same right edge as the lines, which is why it is right-justified.
void addVariable(std::vector<Expect>& out, const char* name, const char* userName, const char* varType, int left,
                 const char* alignment)
{
    out.push_back({name, "UserName", userName});
    out.push_back({name, "VarType", varType});
    out.push_back({name, "TextAlignment", alignment});
    addGeometry(out, name, {left, 1323, 17198, 4498}, 8);
    addFont(out, name, kFooter);
}

// The one list that all three sources are held to, so a setting lost or altered by either stored
// form shows up as a mismatch. Non-visual settings come first as plain rows, then the elements
// through the helpers above.
std::vector<Expect> expectedLayout()
{
    // The column values depend on each other: the first column starts at 6350 and is 133350 wide,
    // so the second starts at 139700. The positions are one value, joined by a newline.
    std::vector<Expect> e = {
        {"ppReport1", "DataPipeline", "Contacts"},
        {"ppReport1", "AutoStop", "False"},
        {"ppReport1", "Columns", "2"},
        {"ppReport1", "ColumnPositions", "6350\n139700"},
        {"ppReport1", "mmColumnWidth", "133350"},
        {"ppReport1", "DeviceType", "Screen"},
        {"ppReport1", "SaveAsTemplate", "True"},
        {"ppReport1", "Version", "5.55"},
        {"ppReport1", "Units", "utInches"},
        {"ppReport1", "PrinterSetup.PaperName", "Letter"},
        {"ppReport1", "PrinterSetup.PaperSize", "1"},
        {"ppReport1", "PrinterSetup.Orientation", "poLandscape"},
        {"ppReport1", "PrinterSetup.mmPaperWidth", "279401"},
        {"ppReport1", "PrinterSetup.mmPaperHeight", "215900"},
        {"ppReport1", "PrinterSetup.mmMarginTop", "2540"},
        {"ppReport1", "PrinterSetup.mmMarginBottom", "2540"},
        {"ppReport1", "PrinterSetup.mmMarginLeft", "2540"},
        {"ppReport1", "PrinterSetup.mmMarginRight", "2540"},
        {"ppReport1", "PrinterSetup.PrinterName", "Default"},
        {"ppReport1", "PrinterSetup.BinName", "Default"},
        {"ppReport1", "PrinterSetup.DocumentName", "Report"},
        {"ppReport1", "Template.SaveTo", "stDatabase"},
        {"ppReport1", "Template.DatabaseSettings.DataPipeline", "plItem"},
        {"ppReport1", "Template.DatabaseSettings.Name", "log Book"},
        {"ppReport1", "Template.DatabaseSettings.NameField", "Name"},
        {"ppReport1", "Template.DatabaseSettings.TemplateField", "Template"},

        {"daBDEQueryDataView1", "Report", "ppReport1"},
        {"daBDEQueryDataView1", "UserName", "Query_Contacts"},
        {"daBDEQueryDataView1", "Left", "10"},
        {"daBDEQueryDataView1", "Top", "10"},
        {"daBDEQueryDataView1", "Width", "200"},
        {"daBDEQueryDataView1", "Height", "449"},
        {"daBDEQueryDataView1", "NameColumnWidth", "105"},
        {"daBDEQueryDataView1", "SizeColumnWidth", "35"},
        {"daBDEQueryDataView1", "TypeColumnWidth", "52"},
        {"daBDEQueryDataView1", "SortMode", "0"},
        {"daBDEQueryDataView1", "AutoSearchTabOrder", "0"},
        {"Contacts", "UserName", "Contacts"},
        {"Contacts", "AutoCreateFields", "False"},
        {"daSQL1", "DatabaseName", "Harwick"},
        {"daSQL1", "DatabaseType", "dtParadox"},
        {"daSQL1", "DataPipelineName", "Contacts"},
        {"daSQL1", "LinkColor", "#800000"},
        {"daSQL1", "MaxSQLFieldAliasLength", "25"},
    };

    addLabel(e, "ppLabel1", "Label1", "Contacts", {1323, 1323, 27517, 8202}, 1, kTitle);

    // Each caption shares its left edge and width with the data text below it: "Date" and
    // ppDBText2 both have 10054 and 6615. The numbers in the names do not match up, for instance
    // ppLabel9 heads ppDBText8, so pair them by position.
    addLabel(e, "ppLabel2", "Label2", "Callsign", {1323, 1323, 7408, 4763}, 0, kCaption);
    addLabel(e, "ppLabel3", "Label3", "Date", {10054, 1323, 6615, 4763}, 0, kCaption);
    addLabel(e, "ppLabel4", "Label4", "Time", {17992, 1323, 5292, 4763}, 0, kCaption);
    addLabel(e, "ppLabel9", "Label9", "Frequency", {24606, 1323, 7408, 4763}, 0, kCaption);
    addLabel(e, "ppLabel5", "Label5", "His Rst", {33338, 1323, 5292, 4763}, 0, kCaption);
    addLabel(e, "ppLabel10", "Label10", "Band", {39952, 1323, 6615, 4763}, 0, kCaption);
    addLabel(e, "ppLabel6", "Label6", "My Rst", {47890, 1323, 5027, 4763}, 0, kCaption);
    addLabel(e, "ppLabel7", "Label7", "Netname", {54240, 1323, 48154, 4763}, 0, kCaption);
    // Remarks has a second row of its own under the other captions. It ends at 6350 + 4763 =
    // 11113, exactly where ppLine1 starts, so moving one means moving the other.
    addLabel(e, "ppLabel8", "Label8", "Remarks", {1323, 6350, 32279, 4763}, 0, kCaption);
    addLine(e, "ppLine1", "Line1", 11113, 0, "#000080");

    addDataText(e, "ppDBText1", "DBText1", "Callsign", {1323, 529, 7408, 3175});
    addDataText(e, "ppDBText2", "DBText2", "Date_2", {10054, 529, 6615, 3175});
    addDataText(e, "ppDBText3", "DBText3", "Time_2", {17992, 529, 5292, 3175});
    addDataText(e, "ppDBText8", "DBText8", "Frequency", {24606, 529, 7408, 3175});
    addDataText(e, "ppDBText4", "DBText4", "His_RST", {33338, 529, 5292, 3175});
    addDataText(e, "ppDBText9", "DBText9", "Band", {39952, 529, 6615, 3175});
    addDataText(e, "ppDBText5", "DBText5", "My_RST", {47890, 529, 5027, 3175});
    addDataText(e, "ppDBText6", "DBText6", "NetName", {54240, 529, 48154, 3175});
    // The second row of the detail band, under the Remarks caption. It ends at 5556 + 3175 = 8731,
    // within the band's height of 11113.
    addDataText(e, "ppDBText7", "DBText7", "Remarks", {1323, 5556, 32279, 3175});

    // The line's top is the bottom edge of the two variables: 1323 + 4498 = 5821.
    addLine(e, "ppLine2", "Line2", 5821, 8, "#808080");
    addVariable(e, "ppSystemVariable1", "SystemVariable1", "vtPrintDateTime", 1323, "taLeftJustified");
    addVariable(e, "ppSystemVariable2", "SystemVariable2", "vtPageNoDesc", 255853, "taRightJustified");
    return e;
}

// Gives each test the log book as built or as loaded back from its own stored form, so the same
// expectations apply to all three.
class LogBookLayout : public testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        // Template.DatabaseSettings.DataPipeline is expected to read "plItem", so the pipeline has
        // to carry that name.
        itemPipeline.setName(QStringLiteral("plItem"));
        report = reporting::CreateLogBookReport(&itemPipeline);
        if (GetParam() == Source::Built)
            return;
        // Loading replaces the layout entirely; the template settings are the
        // report's own and stay.
        const QByteArray stored = storedForm(*report, GetParam());
        // Must come after the bytes are taken, or an empty layout would be stored. The check that
        // no bands are left makes sure the bands seen later were loaded.
        report->ClearLayout();
        ASSERT_EQ(report->Bands().size(), 0);
        report->LoadFromBytes(stored);
    }

    // Throws on an unknown name, so callers can use the reference at once. Googletest reports the
    // exception as a failure of that test and goes on with the next one.
    TppComponent& component(const QString& name)
    {
        TppComponent* c = report->FindComponent(name);
        if (!c)
            throw std::runtime_error("no component " + name.toStdString());
        return *c;
    }

    // Declared before the report so that it is destroyed after it; the report was given this
    // pipeline's address.
    TppDataPipeline itemPipeline;
    std::unique_ptr<TppReport> report;
};

TEST_P(LogBookLayout, HoldsEverySettingOfTheDesign)
{
    // A missing component ends the test, since it would be dereferenced next. A wrong value does
    // not, so one run lists all the settings that differ.
    for (const Expect& e : expectedLayout()) {
        TppComponent* c = report->FindComponent(e.component);
        ASSERT_NE(c, nullptr) << e.component.toStdString();
        EXPECT_EQ(propertyText(*c, e.property), e.value) << e.component.toStdString() << "." << e.property.toStdString();
    }
}

TEST_P(LogBookLayout, BandsInStoredOrderWithTheirElements)
{
    // `elements` and `classes` run in parallel: the class at an index belongs to the name at the
    // same index.
    struct BandCase {
        const char* className;
        int height;
        QStringList elements;
        QStringList classes;
    };
    // Listed in stored order, left to right across the band and not by number. The comparison
    // below is order-sensitive, so elements that swap places fail it.
    const QStringList nineCaptions = {"ppLabel2", "ppLabel3", "ppLabel4", "ppLabel9", "ppLabel5",
                                      "ppLabel10", "ppLabel6", "ppLabel7", "ppLabel8", "ppLine1"};
    const QStringList nineTexts = {"ppDBText1", "ppDBText2", "ppDBText3", "ppDBText8", "ppDBText4",
                                   "ppDBText9", "ppDBText5", "ppDBText6", "ppDBText7"};
    // Nine labels and then the line make ten classes, to match the ten names in nineCaptions.
    QStringList captionClasses(9, "TppLabel");
    captionClasses << "TppLine";
    // The column header and column footer bands have height 0 and no elements but must still
    // exist, which makes six bands. Leaving one out would shift the bands after it.
    const std::vector<BandCase> cases = {
        {"TppTitleBand", 10848, {"ppLabel1"}, {"TppLabel"}},
        {"TppHeaderBand", 12435, nineCaptions, captionClasses},
        {"TppColumnHeaderBand", 0, {}, {}},
        {"TppDetailBand", 11113, nineTexts, QStringList(9, "TppDBText")},
        {"TppColumnFooterBand", 0, {}, {}},
        {"TppFooterBand", 7144, {"ppLine2", "ppSystemVariable1", "ppSystemVariable2"},
         {"TppLine", "TppSystemVariable", "TppSystemVariable"}},
    };
    const QList<TppBand*> bands = report->Bands();
    // Fatal, because the loop indexes `bands` by the expected count.
    ASSERT_EQ(bands.size(), int(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const BandCase& c = cases[i];
        TppBand* band = bands[int(i)];
        SCOPED_TRACE(c.className);
        // Compares the exact class from the meta-object, so a subclass of the expected band fails
        // where a cast would accept it.
        EXPECT_STREQ(band->metaObject()->className(), c.className);
        EXPECT_EQ(band->mmHeight(), c.height);
        EXPECT_EQ(band->mmBottomOffset(), 0);
        EXPECT_EQ(band->mmPrintPosition(), 0);
        QStringList names, classes;
        for (TppCustomComponent* element : band->Objects()) {
            names << element->Name();
            classes << QString::fromLatin1(element->metaObject()->className());
        }
        EXPECT_EQ(names, c.elements);
        EXPECT_EQ(classes, c.classes);
    }
}

TEST_P(LogBookLayout, DataModuleHoldsTheQueryViewWithPipelineAndSql)
{
    TdaDataModule* module = report->DataModule();
    ASSERT_NE(module, nullptr);
    EXPECT_EQ(module->Name(), "daDataModule1");
    ASSERT_EQ(module->DataViews().size(), 1);
    auto* view = qobject_cast<TdaBDEQueryDataView*>(module->DataViews().first());
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Name(), "daBDEQueryDataView1");
    // The null checks are fatal because the names are read through these pointers right after.
    ASSERT_NE(view->Pipeline(), nullptr);
    ASSERT_NE(view->SQL(), nullptr);
    EXPECT_EQ(view->Pipeline()->Name(), "Contacts");
    EXPECT_EQ(view->SQL()->Name(), "daSQL1");
    // The report and its data texts read the view's own pipeline.
    EXPECT_EQ(report->DataPipeline(), view->Pipeline());
    // Compares pointers, where the layout list compares only the name "Contacts". After a reload
    // this shows that the reference was bound to the view's own pipeline object. One data text
    // stands for the nine.
    EXPECT_EQ(qobject_cast<TppDBText*>(&component("ppDBText6"))->DataPipeline(), view->Pipeline());
}

TEST_P(LogBookLayout, SqlTextIsTheTwelveLinesExactly)
{
    // Compared line by line, so the leading spaces and the trailing space after each comma count.
    // Date and Time are quoted because they are also SQL keywords, and are renamed to Date_2 and
    // Time_2, the names the data texts read.
    const QStringList expected = {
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
    EXPECT_EQ(qobject_cast<TdaSQL*>(&component("daSQL1"))->SQLText(), expected);
}

// One field under its three names: the table's column, the name in the SQL result and the alias
// shown to users, for example Date, Date_2 and Date. `length` is expected both as field length and
// as display width.
struct FieldRow {
    const char* tableField;
    const char* sqlName;
    const char* alias;
    int length;
    // Zero or more for the nine fields that the data texts print, and -1 for the other twelve. It
    // is no unique key: Frequency and His_RST both have 3, Band and My_RST both have 4.
    int selectOrder;
};

// The order matters: the row index is the field's expected Position, and both the pipeline and the
// SQL entries are compared with this table index by index. It is also the column order of the
// SELECT.
const std::vector<FieldRow> kFieldRows = {
    {"Address", "Address", "Address", 255, -1},   {"Band", "Band", "Band", 10, 4},
    {"Callsign", "Callsign", "Callsign", 11, 0},  {"City", "City", "City", 25, -1},
    {"County", "County", "County", 20, -1},       {"DXCC", "DXCC", "Dxcc", 5, -1},
    {"Date", "Date_2", "Date", 10, 1},            {"Frequency", "Frequency", "Frequency", 8, 3},
    {"Grid", "Grid", "Grid", 10, -1},             {"His_RST", "His_RST", "His Rst", 3, 3},
    {"Mode", "Mode", "Mode", 10, -1},             {"My_RST", "My_RST", "My Rst", 3, 4},
    {"Name", "Name", "Name", 40, -1},             {"NetName", "NetName", "Netname", 75, 5},
    {"Operator", "Operator", "Operator", 15, -1}, {"QSLMessage", "QSLMessage", "Qslmessage", 10, -1},
    {"QSL_R", "QSL_R", "Qsl R", 1, -1},           {"QSL_S", "QSL_S", "Qsl S", 1, -1},
    {"Remarks", "Remarks", "Remarks", 50, 6},     {"State", "State", "State", 2, -1},
    {"Time", "Time_2", "Time", 8, 2},
};

TEST_P(LogBookLayout, PipelineHoldsTheTwentyOneStoredFields)
{
    const QList<TppField*> fields = report->DataPipeline()->Fields();
    ASSERT_EQ(fields.size(), int(kFieldRows.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const FieldRow& row = kFieldRows[std::size_t(i)];
        const TppField& f = *fields[i];
        // The names are wrapped in QLatin1String to compare their text and not their addresses.
        // QSLMessage is the one memo field, and the only one expected not to be linkable,
        // searchable or sortable.
        const bool memo = QLatin1String(row.tableField) == QLatin1String("QSLMessage");
        SCOPED_TRACE(row.tableField);
        // Pipeline fields go by the SQL result's name, so the Date row must read Date_2 here.
        EXPECT_EQ(f.FieldName(), row.sqlName);
        EXPECT_EQ(f.FieldAlias(), row.alias);
        EXPECT_EQ(f.FieldLength(), row.length);
        EXPECT_EQ(f.DisplayWidth(), row.length);
        EXPECT_EQ(f.Position(), i);
        EXPECT_EQ(f.SelectOrder(), row.selectOrder);
        EXPECT_EQ(f.TableName(), "Contacts");
        EXPECT_EQ(f.DataType(), memo ? model::dtMemo : model::dtString);
        EXPECT_EQ(f.Linkable(), !memo);
        EXPECT_EQ(f.Searchable(), !memo);
        EXPECT_EQ(f.Sortable(), !memo);
        // The fields must be the stored ones, in line with AutoCreateFields being False on the
        // Contacts pipeline.
        EXPECT_FALSE(f.AutoCreated());
    }
}

TEST_P(LogBookLayout, SqlHoldsTheFieldEntriesAndTheTableEntry)
{
    const auto* sql = qobject_cast<TdaSQL*>(&component("daSQL1"));
    const QList<TdaField*> fields = sql->Fields();
    ASSERT_EQ(fields.size(), int(kFieldRows.size()));
    for (int i = 0; i < fields.size(); ++i) {
        const FieldRow& row = kFieldRows[std::size_t(i)];
        const TdaField& f = *fields[i];
        const bool memo = QLatin1String(row.tableField) == QLatin1String("QSLMessage");
        SCOPED_TRACE(row.tableField);
        // Here FieldName is the table's own column, unlike in the pipeline: the Date row gives
        // Date for FieldName and Date_2 for SQLFieldName.
        EXPECT_EQ(f.FieldName(), row.tableField);
        EXPECT_EQ(f.SQLFieldName(), row.sqlName);
        EXPECT_EQ(f.Alias(), row.alias);
        EXPECT_EQ(f.FieldAlias(), row.alias);
        EXPECT_EQ(f.FieldLength(), row.length);
        EXPECT_EQ(f.DisplayWidth(), row.length);
        EXPECT_EQ(f.TableAlias(), "Contacts");
        EXPECT_EQ(f.TableName(), "Contacts.DB");
        EXPECT_EQ(f.TableSQLAlias(), "Contacts");
        EXPECT_EQ(f.DataType(), memo ? model::dtMemo : model::dtString);
        EXPECT_EQ(f.Linkable(), !memo);
        EXPECT_EQ(f.Searchable(), !memo);
        EXPECT_EQ(f.Sortable(), !memo);
    }

    // Fatal, as first() must not be called on an empty list. With a single table there is nothing
    // to join, hence dajtNone below.
    ASSERT_EQ(sql->Tables().size(), 1);
    const TdaTable& table = *sql->Tables().first();
    EXPECT_EQ(table.ChildType(), 5);
    EXPECT_EQ(table.Alias(), "Contacts");
    EXPECT_EQ(table.JoinType(), model::dajtNone);
    EXPECT_EQ(table.SQLAlias(), "Contacts");
    EXPECT_EQ(table.TableAlias(), "Contacts");
    EXPECT_EQ(table.TableName(), "Contacts.DB");
}

// Six tests for three sources make 18 runs. The plain test below does not take part, as it needs
// no stored form.
INSTANTIATE_TEST_SUITE_P(Sources, LogBookLayout,
                         testing::Values(Source::Built, Source::TextRoundTrip, Source::BinaryRoundTrip), sourceName);

// Covers rebuilding into an existing report, which the fixture does not do: it creates the report
// once and then at most reloads it.
TEST(LogBookReport, IsNamedPpReport1AndRebuildingReplacesWhateverItHeld)
{
    TppDataPipeline items;
    auto report = reporting::CreateLogBookReport(&items);
    EXPECT_EQ(report->Name(), "ppReport1");
    report->ClearLayout();
    // The log book has no summary band, so this one can only vanish if the rebuild drops what the
    // report held. Merely adding the design's bands would leave it in place.
    report->EnsureBand<TppSummaryBand>()->setmmHeight(5000);
    reporting::BuildLogBookLayout(*report, &items);
    EXPECT_EQ(report->FindBand<TppSummaryBand>(), nullptr);
    // The same six bands as in the stored order above, so the rebuild has neither kept the extra
    // band nor doubled its own.
    EXPECT_EQ(report->Bands().size(), 6);
    EXPECT_EQ(report->Columns(), 2);
}

}  // namespace
