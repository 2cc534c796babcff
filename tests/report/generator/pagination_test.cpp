/*
 * Checks how the page generator spreads a two-column report over sheets: which record lands in
 * which column, what stands above and below the records, and when another page starts. A test
 * builds a fixture Report, changes bands or columns if it needs to, runs generate() and looks up
 * the draw commands on the collected pages by component name. Expected positions come from the
 * fixture's layout constants, so both must change together. Two tests drive the generator by hand
 * instead, to see its state between pages or after an error.
 */
#include "report/generator/pagegenerator.h"

#include "testreport.h"

#include "report/model/errors.h"

#include <gtest/gtest.h>

#include "testname.h"

namespace {

using namespace fixture;

// The title takes its height from the first page only, so page 1 has room for fewer records in a
// column than the pages after it.
constexpr int kFirstPageTop = kMargin + kTitleHeight + kHeaderHeight;
constexpr int kOtherPageTop = kMargin + kHeaderHeight;
// Integer division drops the partial row at the foot of a column: a record that does not fit whole
// goes to the next column.
constexpr int kPerColumnFirst = (kFooterTop - kFirstPageTop) / kDetailHeight;  // 16
constexpr int kPerColumnOther = (kFooterTop - kOtherPageTop) / kDetailHeight;  // 17

TppPageList generate(TppReport& report)
{
    generator::TppPageGenerator generator(report);
    return TppPageList::collect(generator);
}

struct Count {
    int records;
    int pages;
};

class PageCount : public testing::TestWithParam<Count> {};

// Page 1 holds 2 * 16 = 32 records and a later page 2 * 17 = 34, so the cases sit on both sides of
// a break: 32 fit one page and 33 need two, 66 fit two and 67 need three. 300 leave 268 after page
// 1, which is 7 full pages and 30 records more, so 9 pages. No records still give one page. The
// count also names the case, so it must differ between cases.
INSTANTIATE_TEST_SUITE_P(Records, PageCount,
                         testing::Values(Count{0, 1}, Count{1, 1}, Count{2 * kPerColumnFirst, 1},
                                         Count{2 * kPerColumnFirst + 1, 2},
                                         Count{2 * kPerColumnFirst + 2 * kPerColumnOther, 2},
                                         Count{2 * kPerColumnFirst + 2 * kPerColumnOther + 1, 3},
                                         Count{300, 9}),
                         [](const auto& info) { return std::to_string(info.param.records) + "records"; });

TEST_P(PageCount, RunsUntilThePipelineHasNoMoreRecords)
{
    Report r(GetParam().records);
    const TppPageList pages = generate(r.report);
    ASSERT_EQ(pages.count(), GetParam().pages);
    int details = 0;
    for (int i = 0; i < pages.count(); ++i) {
        EXPECT_EQ(pages.page(i)->PageNo(), i + 1);
        details += int(commandsOf(*pages.page(i), "ppDBText1").size());
    }
    EXPECT_EQ(details, GetParam().records);
}

TEST(Pagination, TitleOnTheFirstPageOnlyHeaderAndFooterOnEvery)
{
    Report r(100);
    const TppPageList pages = generate(r.report);
    ASSERT_EQ(pages.count(), 3);
    for (int i = 0; i < pages.count(); ++i) {
        const TppPage& page = *pages.page(i);
        EXPECT_EQ(commandsOf(page, "ppLabel1").size(), i == 0 ? 1 : 0) << "page " << i + 1;
        const auto header = commandsOf(page, "ppLabel2");
        ASSERT_EQ(header.size(), 1);
        EXPECT_EQ(header[0]->Top(), (i == 0 ? kMargin + kTitleHeight : kMargin) + 1323);
        EXPECT_EQ(header[0]->Left(), kMargin + 1323);
        const auto footer = commandsOf(page, "ppSystemVariable2");
        ASSERT_EQ(footer.size(), 1);
        EXPECT_EQ(footer[0]->Top(), kFooterTop + 1323);
        EXPECT_EQ(textOf(footer[0]), QString("Page %1").arg(i + 1));
    }
    const auto title = commandsOf(*pages.page(0), "ppLabel1");
    EXPECT_EQ(title[0]->rect(), QRect(kMargin + 1323, kMargin + 1323, 27517, 8202));
    EXPECT_EQ(textOf(title[0]), "Contacts");
}

TEST(Pagination, DetailsFlowDownTheFirstColumnThenTheSecondThenTheNextPage)
{
    Report r(100);
    const TppPageList pages = generate(r.report);
    ASSERT_GE(pages.count(), 2);
    const auto first = commandsOf(*pages.page(0), "ppDBText1");
    ASSERT_EQ(first.size(), 2 * kPerColumnFirst);
    for (int i = 0; i < int(first.size()); ++i) {
        const int column = i / kPerColumnFirst;
        const int row = i % kPerColumnFirst;
        EXPECT_EQ(textOf(first[i]), callsign(i));
        EXPECT_EQ(first[i]->Left(), (column == 0 ? kColumn1 : kColumn2) + 1323) << i;
        EXPECT_EQ(first[i]->Top(), kFirstPageTop + row * kDetailHeight + 529) << i;
        EXPECT_EQ(first[i]->Width(), 7408);
        EXPECT_EQ(first[i]->Height(), 3175);
    }
    const auto second = commandsOf(*pages.page(1), "ppDBText1");
    ASSERT_FALSE(second.isEmpty());
    EXPECT_EQ(textOf(second[0]), callsign(2 * kPerColumnFirst));
    EXPECT_EQ(second[0]->Top(), kOtherPageTop + 529);
    EXPECT_EQ(second[0]->Left(), kColumn1 + 1323);
    // Counting from 0, page 2 starts with record 32 and its columns take 17 each, so index 17 on
    // that page is record 49 at the top of the second column.
    EXPECT_EQ(textOf(second[kPerColumnOther]), callsign(2 * kPerColumnFirst + kPerColumnOther));
    EXPECT_EQ(second[kPerColumnOther]->Left(), kColumn2 + 1323);
}

TEST(Pagination, ColumnsWithoutPositionsSplitThePrintableWidth)
{
    Report r(40);
    // With no positions and no width given, the columns have to come from the paper: its width
    // less both margins, halved.
    r.report.setColumnPositions({});
    r.report.setmmColumnWidth(0);
    const TppPageList pages = generate(r.report);
    const auto details = commandsOf(*pages.page(0), "ppDBText1");
    ASSERT_GT(details.size(), kPerColumnFirst);
    const int width = (kPaperWidth - 2 * kMargin) / 2;
    EXPECT_EQ(details[0]->Left(), kMargin + 1323);
    EXPECT_EQ(details[kPerColumnFirst]->Left(), kMargin + width + 1323);
}

TEST(Pagination, SummaryFollowsTheLastRecordOrTakesANewPage)
{
    for (const bool roomLeft : {true, false}) {
        // 40 records end page 2 in its first column; 66 fill page 2 completely.
        Report r(roomLeft ? 40 : 2 * kPerColumnFirst + 2 * kPerColumnOther);
        auto* summary = r.report.EnsureBand<TppSummaryBand>();
        summary->setmmHeight(8000);
        auto* total = new TppLabel;
        total->setName("ppTotal");
        total->setCaption("End of log");
        total->setmmLeft(1000);
        total->setmmWidth(30000);
        total->setmmHeight(5000);
        summary->AddChild(total);

        const TppPageList pages = generate(r.report);
        ASSERT_EQ(pages.count(), roomLeft ? 2 : 3) << roomLeft;
        const TppPage& last = *pages.page(pages.count() - 1);
        const auto printed = commandsOf(last, "ppTotal");
        ASSERT_EQ(printed.size(), 1);
        // 40 records leave 40 - 32 = 8 on page 2, so the summary starts eight rows below the
        // header; after 66 it stands on page 3 directly under the header.
        const int rowsOnLast = roomLeft ? 40 - 2 * kPerColumnFirst : 0;
        EXPECT_EQ(printed[0]->Top(), kOtherPageTop + rowsOnLast * kDetailHeight);
        EXPECT_EQ(printed[0]->Left(), kMargin + 1000);
        for (int i = 0; i + 1 < pages.count(); ++i)
            EXPECT_TRUE(commandsOf(*pages.page(i), "ppTotal").isEmpty());
    }
}

// Across first (labels), the summary never prints over the places a sheet
// has left: it starts a page of its own.
TEST(Pagination, AcrossFirstTheSummaryTakesAPageOfItsOwn)
{
    for (const bool withSummary : {true, false}) {
        // Four records across three columns fill one row and one place of the next, so the sheet
        // has places left. The run without a summary stays on one page, which shows that the
        // second page comes from the summary alone.
        Report r(4);
        r.report.setColumns(3);
        r.report.setColumnTraversal(model::ctLeftToRight);
        if (withSummary) {
            auto* summary = r.report.EnsureBand<TppSummaryBand>();
            summary->setmmHeight(8000);
            auto* total = new TppLabel;
            total->setName("ppTotal");
            total->setCaption("Bundles");
            total->setmmWidth(30000);
            total->setmmHeight(5000);
            summary->AddChild(total);
        }
        const TppPageList pages = generate(r.report);
        ASSERT_EQ(pages.count(), withSummary ? 2 : 1);
        if (withSummary) {
            EXPECT_TRUE(commandsOf(*pages.page(0), "ppTotal").isEmpty());
            const auto printed = commandsOf(*pages.page(1), "ppTotal");
            ASSERT_EQ(printed.size(), 1);
            EXPECT_EQ(printed[0]->Left(), kMargin);
        }
    }
}

TEST(Pagination, WithoutAPipelineTheDetailPrintsOnce)
{
    Report r(0);
    // Not the same as a pipeline with 0 records, for which the page count test expects no detail
    // at all: with no pipeline the detail band prints one time.
    r.report.setDataPipeline(nullptr);
    auto* fixed = new TppLabel;
    fixed->setName("ppFixed");
    fixed->setCaption("once");
    fixed->setmmWidth(10000);
    fixed->setmmHeight(3000);
    r.report.FindBand<TppDetailBand>()->AddChild(fixed);
    const TppPageList pages = generate(r.report);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_EQ(commandsOf(*pages.page(0), "ppFixed").size(), 1);
}

TEST(Pagination, InvisibleBandsAndElementsPrintNothing)
{
    Report r(5);
    // A hidden band gives up its height, while the header, with only its caption hidden, keeps its
    // own: the details move up by kTitleHeight and no further.
    r.report.FindBand<TppTitleBand>()->setVisible(false);
    r.caption->setVisible(false);
    const TppPageList pages = generate(r.report);
    ASSERT_EQ(pages.count(), 1);
    EXPECT_TRUE(commandsOf(*pages.page(0), "ppLabel1").isEmpty());
    EXPECT_TRUE(commandsOf(*pages.page(0), "ppLabel2").isEmpty());
    // Without the title the details start right under the header.
    EXPECT_EQ(commandsOf(*pages.page(0), "ppDBText1")[0]->Top(), kOtherPageTop + 529);
}

TEST(Pagination, PagesCarryTheReportsPaper)
{
    Report r(1);
    // Driven by hand: the setup can be read before the first page, a null page marks the end, and
    // asking past the end does not add to pageCount().
    generator::TppPageGenerator generator(r.report);
    EXPECT_EQ(generator.setup().Orientation, draw::poLandscape);
    auto page = generator.nextPage();
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->setup().mmPaperWidth, kPaperWidth);
    EXPECT_EQ(page->setup().mmMarginLeft, kMargin);
    EXPECT_EQ(page->setup().DocumentName, "Log book");
    EXPECT_EQ(generator.nextPage(), nullptr);
    EXPECT_EQ(generator.pageCount(), 1);
}

}  // namespace

namespace {

using namespace fixture;

TEST(Pagination, ColumnHeaderAndFooterPrintInEveryColumnAroundItsDetails)
{
    Report r(40);
    auto* columnHeader = r.report.FindBand<TppColumnHeaderBand>();
    columnHeader->setmmHeight(5000);
    auto* columnFooter = r.report.FindBand<TppColumnFooterBand>();
    columnFooter->setmmHeight(4000);
    // The first pair spells out its type because the second is a bare brace list, and it turns
    // both band types into TppBand*.
    for (auto [band, name] : {std::pair<TppBand*, const char*>{columnHeader, "ppColHead"}, {columnFooter, "ppColFoot"}}) {
        auto* label = new TppLabel;
        label->setName(name);
        label->setCaption(name);
        label->setmmLeft(500);
        label->setmmTop(200);
        label->setmmWidth(20000);
        label->setmmHeight(3000);
        band->AddChild(label);
    }
    const TppPageList pages = generate(r.report);
    const int top = kMargin + kTitleHeight + kHeaderHeight;
    // The column header and footer take their 5000 and 4000 out of the column before rows are
    // counted. That leaves at most 16 rows, so 40 records fill both columns of page 1.
    const int perColumn = (kFooterTop - 4000 - top - 5000) / kDetailHeight;
    const auto heads = commandsOf(*pages.page(0), "ppColHead");
    const auto feet = commandsOf(*pages.page(0), "ppColFoot");
    ASSERT_EQ(heads.size(), 2);
    ASSERT_EQ(feet.size(), 2);
    EXPECT_EQ(heads[1]->Left(), kColumn2 + 500);
    EXPECT_EQ(heads[0]->Top(), top + 200);
    EXPECT_EQ(feet[0]->Top(), kFooterTop - 4000 + 200);
    const auto details = commandsOf(*pages.page(0), "ppDBText1");
    ASSERT_EQ(details.size(), 2 * perColumn);
    EXPECT_EQ(details[0]->Top(), top + 5000 + 529);
    EXPECT_LE(details[perColumn - 1]->Top() - 529 + kDetailHeight, kFooterTop - 4000);
}

// A pipeline whose data cannot be opened.
class BrokenPipeline : public ListPipeline {
public:
    BrokenPipeline() : ListPipeline(5) {}
    void Open() override { throw EDataError("Contacts: database \"Harwick\" not found"); }
};

TEST(Generation, DataThatCannotBeOpenedIsAClearErrorAndStopsTheRun)
{
    Report r(5);
    BrokenPipeline broken;
    r.report.setDataPipeline(&broken);
    generator::TppPageGenerator generator(r.report);
    try {
        generator.nextPage();
        FAIL() << "no error";
    } catch (const EDataError& e) {
        EXPECT_NE(std::string(e.what()).find("Harwick"), std::string::npos);
    }
    // The generator is still alive here, so the report's generating state was cleared by the
    // failed call and not by the generator's destructor.
    EXPECT_FALSE(r.report.Generating());
}

}  // namespace
