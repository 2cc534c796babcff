// Totals found ahead: a DB calc in the band that opens the run of records
// it resets with (its group's header, the title, a page header) shows the
// whole run's figure, where the same calc elsewhere shows the figure so far.
#include "tablereport.h"

#include "pdftext.h"

#include "report/output/print.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using table::kRowHeight;

enum class Place { Title, GroupHeader, GroupFooter, Detail, Summary };

struct PlaceCase {
    const char* name;
    Place place;
    bool perGroup;  // else per report
    TppDBCalc::TppDBCalcType type;
    const char* shown;  // the calc's texts in print order
};

QString textsOf(const std::vector<std::unique_ptr<TppPage>>& pages, const QString& name)
{
    QStringList out;
    for (const auto& printed : table::printedBy(pages, name))
        out << printed.text->Text();
    return out.join(' ');
}

class CalcPlacement : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(CalcPlacement, TheBandThatHoldsTheCalcDecidesItsFigure)
{
    const PlaceCase& c = GetParam();
    table::Report r({"Country", "Power"}, {{"DL", 10}, {"DL", 5}, {"F", 7}, {"I", 1}, {"I", 2}});
    r.addDBText(r.detail, "d", "Power");
    TppGroup* group = r.addGroup("Country", "c");
    auto* title = r.report.EnsureBand<TppTitleBand>();
    auto* summary = r.report.EnsureBand<TppSummaryBand>();
    title->setmmHeight(kRowHeight);
    summary->setmmHeight(kRowHeight);
    TppBand* band = nullptr;
    switch (c.place) {
    case Place::Title: band = title; break;
    case Place::GroupHeader: band = group->HeaderBand(); break;
    case Place::GroupFooter: band = group->FooterBand(); break;
    case Place::Detail: band = r.detail; break;
    case Place::Summary: band = summary; break;
    }
    TppDBCalc* calc = r.addCalc(band, "calc", "Power", c.type);
    if (c.perGroup)
        calc->setResetGroup(group);
    const auto pages = table::pages(r.report);
    EXPECT_EQ(textsOf(pages, "calc"), c.shown);
    // Reading ahead leaves the records where they were.
    EXPECT_EQ(textsOf(pages, "d"), "10 5 7 1 2");
    EXPECT_EQ(textsOf(pages, "cH"), "DL F I");
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CalcPlacement,
    ::testing::Values(PlaceCase{"GroupHeaderShowsItsGroupsTotal", Place::GroupHeader, true, TppDBCalc::dcSum, "15 7 3"},
                      PlaceCase{"GroupHeaderAverage", Place::GroupHeader, true, TppDBCalc::dcAverage, "7.5 7 1.5"},
                      PlaceCase{"GroupHeaderCount", Place::GroupHeader, true, TppDBCalc::dcCount, "2 1 2"},
                      PlaceCase{"GroupFooterAsBefore", Place::GroupFooter, true, TppDBCalc::dcSum, "15 7 3"},
                      // Per report, a group header is no start of its
                      // figure: it shows what the groups before brought.
                      PlaceCase{"GroupHeaderPerReportBringsForward", Place::GroupHeader, false, TppDBCalc::dcSum,
                                "0 15 22"},
                      PlaceCase{"DetailRunsOn", Place::Detail, true, TppDBCalc::dcSum, "10 15 7 1 3"},
                      PlaceCase{"TitleShowsTheReportsTotal", Place::Title, false, TppDBCalc::dcSum, "25"},
                      PlaceCase{"TitleMaximum", Place::Title, false, TppDBCalc::dcMaximum, "10"},
                      PlaceCase{"SummaryAsBefore", Place::Summary, false, TppDBCalc::dcSum, "25"}),
    [](const auto& info) { return std::string(info.param.name); });

// The inner group breaks with the outer one even where its own value stays
// (40m from DL to F): its total then covers F's records only.
TEST(GroupTotals, NestedHeadersEachShowTheirOwnRun)
{
    table::Report r({"Country", "Band", "Power"},
                    {{"DL", "20m", 1}, {"DL", "20m", 2}, {"DL", "40m", 4}, {"F", "40m", 8}, {"F", "40m", 16}});
    TppGroup* outer = r.addGroup("Country", "c");
    TppGroup* inner = r.addGroup("Band", "b");
    r.addCalc(outer->HeaderBand(), "outer", "Power", TppDBCalc::dcSum)->setResetGroup(outer);
    r.addCalc(inner->HeaderBand(), "inner", "Power", TppDBCalc::dcSum)->setResetGroup(inner);
    r.addCalc(inner->FooterBand(), "innerF", "Power", TppDBCalc::dcSum)->setResetGroup(inner);
    EXPECT_EQ(table::transcript(table::pages(r.report)),
              "cH:DL outer:7 bH:20m inner:3 bF:20m innerF:3 bH:40m inner:4 bF:40m innerF:4 cF:DL "
              "cH:F outer:24 bH:40m inner:24 bF:40m innerF:24 cF:F");
}

// A group of 70 rows runs onto the second page, where its header prints again.
TEST(GroupTotals, AHeaderPrintedAgainOnTheNextPageShowsTheSameTotal)
{
    std::vector<QVariantList> rows(70, QVariantList{"A", 2});
    rows.push_back({"B", 5});
    table::Report r({"Country", "Power"}, rows);
    TppGroup* group = r.addGroup("Country", "c");
    group->setReprintOnSubsequentPage(true);
    r.addCalc(group->HeaderBand(), "total", "Power", TppDBCalc::dcSum)->setResetGroup(group);
    const auto pages = table::pages(r.report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(textsOf(pages, "total"), "140 140 5");
    EXPECT_EQ(textsOf(pages, "cH"), "A A B");
}

// Rows 1 to 60; header and footer 5 mm each leave the first page 49 rows.
TEST(PageTotals, APageHeaderShowsThePagesTotalFromAFirstPass)
{
    std::vector<QVariantList> rows;
    for (int i = 1; i <= 60; ++i)
        rows.push_back({i});
    table::Report r({"Power"}, rows);
    r.addDBText(r.detail, "d", "Power");
    auto* header = r.report.EnsureBand<TppHeaderBand>();
    auto* footer = r.report.EnsureBand<TppFooterBand>();
    header->setmmHeight(kRowHeight);
    footer->setmmHeight(kRowHeight);
    r.addCalc(header, "pageTotal", "Power", TppDBCalc::dcSum)->setResetType(TppDBCalc::rtPage);
    // Per report, a page header shows what the pages before brought.
    r.addCalc(header, "forward", "Power", TppDBCalc::dcSum)->setmmLeft(150000);
    r.addCalc(footer, "pageFooter", "Power", TppDBCalc::dcSum)->setResetType(TppDBCalc::rtPage);
    auto* pageNo = new TppSystemVariable;
    pageNo->setName("pages");
    pageNo->setVarType(model::vtPageSetDesc);
    footer->AddChild(pageNo);

    const auto pages = table::pages(r.report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(textsOf(pages, "pageTotal"), "1225 605");
    EXPECT_EQ(textsOf(pages, "pageFooter"), "1225 605");
    EXPECT_EQ(textsOf(pages, "forward"), "0 1225");
    EXPECT_EQ(textsOf(pages, "pages"), "Page 1 of 2 Page 2 of 2");
    EXPECT_EQ(table::printedBy(pages, "d").at(49).page, 2);
}

TEST(PdfOutput, HeaderTotalsReadBackFromThePdf)
{
    table::Report r({"Country", "Power"}, {{"DL", 10}, {"DL", 5}, {"F", 7}});
    r.addDBText(r.detail, "d", "Power");
    auto* title = r.report.EnsureBand<TppTitleBand>();
    title->setmmHeight(kRowHeight);
    r.addLabel(title, "caption", "Grand total");
    r.addCalc(title, "grand", "Power", TppDBCalc::dcSum);
    TppGroup* group = r.addGroup("Country", "c");
    r.addCalc(group->HeaderBand(), "total", "Power", TppDBCalc::dcSum)->setResetGroup(group);
    QTemporaryDir dir;
    const QString file = dir.filePath("totals.pdf");
    ASSERT_EQ(output::printToPdf(r.report, file), 1);
    const QString flat = pdftest::pageText(file, 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    EXPECT_EQ(flat, "Grand total 22 DL 15 10 5 DL F 7 7 F");
}

}  // namespace
