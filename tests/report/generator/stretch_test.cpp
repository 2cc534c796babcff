// Stretching memos through generated pages: the band grows with its memo,
// a memo longer than the page goes on on the next one with nothing lost,
// elements shift with the band or print again on its overflow, long texts
// keep only what their box shows, and a memo is read only as far as printed.
#include "tablereport.h"

#include "pdftext.h"

#include "report/draw/drawrichtext.h"
#include "report/draw/textlayout.h"
#include "report/generator/pagegenerator.h"
#include "report/output/print.h"
#include "report/model/richtext.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using table::kMargin;

using table::numberedLines;

TppDBMemo* addMemo(table::Report& r, TppBand* band, int top, int height)
{
    return r.addDBMemo(band, "memo", "Notes", top, height);
}

// Taken from the element's own font, so expected heights follow the font metrics in use and not
// fixed numbers.
int spacingOf(const TppCustomText& text) { return draw::textMetrics(*text.Font()).lineSpacing; }

struct GrowCase {
    const char* name;
    bool stretch;
    int lines;
};

class BandGrowth : public ::testing::TestWithParam<GrowCase> {};

// Band 10 mm, memo 1 mm down and 8 mm tall: 1 mm stays under it.
TEST_P(BandGrowth, TheNextRecordStartsBelowTheStretchedMemo)
{
    const GrowCase& c = GetParam();
    table::Report r({"Call", "Notes"}, {{"A", numberedLines(c.lines)}, {"B", "x"}});
    r.detail->setmmHeight(10000);
    r.addDBText(r.detail, "call", "Call");
    TppDBMemo* memo = addMemo(r, r.detail, 1000, 8000);
    memo->setStretch(c.stretch);
    const auto pages = table::pages(r.report);
    const auto calls = table::printedBy(pages, "call");
    ASSERT_EQ(calls.size(), 2u);
    // 1 mm above the memo, its lines, 1 mm under it, and never less than the design height of 10
    // mm. With lines of 4 mm, 12 give 1000 + 48000 + 1000 = 50000, while 1 gives 6000 and the band
    // stays at 10000.
    const int grown = 1000 + c.lines * spacingOf(*memo) + 1000;
    const int expected = c.stretch ? std::max(10000, grown) : 10000;
    EXPECT_EQ(calls[1].text->Top() - calls[0].text->Top(), expected);
    if (c.stretch) {
        EXPECT_EQ(table::printedBy(pages, "memo")[0].text->Text().split('\n').size(), c.lines);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, BandGrowth,
                         ::testing::Values(GrowCase{"FixedBandKeepsItsHeight", false, 12},
                                           GrowCase{"ShortTextKeepsTheDesignHeight", true, 1},
                                           GrowCase{"LongTextGrowsTheBand", true, 12}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BandGrowth, AStretchingTitlePushesThePageHeaderAndTheRecordsDown)
{
    table::Report r({"Call", "Notes"}, {{"A", numberedLines(10)}});
    auto* title = r.report.EnsureBand<TppTitleBand>();
    title->setmmHeight(5000);
    // The memo fills the title band from top to bottom, so the grown title is as tall as its ten
    // lines with nothing added.
    TppDBMemo* memo = addMemo(r, title, 0, 5000);
    auto* header = r.report.EnsureBand<TppHeaderBand>();
    header->setmmHeight(5000);
    r.addLabel(header, "caption", "Call");
    r.addDBText(r.detail, "call", "Call");
    const auto pages = table::pages(r.report);
    const int titleHeight = 10 * spacingOf(*memo);
    EXPECT_EQ(table::printedBy(pages, "caption").at(0).text->Top(), kMargin + titleHeight);
    EXPECT_EQ(table::printedBy(pages, "call").at(0).text->Top(), kMargin + titleHeight + 5000);
}

TEST(MemoOverflow, AMemoLongerThanThePageGoesOnOnTheNextWithNothingLost)
{
    const QString text = numberedLines(300);
    table::Report r({"Call", "Notes"}, {{"A", text}, {"B", "after"}});
    r.addDBText(r.detail, "call", "Call");
    addMemo(r, r.detail, 2000, 4000);
    const auto pages = table::pages(r.report);
    const auto pieces = table::printedBy(pages, "memo");
    ASSERT_GE(pieces.size(), 3u);  // two or more pages of the first record, then "after"
    QStringList joined;
    for (size_t i = 0; i + 1 < pieces.size(); ++i) {
        EXPECT_EQ(pieces[i].page, int(i) + 1);
        EXPECT_GE(pieces[i].text->Top(), kMargin);
        EXPECT_LE(pieces[i].text->Top() + pieces[i].text->Height(), table::kPageBottom);
        joined << pieces[i].text->Text();
    }
    // The line break at a cut belongs to neither piece, so joining with one must give back the
    // exact text: a line lost, doubled or split would show.
    EXPECT_EQ(joined.join('\n'), text);
    // The first piece sits at the memo's place, the next ones at the page top.
    EXPECT_EQ(pieces[0].text->Top(), kMargin + 2000);
    EXPECT_EQ(pieces[1].text->Top(), kMargin);
    EXPECT_EQ(pieces.back().text->Text(), "after");
    const auto calls = table::printedBy(pages, "call");
    ASSERT_EQ(calls.size(), 2u);
    // size() - 2 is A's last piece. The memo reaches the band's bottom here, so B starts on the
    // same page exactly where that piece ends.
    EXPECT_EQ(calls[1].page, pieces[pieces.size() - 2].page);
    EXPECT_EQ(calls[1].text->Top(), pieces[pieces.size() - 2].text->Top() + pieces[pieces.size() - 2].text->Height());
}

struct PlacementCase {
    const char* name;
    int lines;  // of the memo: 80 run onto a second page
    bool shift;
    bool reprint;
    std::vector<int> pages;  // where the label prints
    bool atBottom;           // its distance to the band's bottom kept
};

class Placement : public ::testing::TestWithParam<PlacementCase> {};

// Band 10 mm; the label sits 8 mm down, 2 mm above the band's bottom.
TEST_P(Placement, ShiftWithParentAndReprintOnOverFlowPlaceTheLabel)
{
    const PlacementCase& c = GetParam();
    // One record only, so piece n of the memo is on page n; the lookup by page number below relies
    // on it.
    table::Report r({"Notes"}, {{numberedLines(c.lines)}});
    r.detail->setmmHeight(10000);
    TppDBMemo* memo = addMemo(r, r.detail, 0, 4000);
    TppLabel* label = r.addLabel(r.detail, "label", "under", 8000, 100000);
    label->setShiftWithParent(c.shift);
    label->setReprintOnOverFlow(c.reprint);
    const auto pages = table::pages(r.report);
    const auto labels = table::printedBy(pages, "label");
    std::vector<int> printedOn;
    for (const auto& p : labels)
        printedOn.push_back(p.page);
    EXPECT_EQ(printedOn, c.pages);
    const auto pieces = table::printedBy(pages, "memo");
    ASSERT_FALSE(labels.empty());
    const auto& last = labels.back();
    if (c.atBottom) {
        const auto& piece = pieces[size_t(last.page - 1)];
        // The memo's 4 mm leave 6 mm of band under it, kept however far the memo grows; 10 mm is
        // the least height. A piece of 20 mm puts the band's bottom at kMargin + 26000 and the
        // label at kMargin + 24000, still 2 mm above it.
        const int bandBottom = std::max(piece.text->Top() + piece.text->Height() + 6000, kMargin + 10000);
        EXPECT_EQ(last.text->Top(), bandBottom - 2000);
    } else {
        // A label that does not shift keeps its 8 mm from the band's top. On an overflow page the
        // band starts again at the margin, so a reprinted label has the same position on both
        // pages.
        EXPECT_EQ(last.text->Top(), kMargin + 8000);
    }
    (void)memo;
}

// With 80 lines the three ways part: a plain label stays with the first piece, a reprinted one
// goes with both, and a shifting one waits for the last piece, since that is where the band's
// bottom lies.
INSTANTIATE_TEST_SUITE_P(
    Cases, Placement,
    ::testing::Values(PlacementCase{"FixedStaysPut", 5, false, false, {1}, false},
                      PlacementCase{"ShiftedMovesDownWithTheBand", 5, true, false, {1}, true},
                      PlacementCase{"FixedPrintsOnlyWithTheFirstPiece", 80, false, false, {1}, false},
                      PlacementCase{"ReprintedOnEveryPiece", 80, false, true, {1, 2}, false},
                      PlacementCase{"ShiftedGoesUnderTheLastPiece", 80, true, false, {2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(LongText, AFixedBoxKeepsOnlyTheTextItCanShow)
{
    QString words;
    while (words.size() < 300000)
        words += "lorem ipsum dolor ";
    table::Report r({"Notes"}, {{words}});
    // Without wrapping, the whole text is a single line, so the limit must hold for the width of
    // the box as well as for its height.
    for (const bool wrap : {true, false}) {
        TppDBMemo* memo = addMemo(r, r.detail, 0, 8000);
        memo->setStretch(false);
        memo->setWordWrap(wrap);
        const auto pages = table::pages(r.report);
        const auto printed = table::printedBy(pages, "memo");
        ASSERT_EQ(printed.size(), 1u);
        const QString shown = printed[0].text->Text();
        EXPECT_LT(shown.size(), 2000) << wrap;
        EXPECT_GT(shown.size(), 20) << wrap;
        EXPECT_TRUE(words.startsWith(shown)) << wrap;
        // RemoveChild leaves the memo to the test, so it is deleted here. Left in place, it would
        // print beside the next round's memo and break the count of one.
        r.detail->RemoveChild(memo);
        delete memo;
    }
}

// Counts how far a text has been read.
class WatchedSource : public TppTextSource {
public:
    explicit WatchedSource(QString text) : m_text(std::move(text)) {}
    qsizetype size() const override { return m_text.size(); }
    QString read(qsizetype from, qsizetype count) const override
    {
        // Records the end of the range asked for, even where the text ends sooner and mid()
        // returns less; the maximum keeps a later read further back from lowering it.
        furthest = std::max(furthest, from + count);
        return m_text.mid(from, count);
    }
    mutable qsizetype furthest = 0;

private:
    QString m_text;
};

class WatchedPipeline : public table::Pipeline {
public:
    using table::Pipeline::Pipeline;
    // Each call makes a new source and drops the old one from the member, so the count starts at 0
    // again with each fetch. The tests here have one record.
    std::shared_ptr<const TppTextSource> GetFieldTextSource(const QString& fieldName) const override
    {
        source = std::make_shared<WatchedSource>(GetFieldAsString(fieldName));
        return source;
    }
    mutable std::shared_ptr<WatchedSource> source;
};

TEST(MemoOverflow, AMemoIsReadOnlyAsFarAsThePagesPrintedSoFar)
{
    const QString text = numberedLines(100000);  // about 1.1 million characters
    WatchedPipeline pipeline(QStringList{"Notes"}, std::vector<QVariantList>{{text}});
    table::Report r({"Notes"}, {});
    // Records come from the report's pipeline and the text from the memo's, so both are switched
    // to the watched one; the fixture's own has no rows. It is declared before the report and so
    // outlives it.
    r.report.setDataPipeline(&pipeline);
    TppDBMemo* memo = addMemo(r, r.detail, 0, 4000);
    memo->setDataPipeline(&pipeline);
    // Pages are asked for one at a time, because a full run would read to the end of the memo and
    // leave nothing to compare.
    generator::TppPageGenerator generator(r.report);
    ASSERT_NE(generator.nextPage(), nullptr);
    ASSERT_NE(pipeline.source, nullptr);
    const qsizetype firstPage = pipeline.source->furthest;
    EXPECT_LT(firstPage, 50000);
    // Thirty pages show some 20,000 characters.
    for (int page = 2; page <= 30; ++page)
        ASSERT_NE(generator.nextPage(), nullptr);
    EXPECT_GT(pipeline.source->furthest, firstPage);
    EXPECT_LT(pipeline.source->furthest, 100000);
}

// A memo that keeps its box reads only the lines the box shows, and shows
// the same as when its whole text was cut to the box.
TEST(MemoOverflow, AMemoOfItsDesignSizeReadsOnlyWhatItsBoxShows)
{
    const QString text = numberedLines(100000);  // about 1.1 million characters
    for (const bool wrap : {true, false}) {
        SCOPED_TRACE(wrap);
        WatchedPipeline pipeline(QStringList{"Notes"}, std::vector<QVariantList>{{text}});
        table::Report r({"Notes"}, {});
        r.report.setDataPipeline(&pipeline);
        TppDBMemo* memo = addMemo(r, r.detail, 0, 4000);
        memo->setDataPipeline(&pipeline);
        memo->setStretch(false);
        memo->setWordWrap(wrap);
        const auto pages = table::pages(r.report);
        ASSERT_NE(pipeline.source, nullptr);
        EXPECT_LT(pipeline.source->furthest, 20000);   // the piece read ahead, not a million
        const auto printed = table::printedBy(pages, "memo");
        ASSERT_EQ(printed.size(), 1u);
        // The expected text is cut from the whole one, with the memo's own font, width and
        // alignment and its box height of 4000. The check after it guards against both sides being
        // empty.
        EXPECT_EQ(printed[0].text->Text(), draw::visibleText(text, *memo->Font(), memo->mmWidth(), 4000, wrap,
                                                                memo->TextAlignment()));
        EXPECT_TRUE(printed[0].text->Text().startsWith(QStringLiteral("line 1\nline 2")));
    }
}

// A rich text plugs into the same stretching: pieces cut between its lines,
// each drawn from where the one before ended.
TEST(MemoOverflow, AStretchingRichTextGoesOnFromWhereItsLastPieceEnded)
{
    QString html;
    for (int i = 1; i <= 150; ++i)
        html += QString("<p>paragraph <b>%1</b></p>").arg(i);
    table::Report r({"Call"}, {{"A"}, {"B"}});
    r.addDBText(r.detail, "call", "Call");
    auto* rich = new TppRichText;
    rich->setName("rich");
    rich->setmmTop(1000);
    rich->setmmWidth(80000);
    rich->setmmHeight(3000);
    rich->setStretch(true);
    rich->setRichText(html);
    r.detail->AddChild(rich);
    const auto pages = table::pages(r.report);

    std::vector<const TppDrawRichText*> pieces;
    std::vector<int> pageOfPiece;
    for (const auto& page : pages)
        for (const TppDrawCommand* c : page->drawCommands())
            if (const auto* piece = qobject_cast<const TppDrawRichText*>(c)) {
                pieces.push_back(piece);
                pageOfPiece.push_back(page->PageNo());
            }
    // Measured at the width of the element; at another width the lines could break elsewhere and
    // the heights would not add up.
    const int whole = draw::richTextHeight(html, 80000);
    ASSERT_GT(whole, 2 * (table::kPageBottom - kMargin));  // three pages or more for each record
    // top is the height drawn so far, so each piece must begin there: pieces of 90 and 95 give
    // starts of 0, 90 and 185. The loop ends once the first record's height is used up, which
    // leaves i at the second record's first piece.
    int top = 0;
    size_t i = 0;
    for (; i < pieces.size() && top < whole; ++i) {
        EXPECT_EQ(pieces[i]->ContentTop(), top) << i;
        EXPECT_LE(pieces[i]->Top() + pieces[i]->Height(), table::kPageBottom) << i;
        top += pieces[i]->Height();
    }
    EXPECT_EQ(top, whole);
    EXPECT_GE(i, 3u);
    // The second record's rich text starts afresh on the page the first ended on.
    ASSERT_LT(i, pieces.size());
    EXPECT_EQ(pieces[i]->ContentTop(), 0);
    EXPECT_EQ(pageOfPiece[i], pageOfPiece[i - 1]);
}

TEST(PdfOutput, GroupsTotalsAndAStretchedMemoReadBackFromThePdf)
{
    // DL adds up to 10 + 5 = 15 and ZL to 7; the 80 lines of the second record push the report
    // onto another page.
    table::Report r({"Country", "Power", "Notes"},
                    {{"DL", 10, "short"}, {"DL", 5, numberedLines(80)}, {"ZL", 7, "last words"}});
    r.detail->setmmHeight(6000);
    addMemo(r, r.detail, 0, 5000);
    TppGroup* group = r.addGroup("Country", "c");
    r.addLabel(group->FooterBand(), "totalCaption", "Total", 0, 70000);
    // Without the reset at the group, ZL's total would run on from DL's and read 22.
    r.addCalc(group->FooterBand(), "total", "Power", TppDBCalc::dcSum)->setResetGroup(group);
    QTemporaryDir dir;
    const QString file = dir.filePath("groups.pdf");
    const int pages = output::printToPdf(r.report, file);
    ASSERT_EQ(pages, pdftest::pageCount(file));
    ASSERT_GE(pages, 2);
    QString all;
    for (int p = 1; p <= pages; ++p)
        all += pdftest::pageText(file, p);
    const QStringList words = all.split(QRegularExpression("\\s+"), Qt::SkipEmptyParts);
    const QString flat = words.join(' ');
    EXPECT_TRUE(flat.contains("DL short line 1 line 2")) << flat.left(200).toStdString();
    // The order matters as much as the sums: DL's total comes after the last piece of its memo,
    // and ZL's record only after that total.
    EXPECT_TRUE(flat.contains("line 79 line 80 DL Total 15 ZL last words ZL Total 7")) << flat.right(200).toStdString();
}

}  // namespace
