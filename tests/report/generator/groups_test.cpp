// Groups through generated pages: which bands print in what order, where
// the breaks put them, and how the footers see their group's last record.
#include "tablereport.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using table::kRowHeight;

struct GroupCase {
    const char* name;
    QStringList groupFields;  // outermost first
    std::vector<QVariantList> rows;  // Country, Band, Call
    const char* expected;
};

class GroupOrder : public ::testing::TestWithParam<GroupCase> {};

TEST_P(GroupOrder, HeadersAndFootersFrameEachRunOfEqualValues)
{
    const GroupCase& c = GetParam();
    table::Report r({"Country", "Band", "Call"}, c.rows);
    r.addDBText(r.detail, "d", "Call");
    for (const QString& field : c.groupFields)
        r.addGroup(field, field.left(1).toLower());
    EXPECT_EQ(table::transcript(table::pages(r.report)), QString::fromUtf8(c.expected));
}

const std::vector<QVariantList> kNested = {
    {"DL", "20m", "DL1A"}, {"DL", "20m", "DL2B"}, {"DL", "40m", "DL3C"}, {"F", "40m", "F1D"}};

INSTANTIATE_TEST_SUITE_P(
    Cases, GroupOrder,
    ::testing::Values(
        GroupCase{"OneGroup", {"Country"}, kNested,
                  "cH:DL d:DL1A d:DL2B d:DL3C cF:DL cH:F d:F1D cF:F"},
        // The inner group breaks with the outer one even where its own value
        // stays (40m from DL to F).
        GroupCase{"Nested", {"Country", "Band"}, kNested,
                  "cH:DL bH:20m d:DL1A d:DL2B bF:20m bH:40m d:DL3C bF:40m cF:DL cH:F bH:40m d:F1D bF:40m cF:F"},
        GroupCase{"OneValueThroughout", {"Country"}, {{"DL", "", "DL1A"}, {"DL", "", "DL2B"}},
                  "cH:DL d:DL1A d:DL2B cF:DL"},
        GroupCase{"NoRecords", {"Country"}, {}, ""},
        // Blank values are a value of their own.
        GroupCase{"BlankBreaks", {"Country"}, {{"", "", "X1"}, {"DL", "", "DL1A"}, {"", "", "X2"}},
                  "cH: d:X1 cF: cH:DL d:DL1A cF:DL cH: d:X2 cF:"}),
    [](const auto& info) { return std::string(info.param.name); });

// Rows of one country per call sign prefix: `sizes` records in each group.
std::vector<QVariantList> groupsOfSizes(const std::vector<int>& sizes)
{
    std::vector<QVariantList> rows;
    for (size_t g = 0; g < sizes.size(); ++g)
        for (int i = 0; i < sizes[g]; ++i)
            rows.push_back({QString("G%1").arg(g), "", QString("G%1-%2").arg(g).arg(i)});
    return rows;
}

int pageOf(const std::vector<table::Printed>& printed, const QString& text)
{
    for (const auto& p : printed)
        if (p.text->Text() == text)
            return p.page;
    return 0;
}

TEST(GroupBreaks, NewPageStartsEveryGroupOnAPageOfItsOwn)
{
    table::Report r({"Country", "Band", "Call"}, groupsOfSizes({2, 1, 3}));
    r.addDBText(r.detail, "d", "Call");
    r.addGroup("Country", "c")->setNewPage(true);
    EXPECT_EQ(table::transcript(table::pages(r.report)),
              "cH:G0 d:G0-0 d:G0-1 cF:G0 | cH:G1 d:G1-0 cF:G1 | cH:G2 d:G2-0 d:G2-1 d:G2-2 cF:G2");
}

TEST(GroupBreaks, NewColumnStartsEveryGroupInTheNextColumn)
{
    table::Report r({"Country", "Band", "Call"}, groupsOfSizes({2, 1, 1}));
    r.report.setColumns(2);
    r.addDBText(r.detail, "d", "Call");
    r.addGroup("Country", "c")->setNewColumn(true);
    const auto pages = table::pages(r.report);
    const int secondColumn = table::kMargin + (table::kPaperWidth - 2 * table::kMargin) / 2;
    const auto headers = table::printedBy(pages, "cH");
    ASSERT_EQ(headers.size(), 3u);
    EXPECT_EQ(headers[0].page, 1);
    EXPECT_EQ(headers[0].text->Left(), table::kMargin);
    EXPECT_EQ(headers[1].page, 1);
    EXPECT_EQ(headers[1].text->Left(), secondColumn);
    EXPECT_EQ(headers[1].text->Top(), table::kMargin);
    EXPECT_EQ(headers[2].page, 2);
    EXPECT_EQ(headers[2].text->Left(), table::kMargin);
}

// Labels fill a row across, then the next: a group header takes a label's
// place as a detail does, and a group without a header band takes none.
TEST(GroupBreaks, AcrossFirstAHeaderTakesAPlaceOfItsOwn)
{
    table::Report r({"Country", "Band", "Call"}, groupsOfSizes({2, 1, 3}));
    r.report.setColumns(3);
    r.report.setColumnTraversal(model::ctLeftToRight);
    r.detail->setmmHeight(kRowHeight);
    r.addDBText(r.detail, "d", "Call");
    r.addGroup("Country", "c")->FooterBand()->setmmHeight(0);
    const auto pages = table::pages(r.report);
    std::vector<const TppDrawText*> placed;
    for (const table::Printed& p : table::printedBy(pages, "cH"))
        placed.push_back(p.text);
    for (const table::Printed& p : table::printedBy(pages, "d"))
        placed.push_back(p.text);
    std::sort(placed.begin(), placed.end(), [](const TppDrawText* a, const TppDrawText* b) {
        return std::pair(a->Top(), a->Left()) < std::pair(b->Top(), b->Left());
    });
    QStringList order;
    for (const TppDrawText* t : placed)
        order << t->Text();
    EXPECT_EQ(order.join(u' '), QStringLiteral("G0 G0-0 G0-1 G1 G1-0 G2 G2-0 G2-1 G2-2"));
    const int columnWidth = (table::kPaperWidth - 2 * table::kMargin) / 3;
    for (std::size_t k = 0; k < placed.size(); ++k) {
        EXPECT_EQ(placed[k]->Left(), table::kMargin + int(k % 3) * columnWidth) << k;
        EXPECT_EQ(placed[k]->Top(), table::kMargin + int(k / 3) * kRowHeight) << k;
    }
}

struct KeepCase {
    const char* name;
    std::vector<int> sizes;
    bool keepTogether;
    int secondGroupPage;  // where the second group's header prints
};

class KeepTogether : public ::testing::TestWithParam<KeepCase> {};

// A page holds 51 rows of 5 mm. The first group of 46 records takes 48 rows
// with its header and footer, which leaves room for 3.
TEST_P(KeepTogether, MovesAGroupThatWouldNotFitToTheNextPage)
{
    const KeepCase& c = GetParam();
    table::Report r({"Country", "Band", "Call"}, groupsOfSizes(c.sizes));
    r.addDBText(r.detail, "d", "Call");
    r.addGroup("Country", "c")->setKeepTogether(c.keepTogether);
    const auto pages = table::pages(r.report);
    EXPECT_EQ(pageOf(table::printedBy(pages, "cH"), "G1"), c.secondGroupPage);
    // Nothing is lost or repeated on the way.
    int details = 0;
    for (int s : c.sizes)
        details += s;
    EXPECT_EQ(int(table::printedBy(pages, "d").size()), details);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, KeepTogether,
    ::testing::Values(KeepCase{"FitsWithoutMoving", {46, 1}, true, 1},
                      KeepCase{"TooTallForTheRestMoves", {46, 3}, true, 2},
                      KeepCase{"NotKeptStartsAtOnce", {46, 3}, false, 1},
                      // Taller than a whole page: moving it would not help.
                      KeepCase{"TallerThanAPageStaysPut", {2, 60}, true, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(GroupBreaks, AGroupGoingOnToTheNextPageShowsItsHeaderThereAgainWhenAsked)
{
    for (const bool reprint : {true, false}) {
        table::Report r({"Country", "Band", "Call"}, groupsOfSizes({60}));
        r.addDBText(r.detail, "d", "Call");
        r.addGroup("Country", "c")->setReprintOnSubsequentPage(reprint);
        const auto pages = table::pages(r.report);
        ASSERT_EQ(pages.size(), 2u);
        const auto headers = table::printedBy(pages, "cH");
        ASSERT_EQ(headers.size(), reprint ? 2u : 1u) << reprint;
        if (reprint) {
            EXPECT_EQ(headers[1].page, 2);
            EXPECT_EQ(headers[1].text->Text(), "G0");
            EXPECT_EQ(headers[1].text->Top(), table::kMargin);
        }
        // The first detail on page 2 follows the reprinted header, if any.
        const auto details = table::printedBy(pages, "d");
        const auto firstOnTwo = std::find_if(details.begin(), details.end(), [](const auto& p) { return p.page == 2; });
        ASSERT_NE(firstOnTwo, details.end());
        EXPECT_EQ(firstOnTwo->text->Top(), table::kMargin + (reprint ? kRowHeight : 0));
    }
}

}  // namespace
