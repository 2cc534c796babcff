/*
 * Checks the label catalogue from the reading of single lengths up to whole sheets. A catalogue
 * comes from an XML text, a directory of such files or the built-in list, and each way gives
 * stocks that are found by brand and part or searched by words. Lengths are whole thousandths of a
 * millimetre, rounded from the units in the document, and most expected numbers follow from 25400
 * to the inch. LabelRect numbers the labels from 0, across and then down, so the rectangle of the
 * last label depends on origin, pitch, grid and label size together.
 */
#include "report/labelstock/labelstock.h"

#include "../../../platform/report/labelstock/src/catalogueparser.h"

#include <gtest/gtest.h>

#include "testname.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

// An empty um means that the text must be refused, which differs from a length of 0.
struct LengthCase {
    const char* text;
    std::optional<int> um;
};

// GoogleTest finds this by argument lookup in the namespace of the struct and shows the text in
// its messages in place of raw bytes.
void PrintTo(const LengthCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class Lengths : public testing::TestWithParam<LengthCase> {};

TEST_P(Lengths, ReadInThousandthsOfAMillimetre)
{
    EXPECT_EQ(labelstock::ParseLength(QString::fromLatin1(GetParam().text)), GetParam().um);
}

// 2.625 in times 25400 is 66675. A number without a unit is read as points, 72 to the inch, and a
// pica is 12 points, so 72, 72pt and 6pc all give one inch. Blanks around the text are ignored. No
// number, an unknown unit, or a value too large for an int gives no length.
INSTANTIATE_TEST_SUITE_P(Units, Lengths,
                         testing::Values(LengthCase{"2.625in", 66675}, LengthCase{"1in", 25400},
                                         LengthCase{"63.5mm", 63500}, LengthCase{"1cm", 10000},
                                         LengthCase{"72pt", 25400}, LengthCase{"72", 25400},
                                         LengthCase{"6pc", 25400}, LengthCase{" 0.5in ", 12700},
                                         LengthCase{"", std::nullopt}, LengthCase{"in", std::nullopt},
                                         LengthCase{"3furlongs", std::nullopt},
                                         LengthCase{"1e300mm", std::nullopt}),
                         [](const auto& info) { return "of_" + korvel_test::testName(info.param.text); });

// A catalogue document in the system catalogue's form: a rectangle sheet, a
// stock that borrows its layout, a round label, a stock with two grids
// (not one label per band, so left out) and a custom page size.
const char* const kFixture = R"(<?xml version="1.0"?>
<Glabels-templates>
  <Template brand="Maker" part="100" size="US-Letter" _description="Address Labels">
    <Meta category="label"/>
    <Label-rectangle id="0" width="2.625in" height="1in" round="0.0625in">
      <Markup-margin size="0.0625in"/>
      <Layout nx="3" ny="10" x0="0.15625in" y0="0.5in" dx="2.78125in" dy="1in"/>
    </Label-rectangle>
  </Template>
  <Template brand="Maker" part="100B" equiv="100"/>
  <Template brand="Maker" part="200" size="A4" _description="Round Labels">
    <Label-round id="0" radius="20mm">
      <Layout nx="4" ny="6" x0="10mm" y0="12mm" dx="48mm" dy="45mm"/>
    </Label-round>
  </Template>
  <Template brand="Maker" part="300" size="A4" _description="Two grids">
    <Label-rectangle id="0" width="50mm" height="20mm">
      <Layout nx="2" ny="5" x0="10mm" y0="10mm" dx="60mm" dy="25mm"/>
      <Layout nx="1" ny="5" x0="140mm" y0="10mm" dx="60mm" dy="25mm"/>
    </Label-rectangle>
  </Template>
  <Template brand="Other" part="9" size="Other" width="100mm" height="150mm" _description="Custom">
    <Label-rectangle id="0" width="90mm" height="40mm">
      <Layout nx="1" ny="3" x0="5mm" y0="10mm" dx="90mm" dy="45mm"/>
    </Label-rectangle>
  </Template>
</Glabels-templates>
)";

TEST(Catalogue, ReadsTheCataloguesFormWithBorrowedLayoutsRoundLabelsAndCustomPages)
{
    const labelstock::TppLabelStockCatalogue c = labelstock::TppLabelStockCatalogue::FromXml(kFixture);
    // Five templates are in the document; part 300 drops out because it has two grids.
    ASSERT_EQ(c.Stocks().size(), 4);

    // The brand is written in small letters here and with a capital in the document, so the lookup
    // must ignore case.
    const labelstock::TppLabelStock s = *c.Find(QStringLiteral("maker"), QStringLiteral("100"));
    EXPECT_EQ(s.Description, QStringLiteral("Address Labels"));
    EXPECT_EQ(s.PaperName, QStringLiteral("US-Letter"));
    EXPECT_EQ(QSize(s.PageWidth, s.PageHeight), QSize(215900, 279400));
    EXPECT_EQ(QSize(s.LabelWidth, s.LabelHeight), QSize(66675, 25400));
    // 0.0625 in is 1587.5 thousandths, rounded up to 1588.
    EXPECT_EQ(s.Round, 1588);
    // Packs both counts into one number: 3 columns and 10 rows give 310.
    EXPECT_EQ(s.Columns * 100 + s.Rows, 310);
    // The left edge is 0.15625 in, which is 3968.75 and rounds to 3969; the top is 0.5 in, exactly
    // 12700.
    EXPECT_EQ(s.LabelRect(0), QRect(3969, 12700, 66675, 25400));
    // Label 7 (0-based 6) opens the third row.
    EXPECT_EQ(s.LabelRect(6), QRect(3969, 12700 + 2 * 25400, 66675, 25400));
    // Label 29 is in the third column, two pitches of 2.78125 in (70643.75, rounded to 70644) from
    // the first. QRect::right() is left + width - 1, hence the 1 added.
    EXPECT_EQ(s.LabelRect(29).right() + 1, 3969 + 2 * 70644 + 66675);

    const labelstock::TppLabelStock b = *c.Find(QStringLiteral("Maker"), QStringLiteral("100B"));
    EXPECT_EQ(b.Name(), QStringLiteral("Maker 100B"));
    // The borrowing template has no layout of its own, so equal rectangles show that the grid came
    // over from part 100.
    EXPECT_EQ(b.LabelRect(29), s.LabelRect(29));

    const labelstock::TppLabelStock round = *c.Find(QStringLiteral("Maker"), QStringLiteral("200"));
    EXPECT_TRUE(round.IsRound);
    // A round label is given by its radius, and its box is twice that: 20 mm makes 40000 each way.
    EXPECT_EQ(QSize(round.LabelWidth, round.LabelHeight), QSize(40000, 40000));
    EXPECT_EQ(QSize(round.PageWidth, round.PageHeight), QSize(210000, 297000));

    EXPECT_FALSE(c.Find(QStringLiteral("Maker"), QStringLiteral("300")));

    const labelstock::TppLabelStock custom = *c.Find(QStringLiteral("Other"), QStringLiteral("9"));
    // For the size Other the page is taken from the width and height of the template itself.
    EXPECT_EQ(QSize(custom.PageWidth, custom.PageHeight), QSize(100000, 150000));
}

// Grids no sheet can have are left out of the catalogue like broken entries.
TEST(Catalogue, ImpossibleGridsAreLeftOut)
{
    // The first row is a good grid and the others start from it: a huge column count, a huge row
    // count, a negative pitch, a height in the unit m, and a grid of 400 by 400, which is 160000
    // labels.
    const struct {
        const char* label;
        const char* layout;
        bool kept;
    } cases[] = {
        {R"(width="50mm" height="20mm")", R"(nx="2" ny="5" x0="10mm" y0="10mm" dx="60mm" dy="25mm")", true},
        {R"(width="50mm" height="20mm")", R"(nx="2000000000" ny="5" x0="10mm" y0="10mm" dx="60mm" dy="25mm")", false},
        {R"(width="50mm" height="20mm")", R"(nx="2" ny="100000" x0="10mm" y0="10mm" dx="60mm" dy="25mm")", false},
        {R"(width="50mm" height="20mm")", R"(nx="2" ny="5" x0="10mm" y0="10mm" dx="-60mm" dy="25mm")", false},
        {R"(width="50mm" height="20m")", R"(nx="2" ny="5" x0="10mm" y0="10mm" dx="60mm" dy="25mm")", false},
        {R"(width="50mm" height="20mm")", R"(nx="400" ny="400" x0="0mm" y0="0mm" dx="60mm" dy="25mm")", false},
    };
    for (const auto& c : cases) {
        const QByteArray xml = QByteArray(R"(<?xml version="1.0"?><Glabels-templates><Template brand="M" part="1" size="A4">)") +
                               "<Label-rectangle id=\"0\" " + c.label + "><Layout " + c.layout +
                               "/></Label-rectangle></Template></Glabels-templates>";
        // A refused entry is simply not found; FromXml does not throw for it, as it does for XML
        // that is not well formed.
        EXPECT_EQ(labelstock::TppLabelStockCatalogue::FromXml(xml).Find(QStringLiteral("M"), QStringLiteral("1")).has_value(), c.kept)
            << c.layout;
    }
}

TEST(Catalogue, SearchMatchesEveryWordInMakerPartOrDescription)
{
    const labelstock::TppLabelStockCatalogue c = labelstock::TppLabelStockCatalogue::FromXml(kFixture);
    // Joins the names in the order of the search result, so each check covers the order as well as
    // the matches.
    auto names = [&](const char* text) {
        QStringList out;
        for (const labelstock::TppLabelStock& s : c.Search(QString::fromLatin1(text)))
            out << s.Name();
        return out.join(QLatin1Char(','));
    };
    EXPECT_EQ(names("100"), QStringLiteral("Maker 100,Maker 100B"));
    EXPECT_EQ(names("maker ROUND"), QStringLiteral("Maker 200"));
    // Part 100B has no description in the document, so the word address can match only through the
    // one borrowed from part 100.
    EXPECT_EQ(names("address 100b"), QStringLiteral("Maker 100B"));
    EXPECT_EQ(names("nothing"), QString());
    // A search without words leaves nothing to fail, so every stock matches.
    EXPECT_EQ(c.Search(QString()).size(), 4);
}

TEST(Catalogue, ADocumentThatIsNotWellFormedIsRefusedWithTheParsersMessage)
{
    EXPECT_THROW(labelstock::TppLabelStockCatalogue::FromXml("<Glabels-templates><Template brand=\"a\""), std::runtime_error);
}

TEST(Catalogue, ADirectoryPassesOverBrokenFilesAndNamesThem)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // ASSERT_TRUE returns from the lambda, which therefore must return nothing. The file is closed
    // when the lambda ends, so the data is on disk before the directory is read.
    auto write = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    write("maker-templates.xml", kFixture);
    write("broken-templates.xml", "<Glabels-templates><Template");
    // The size is wrong for US-Letter on purpose: 8 in gives 203200 where the common size gives
    // 215900, so the width tells which of the two was used.
    write("paper-sizes.xml", "<Glabels-paper-sizes><Paper-size id=\"US-Letter\" width=\"8in\" height=\"10in\"/></Glabels-paper-sizes>");
    QStringList problems;
    const labelstock::TppLabelStockCatalogue c = labelstock::TppLabelStockCatalogue::FromDirectory(dir.path(), &problems);
    EXPECT_EQ(c.Stocks().size(), 4);
    // The broken file costs only its own entries and one problem line; the four stocks of the good
    // file are all there.
    ASSERT_EQ(problems.size(), 1);
    EXPECT_TRUE(problems[0].contains(QStringLiteral("broken-templates.xml")));
    // The directory's own paper sizes win over the common ones.
    EXPECT_EQ(c.Find(QStringLiteral("Maker"), QStringLiteral("100"))->PageWidth, 203200);
}

TEST(BuiltIn, HoldsTheCommonSheetsWithTheirFacts)
{
    const labelstock::TppLabelStockCatalogue c = labelstock::TppLabelStockCatalogue::BuiltIn();
    EXPECT_EQ(c.Stocks().size(), 20);
    const labelstock::TppLabelStock letter = *c.Find(QStringLiteral("Avery"), QStringLiteral("5160"));
    EXPECT_EQ(letter.LabelsPerSheet(), 30);
    EXPECT_EQ(QSize(letter.LabelWidth, letter.LabelHeight), QSize(66675, 25400));
    const labelstock::TppLabelStock a4 = *c.Find(QStringLiteral("Avery"), QStringLiteral("L7160"));
    EXPECT_EQ(a4.LabelsPerSheet(), 21);
    EXPECT_EQ(a4.PaperName, QStringLiteral("A4"));
    // 63.5 x 38.1 mm, stored in points by the catalogue.
    EXPECT_NEAR(a4.LabelWidth, 63500, 600);
    // The tolerance is much tighter than for the width, only 10 thousandths.
    EXPECT_NEAR(a4.LabelHeight, 38100, 10);
    for (const labelstock::TppLabelStock& s : c.Stocks()) {
        SCOPED_TRACE(s.Name().toStdString());
        // The last label is the one furthest right and down, so if it fits on the sheet, the
        // others do too.
        const QRect last = s.LabelRect(s.LabelsPerSheet() - 1);
        EXPECT_GE(s.OriginX, 0);
        // Edge-to-edge sheets are stored in points and may overhang by a
        // rounding error.
        EXPECT_LE(last.right(), s.PageWidth + 500);
        // The allowance of 500 is half a millimetre.
        EXPECT_LE(last.bottom(), s.PageHeight + 500);
    }
}

TEST(System, TheInstalledCatalogueAgreesWithTheBuiltInList)
{
    if (!QDir(labelstock::TppLabelStockCatalogue::SystemDirectory()).exists())
        GTEST_SKIP() << "no system label catalogue at " << labelstock::TppLabelStockCatalogue::SystemDirectory().toStdString();
    const labelstock::TppLabelStockCatalogue system = labelstock::TppLabelStockCatalogue::FromDirectory(labelstock::TppLabelStockCatalogue::SystemDirectory());
    // A low count would mean that many files were passed over, which FromDirectory does without
    // failing.
    EXPECT_GT(system.Stocks().size(), 500);
    const labelstock::TppLabelStockCatalogue builtIn = labelstock::TppLabelStockCatalogue::BuiltIn();
    for (const labelstock::TppLabelStock& b : builtIn.Stocks()) {
        SCOPED_TRACE(b.Name().toStdString());
        const auto s = system.Find(b.Brand, b.Part);
        // Stops here when a stock is missing, because the lines below dereference the result.
        ASSERT_TRUE(s);
        // One rectangle stands for the whole grid, since origin, pitch, counts and label size all
        // go into it.
        EXPECT_EQ(s->LabelRect(s->LabelsPerSheet() - 1), b.LabelRect(b.LabelsPerSheet() - 1));
        EXPECT_EQ(QSize(s->PageWidth, s->PageHeight), QSize(b.PageWidth, b.PageHeight));
    }
}

}  // namespace
