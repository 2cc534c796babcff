// Stretching memos in the bands around the records: the title and the
// summary (and group bands) go on over as many pages as their text needs,
// with the page header on each; a page header, which starts afresh on every
// page, is cut to leave room for the records.
#include "tablereport.h"

#include "pdftext.h"

#include "report/output/print.h"

#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using table::kMargin;
using table::kPageBottom;
using table::kRowHeight;

// The band that carries the long memo. The checks branch on it because a title prints above the
// page header, while a summary or group header prints below it.
enum class Holder { Title, Summary, GroupHeader };

struct OverflowCase {
    const char* name;
    Holder holder;
};

class Overflow : public ::testing::TestWithParam<OverflowCase> {};

TEST_P(Overflow, ALongMemoGoesOnOverThePagesUnderThePageHeader)
{
    const Holder holder = GetParam().holder;
    // Two different calls make two groups, so in the group header case the memo prints twice.
    table::Report r({"Call"}, {{"A"}, {"B"}});
    r.addDBText(r.detail, "call", "Call");
    auto* header = r.report.EnsureBand<TppHeaderBand>();
    header->setmmHeight(kRowHeight);
    // The caption marks where the page header landed. The count check below wants one per page,
    // which lets captions be indexed by page number minus one.
    r.addLabel(header, "caption", "Contacts");
    TppBand* band = nullptr;
    switch (holder) {
    case Holder::Title: band = r.report.EnsureBand<TppTitleBand>(); break;
    case Holder::Summary: band = r.report.EnsureBand<TppSummaryBand>(); break;
    case Holder::GroupHeader: band = AddGroup(r.report, "Call")->HeaderBand(); break;
    }
    // One row is far too low for 300 lines, so the memo has to stretch its band across pages.
    band->setmmHeight(kRowHeight);
    const QString text = table::numberedLines(300);
    r.addMemo(band, "long", text, 0, 4000);

    const auto pages = table::pages(r.report);
    const auto pieces = table::printedBy(pages, "long");
    const auto captions = table::printedBy(pages, "caption");
    const auto calls = table::printedBy(pages, "call");
    ASSERT_GE(pages.size(), 4u);
    ASSERT_EQ(captions.size(), pages.size());
    ASSERT_EQ(calls.size(), 2u);

    // The first group's header holds the text; the second's again.
    size_t first = 1;
    while (first < pieces.size() && !pieces[first].text->Text().startsWith("line 1\n"))
        ++first;
    QStringList joined;
    for (size_t i = 0; i < first; ++i) {
        const auto& piece = pieces[i];
        joined << piece.text->Text();
        // One piece on each page with no page skipped: a text starting on page 2 has its piece 1
        // on page 3.
        EXPECT_EQ(piece.page, pieces[0].page + int(i)) << i;
        EXPECT_LE(piece.text->Top() + piece.text->Height(), kPageBottom) << i;
        const auto& caption = captions[size_t(piece.page - 1)];
        if (holder == Holder::Title) {
            // Above the page header, at the top of every page it needs: down
            // to the header's place, and on the last with 1 mm under it.
            EXPECT_EQ(piece.text->Top(), kMargin) << i;
            if (i + 1 < first)
                EXPECT_EQ(caption.text->Top(), kPageBottom - kRowHeight) << i;
            else
                EXPECT_EQ(caption.text->Top(), piece.text->Top() + piece.text->Height() + 1000);
        } else if (i > 0) {
            // Piece 0 is left out because it starts under whatever was printed before it, not
            // necessarily under the header.
            EXPECT_EQ(piece.text->Top(), caption.text->Top() + kRowHeight) << i;
        }
    }
    // A break falls between lines and swallows that newline, so joining with one must restore the
    // text exactly; a lost, repeated or split line would show here.
    EXPECT_EQ(joined.join('\n'), text);

    const auto& last = pieces[first - 1];
    // The record next to the text is the last one for a summary, which follows all records, and
    // the first one otherwise.
    const auto& call = holder == Holder::Summary ? calls.back() : calls.front();
    if (holder == Holder::Summary) {
        EXPECT_EQ(pieces.front().page, call.page);
        // The summary starts right under the last record instead of moving to a fresh page.
        EXPECT_EQ(pieces.front().text->Top(), call.text->Top() + kRowHeight);
    } else {
        // The records start under the text's last piece.
        EXPECT_EQ(call.page, last.page);
        EXPECT_GE(call.text->Top(), last.text->Top() + last.text->Height());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Overflow,
                         ::testing::Values(OverflowCase{"Title", Holder::Title}, OverflowCase{"Summary", Holder::Summary},
                                           OverflowCase{"GroupHeader", Holder::GroupHeader}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(PageHeaderOverflow, ALongPageHeaderIsCutAndEveryPageKeepsARecord)
{
    table::Report r({"Call"}, {{"A"}, {"B"}, {"C"}});
    r.addDBText(r.detail, "call", "Call");
    // The footer takes the bottom row, so the cut header must leave room for it as well as for a
    // record.
    auto* footer = r.report.EnsureBand<TppFooterBand>();
    footer->setmmHeight(kRowHeight);
    auto* header = r.report.EnsureBand<TppHeaderBand>();
    header->setmmHeight(kRowHeight);
    r.addMemo(header, "long", table::numberedLines(300), 0, 4000);

    const auto pages = table::pages(r.report);
    // Three records on three pages: the cut header leaves room for one record a page.
    ASSERT_EQ(pages.size(), 3u);
    const auto pieces = table::printedBy(pages, "long");
    const auto calls = table::printedBy(pages, "call");
    ASSERT_EQ(pieces.size(), 3u);
    ASSERT_EQ(calls.size(), 3u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(pieces[i].page, int(i) + 1);
        // Equal text on each page shows that the header starts again from its first line and does
        // not carry on from the page before.
        EXPECT_EQ(pieces[i].text->Text(), pieces[0].text->Text()) << i;
        EXPECT_EQ(calls[i].page, int(i) + 1);
        EXPECT_GE(calls[i].text->Top(), pieces[i].text->Top() + pieces[i].text->Height()) << i;
        // The record's lower edge must stay above the footer, which takes the last row before
        // kPageBottom.
        EXPECT_LE(calls[i].text->Top() + kRowHeight, kPageBottom - kRowHeight) << i;
    }
    EXPECT_TRUE(pieces[0].text->Text().startsWith("line 1\nline 2\n"));
    EXPECT_FALSE(pieces[0].text->Text().contains("line 300"));
}

TEST(PdfOutput, ATitleGoingOnOverTwoPagesReadsBackWhole)
{
    table::Report r({"Call"}, {{"A1AA"}, {"B2BB"}});
    r.addDBText(r.detail, "call", "Call");
    auto* title = r.report.EnsureBand<TppTitleBand>();
    title->setmmHeight(kRowHeight);
    r.addMemo(title, "long", table::numberedLines(80), 0, 4000);
    QTemporaryDir dir;
    const QString file = dir.filePath("title.pdf");
    ASSERT_EQ(output::printToPdf(r.report, file), 2);
    // Text read back from a PDF may be spaced and broken differently from the source, so runs of
    // white space become single blanks before comparing.
    const auto flat = [&](int page) {
        return pdftest::pageText(file, page).split(QRegularExpression("\\s+"), Qt::SkipEmptyParts).join(' ');
    };
    const QString first = flat(1);
    const QString second = flat(2);
    // Every line once, in order, then the records on the second page.
    const QString lines = table::numberedLines(80).replace('\n', ' ');
    EXPECT_EQ(first + " " + second, lines + " A1AA B2BB");
    EXPECT_TRUE(first.startsWith("line 1 line 2 "));
    // Without the last line on page 1, the text really was split; otherwise the whole comparison
    // could pass with no overflow at all.
    EXPECT_FALSE(first.contains("line 80"));
}

}  // namespace
