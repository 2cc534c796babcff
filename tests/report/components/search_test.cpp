// The preview's search finds the text of the new components: the lines a
// rich text's piece shows on its page, a barcode's human-readable text.
#include "fixture.h"

#include "report/devices/pagesearch.h"
#include "report/output/print.h"
#include "report/model/barcode.h"
#include "report/model/richtext.h"

#include <gtest/gtest.h>

namespace {

TEST(PreviewSearch, FindsRichTextOnThePageShowingItAndBarcodeText)
{
    QString html;
    for (int i = 1; i <= 120; ++i)
        html += QStringLiteral("<p>line <b>L%1</b> of the notes</p>").arg(i);
    fixture::Report r;
    r.detail->setmmHeight(20000);
    auto* notes = fixture::place<TppRichText>(r.detail, QStringLiteral("ppRichText1"), 0, 0, 80000, 5000);
    notes->setRichText(html);
    notes->setStretch(true);
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 90000, 0, 60000, 15000);
    code->setBarCodeType(model::bcEAN_13);
    code->setData(QStringLiteral("590123412345"));

    const TppPageList pages = output::generatePages(r.report);
    ASSERT_GE(pages.count(), 2);
    // Each line is found once, on the page whose piece shows it: the first
    // on the first page, the last on the last.
    const auto first = devices::FindInPages(pages, QStringLiteral("L1"), {true, true});
    const auto middle = devices::FindInPages(pages, QStringLiteral("L75"), {true, true});
    const auto last = devices::FindInPages(pages, QStringLiteral("L120"), {true, true});
    ASSERT_EQ(first.size(), 1);
    ASSERT_EQ(middle.size(), 1);
    ASSERT_EQ(last.size(), 1);
    EXPECT_EQ(first[0].PageIndex, 0);
    EXPECT_EQ(last[0].PageIndex, pages.count() - 1);
    EXPECT_LE(first[0].PageIndex, middle[0].PageIndex);
    EXPECT_LE(middle[0].PageIndex, last[0].PageIndex);
    EXPECT_EQ(first[0].Rect.left(), fixture::kMargin);
    EXPECT_EQ(devices::FindInPages(pages, QStringLiteral("of the notes"), {}).size(), 120);
    EXPECT_EQ(devices::FindInPages(pages, QStringLiteral("L7"), {true, true}).size(), 1);

    const auto number = devices::FindInPages(pages, QStringLiteral("5901234123457"), {});
    ASSERT_EQ(number.size(), 1);
    EXPECT_EQ(number[0].PageIndex, 0);
    EXPECT_EQ(number[0].Rect.left(), fixture::kMargin + 90000);
}

}  // namespace
