// DB calcs through generated pages: each kind of figure, and their starts
// per report, page and group, printed in the bands that show them.
#include "tablereport.h"

#include <QMetaEnum>

#include <gtest/gtest.h>

namespace {

// The expected text is the figure as printed, without the "calc:" that the transcript puts before
// it.
struct CalcCase {
    TppDBCalc::TppDBCalcType type;
    const char* expected;
};

class CalcKinds : public ::testing::TestWithParam<CalcCase> {};

// A blank and a text that is no number take no part in any figure.
TEST_P(CalcKinds, TheSummaryShowsTheFigureOverEveryRecord)
{
    // The numbers are 3, 1.5, 4 and -2: their sum is 6.5 and their average 6.5 / 4 = 1.625. The
    // expected count is 5 of the six records, so it takes in one of the two values that are not
    // numbers, while the average divides by 4.
    table::Report r({"Power"}, {{3}, {1.5}, {QVariant()}, {4}, {"n/a"}, {-2}});
    auto* summary = r.report.EnsureBand<TppSummaryBand>();
    summary->setmmHeight(table::kRowHeight);
    r.addCalc(summary, "calc", "Power", GetParam().type);
    EXPECT_EQ(table::transcript(table::pages(r.report)), QString("calc:") + GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CalcKinds,
                         ::testing::Values(CalcCase{TppDBCalc::dcSum, "6.5"}, CalcCase{TppDBCalc::dcCount, "5"},
                                           CalcCase{TppDBCalc::dcMinimum, "-2"}, CalcCase{TppDBCalc::dcMaximum, "4"},
                                           CalcCase{TppDBCalc::dcAverage, "1.625"}),
                         [](const auto& info) {
                             // The enum's own key names the test case, so the name can't drift
                             // from the type; this needs the enum to be known to Qt's meta-object
                             // system.
                             return std::string(QMetaEnum::fromType<TppDBCalc::TppDBCalcType>().valueToKey(info.param.type));
                         });

TEST(CalcKinds, AnEmptyReportShowsZero)
{
    // With no records the summary still prints, and the average of nothing is 0 rather than the
    // result of a division by zero.
    table::Report r({"Power"}, {});
    auto* summary = r.report.EnsureBand<TppSummaryBand>();
    summary->setmmHeight(table::kRowHeight);
    r.addCalc(summary, "calc", "Power", TppDBCalc::dcAverage);
    EXPECT_EQ(table::transcript(table::pages(r.report)), "calc:0");
}

TEST(CalcResets, AGroupFooterTotalsItsGroupAndTheDetailRunsOn)
{
    // Equal countries stand next to each other, giving three runs with the totals 15, 7 and 3.
    table::Report r({"Country", "Power"}, {{"DL", 10}, {"DL", 5}, {"F", 7}, {"I", 1}, {"I", 2}});
    TppGroup* group = AddGroup(r.report, "Country");
    group->FooterBand()->setmmHeight(table::kRowHeight);
    // Tied to the group, this sum starts again with each country, while the one in the detail band
    // has no reset and climbs through 10, 15, 22, 23 and 25.
    r.addCalc(group->FooterBand(), "perGroup", "Power", TppDBCalc::dcSum)->setResetGroup(group);
    r.addCalc(r.detail, "running", "Power", TppDBCalc::dcSum);
    auto* summary = r.report.EnsureBand<TppSummaryBand>();
    summary->setmmHeight(table::kRowHeight);
    r.addCalc(summary, "count", "Power", TppDBCalc::dcCount);
    r.addCalc(summary, "records", "", TppDBCalc::dcCount);
    EXPECT_EQ(table::transcript(table::pages(r.report)),
              "running:10 running:15 perGroup:15 running:22 perGroup:7 running:23 running:25 perGroup:3 "
              "count:5 records:5");
}

TEST(CalcResets, NestedGroupsEachStartTheirOwnFigure)
{
    // 40m runs on from DL to F, so the inner figure must restart because the outer group breaks: 4
    // and then 8, not 12.
    table::Report r({"Country", "Band", "Power"},
                    {{"DL", "20m", 1}, {"DL", "20m", 2}, {"DL", "40m", 4}, {"F", "40m", 8}});
    TppGroup* outer = AddGroup(r.report, "Country");
    // The group added first is the outer one, so at a country's end the inner footer prints before
    // the outer.
    TppGroup* inner = AddGroup(r.report, "Band");
    for (TppGroup* g : {outer, inner}) {
        g->FooterBand()->setmmHeight(table::kRowHeight);
        r.addCalc(g->FooterBand(), g == outer ? "outer" : "inner", "Power", TppDBCalc::dcSum)->setResetGroup(g);
    }
    EXPECT_EQ(table::transcript(table::pages(r.report)), "inner:3 inner:4 outer:7 inner:8 outer:8");
}

TEST(CalcResets, APageFooterTotalsItsPageAndAReportFigureRunsAcross)
{
    // 60 records of 1: 51 rows fit the first page's body (less the footer's).
    std::vector<QVariantList> rows(60, QVariantList{1});
    table::Report r({"Power"}, rows);
    auto* footer = r.report.EnsureBand<TppFooterBand>();
    footer->setmmHeight(table::kRowHeight);
    // This sum restarts on every page, giving 50 and then 10, while the one below keeps adding
    // from 50 to 60.
    r.addCalc(footer, "page", "Power", TppDBCalc::dcSum)->setResetType(TppDBCalc::rtPage);
    // Moved to the right so that the two figures don't lie on top of each other in the one footer
    // row.
    r.addCalc(footer, "total", "Power", TppDBCalc::dcSum)->setmmLeft(150000);
    const auto pages = table::pages(r.report);
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(table::transcript(pages), "page:50 total:50 | page:10 total:60");
}

}  // namespace
