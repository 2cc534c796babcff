// A region holding a stretching memo grows with it, and its band with the
// region: what sits below shifts when it shifts with its parent, inside the
// region and in the band, and a region longer than the page goes on at the
// top of the next one with nothing of the memo lost.
#include "tablereport.h"

#include "pdftext.h"

#include "report/draw/textlayout.h"
#include "report/output/print.h"
#include "report/model/region.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using table::kMargin;
using table::kPageBottom;

struct Box {
    int page;
    const TppDrawCommand* command;
};

std::vector<Box> boxesOf(const std::vector<std::unique_ptr<TppPage>>& pages, const QString& name)
{
    std::vector<Box> out;
    for (const auto& page : pages)
        for (const TppDrawCommand* c : page->drawCommands())
            if (c->Component() != nullptr && c->Component()->objectName() == name)
                out.push_back({page->PageNo(), c});
    return out;
}

// Detail 10 mm: the region 1 mm down and 6 mm tall (3 mm of band under it),
// the memo 1 mm down in it and 4 mm tall (1 mm of region under it), a
// shifting label 1 mm above the region's bottom, and two labels 2 mm above
// the band's bottom, one shifting and one not.
struct RegionReport {
    explicit RegionReport(int lines) : r({"Call", "Notes"}, {{"A", table::numberedLines(lines)}, {"B", "x"}})
    {
        r.detail->setmmHeight(10000);
        r.addDBText(r.detail, "call", "Call", 0, 150000);
        region = new TppRegion;
        region->setName("region");
        region->setmmTop(1000);
        region->setmmWidth(100000);
        region->setmmHeight(6000);
        r.detail->AddChild(region);
        memo = r.addDBMemo(region, "memo", "Notes", 1000, 4000);
        r.addLabel(region, "innerShifted", "in", 5000, 85000)->setShiftWithParent(true);
        r.addLabel(r.detail, "shifted", "under", 8000, 0)->setShiftWithParent(true);
        r.addLabel(r.detail, "fixed", "fixed", 8000, 110000);
    }

    table::Report r;
    TppRegion* region;
    TppDBMemo* memo;
};

class RegionGrowth : public ::testing::TestWithParam<int> {};

TEST_P(RegionGrowth, TheRegionGrowsWithItsMemoAndTheBandWithTheRegion)
{
    const int lines = GetParam();
    RegionReport f(lines);
    const auto pages = table::pages(f.r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto regionFor = [&](int count) {
        const int memo = std::max(4000, count * draw::textMetrics(*f.memo->Font()).lineSpacing);
        return std::max(6000, 1000 + memo + 1000);
    };
    const int memoHeight = std::max(4000, lines * draw::textMetrics(*f.memo->Font()).lineSpacing);
    const int regionHeight = regionFor(lines);
    const int bandHeight = std::max(10000, 1000 + regionHeight + 3000);

    const auto regions = boxesOf(pages, "region");
    const auto calls = table::printedBy(pages, "call");
    ASSERT_EQ(regions.size(), 2u);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(regions[0].command->Top(), kMargin + 1000);
    EXPECT_EQ(regions[0].command->Height(), regionHeight);
    EXPECT_EQ(table::printedBy(pages, "memo")[0].text->Height(), memoHeight);
    EXPECT_EQ(calls[1].text->Top() - calls[0].text->Top(), bandHeight);
    EXPECT_EQ(table::printedBy(pages, "innerShifted")[0].text->Top(), kMargin + 1000 + regionHeight - 1000);
    EXPECT_EQ(table::printedBy(pages, "shifted")[0].text->Top(), kMargin + bandHeight - 2000);
    EXPECT_EQ(table::printedBy(pages, "fixed")[0].text->Top(), kMargin + 8000);
    // The second record's region ("x") starts again from its own text.
    EXPECT_EQ(regions[1].command->Top(), kMargin + bandHeight + 1000);
    EXPECT_EQ(regions[1].command->Height(), regionFor(1));
}

INSTANTIATE_TEST_SUITE_P(Lines, RegionGrowth, ::testing::Values(1, 12, 40),
                         [](const auto& info) { return "Lines" + std::to_string(info.param); });

TEST(RegionOverflow, ARegionLongerThanThePageGoesOnAtTheTopOfTheNext)
{
    RegionReport f(120);
    const auto pages = table::pages(f.r.report);
    ASSERT_EQ(pages.size(), 2u);
    const auto regions = boxesOf(pages, "region");
    const auto pieces = table::printedBy(pages, "memo");
    ASSERT_EQ(regions.size(), 3u);  // the first record's two pieces, then B's
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[0].text->Text() + "\n" + pieces[1].text->Text(), table::numberedLines(120));

    // Page 1: from its place down to the band's 3 mm above the page bottom.
    EXPECT_EQ(regions[0].page, 1);
    EXPECT_EQ(regions[0].command->Top(), kMargin + 1000);
    EXPECT_LE(regions[0].command->Top() + regions[0].command->Height(), kPageBottom - 3000);
    EXPECT_LE(pieces[0].text->Top() + pieces[0].text->Height(), kPageBottom - 4000);
    // Page 2: at the top, the memo from the region's top, 1 mm of region
    // and 3 mm of band under it; the shifted elements under the last piece.
    EXPECT_EQ(regions[1].page, 2);
    EXPECT_EQ(regions[1].command->Top(), kMargin);
    EXPECT_EQ(pieces[1].text->Top(), kMargin);
    EXPECT_EQ(regions[1].command->Height(), pieces[1].text->Height() + 1000);
    const int bandBottom = kMargin + regions[1].command->Height() + 3000;
    const auto inner = table::printedBy(pages, "innerShifted");
    const auto shifted = table::printedBy(pages, "shifted");
    const auto fixed = table::printedBy(pages, "fixed");
    ASSERT_EQ(inner.size(), 2u);
    EXPECT_EQ(inner[0].page, 2);
    EXPECT_EQ(inner[0].text->Top(), kMargin + regions[1].command->Height() - 1000);
    ASSERT_EQ(shifted.size(), 2u);
    EXPECT_EQ(shifted[0].page, 2);
    EXPECT_EQ(shifted[0].text->Top(), bandBottom - 2000);
    EXPECT_EQ(fixed[0].page, 1);
    EXPECT_EQ(table::printedBy(pages, "call")[1].text->Top(), bandBottom);
}

TEST(PdfOutput, ARegionsMemoAndTheLabelUnderItReadBackInOrder)
{
    RegionReport f(12);
    QTemporaryDir dir;
    const QString file = dir.filePath("region.pdf");
    ASSERT_EQ(output::printToPdf(f.r.report, file), 1);
    const auto words = pdftest::words(file);
    const pdftest::Word* last = pdftest::find(words, 1, "12");
    const pdftest::Word* under = pdftest::find(words, 1, "under");
    ASSERT_NE(last, nullptr);
    ASSERT_NE(under, nullptr);
    // The label stays 2 mm above the grown band's bottom: below the memo.
    EXPECT_GT(under->box.top(), last->box.bottom());
    const QString flat = pdftest::pageText(file, 1).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    EXPECT_TRUE(flat.contains("line 11")) << flat.toStdString();
}

}  // namespace
