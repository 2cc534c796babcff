// The log book printed to PDF over a few hundred contacts of "Harwick", read
// back with poppler: where the bands and columns land, what the footer says,
// how many pages it takes.
#include "harwick.h"
#include "logbookfixture.h"
#include "pdftext.h"

#include "reporting/logbook.h"

#include "report/devices/pdfdevice.h"
#include "report/devices/previewwindow.h"
#include "report/generator/pagegenerator.h"
#include "report/output/print.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace reportingtest;
using pdftest::points;

namespace {

constexpr int kContacts = 300;

// The layout's geometry, thousandths of a millimetre.
constexpr int kMargin = 2540;
constexpr int kColumn1 = 6350;
constexpr int kColumn2 = 139700;
constexpr int kDataLeft = 1323;      // callsign data text
constexpr int kCaptionLeft = 1323;
constexpr int kTitleHeight = 10848;
constexpr int kHeaderHeight = 12435;
constexpr int kDetailHeight = 11113;
constexpr int kFooterHeight = 7144;
constexpr int kPaperHeight = 215900;
constexpr int kPageNoRight = kMargin + 255853 + 17198;

// Detail bands that fit one column between the header and the footer.
int recordsPerColumn(bool firstPage)
{
    const int room = kPaperHeight - 2 * kMargin - kHeaderHeight - kFooterHeight - (firstPage ? kTitleHeight : 0);
    return room / kDetailHeight;
}

int expectedPages(int contacts)
{
    const int first = 2 * recordsPerColumn(true);
    const int other = 2 * recordsPerColumn(false);
    return contacts <= first ? 1 : 1 + (contacts - first + other - 1) / other;
}

// One fixed moment, so the printed date can be checked as text.
const QDateTime kPrintMoment(QDate(2024, 3, 7), QTime(14, 5, 9));

class LogBookPdf : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        database = std::make_unique<HarwickDatabase>(kContacts);
        items = std::make_unique<TppDataPipeline>();
        report = reporting::CreateLogBookReport(items.get());
        scratch = std::make_unique<QTemporaryDir>();
        pdf = scratch->filePath(QStringLiteral("logbook.pdf"));
        generator::TppPageGenerator generator(*report);
        generator.setPrintDateTime(kPrintMoment);
        printedPages = devices::TppPdfDevice(pdf).print(generator);
        words = pdftest::words(pdf);
        publishOutput(pdf, QStringLiteral("logbook.pdf"));
    }

    static void TearDownTestSuite()
    {
        report.reset();
        items.reset();
        database.reset();
        scratch.reset();
    }

    // Words of the page that are callsigns, in reading order.
    static QList<pdftest::Word> callsignsOn(int page)
    {
        QList<pdftest::Word> out;
        for (const pdftest::Word& w : pdftest::wordsOnPage(words, page))
            if (w.text.size() == 4 && w.text.startsWith(QLatin1Char('K')))
                out.append(w);
        return out;
    }

    static inline std::unique_ptr<HarwickDatabase> database;
    static inline std::unique_ptr<QTemporaryDir> scratch;
    static inline std::unique_ptr<TppDataPipeline> items;
    static inline std::unique_ptr<TppReport> report;
    static inline QString pdf;
    static inline int printedPages = 0;
    static inline QList<pdftest::Word> words;
};

TEST_F(LogBookPdf, RunsUntilTheContactsAreExhaustedOnTheExpectedNumberOfPages)
{
    EXPECT_EQ(expectedPages(kContacts), 9);  // 32 on the first page, then 34 a page
    EXPECT_EQ(printedPages, expectedPages(kContacts));
    EXPECT_EQ(pdftest::pageCount(pdf), expectedPages(kContacts));
    // Landscape letter, as oriented.
    const QSizeF size = pdftest::pageSize(pdf, 1);
    EXPECT_NEAR(size.width(), points(279401), 0.5);
    EXPECT_NEAR(size.height(), points(215900), 0.5);
}

TEST_F(LogBookPdf, TitleOnTheFirstPageOnly)
{
    const pdftest::Word* title = pdftest::find(words, 1, QStringLiteral("Contacts"));
    ASSERT_NE(title, nullptr);
    EXPECT_NEAR(title->box.left(), points(kMargin + 1323), 0.75);
    for (int page = 2; page <= printedPages; ++page)
        EXPECT_EQ(pdftest::find(words, page, QStringLiteral("Contacts")), nullptr) << "page " << page;
}

TEST_F(LogBookPdf, PageHeaderOnEveryPageUnderTheTitleOnTheFirst)
{
    for (int page = 1; page <= printedPages; ++page) {
        SCOPED_TRACE(page);
        // The captions whose boxes hold them whole (the others are cut at
        // their box's edge, and their text runs into the next one's).
        for (const char* caption : {"Netname", "Remarks"})
            EXPECT_NE(pdftest::find(words, page, QLatin1String(caption)), nullptr) << caption;
        const pdftest::Word* netname = pdftest::find(words, page, QStringLiteral("Netname"));
        ASSERT_NE(netname, nullptr);
        EXPECT_NEAR(netname->box.left(), points(kMargin + 54240), 0.75);
        // The caption box starts 1323 below the band; the glyphs a little lower.
        const int bandTop = kMargin + (page == 1 ? kTitleHeight : 0);
        EXPECT_GT(netname->box.top(), points(bandTop + kCaptionLeft) - 0.5);
        EXPECT_LT(netname->box.bottom(), points(bandTop + kCaptionLeft + 4763) + 1.0);
    }
}

TEST_F(LogBookPdf, DetailFlowsDownTheFirstColumnThenTheSecond)
{
    const QList<pdftest::Word> calls = callsignsOn(1);
    QList<pdftest::Word> first, second;
    for (const pdftest::Word& w : calls) {
        if (qAbs(w.box.left() - points(kColumn1 + kDataLeft)) < 0.75)
            first.append(w);
        else if (qAbs(w.box.left() - points(kColumn2 + kDataLeft)) < 0.75)
            second.append(w);
        else
            ADD_FAILURE() << w.text.toStdString() << " at x " << w.box.left();
    }
    ASSERT_EQ(first.size(), recordsPerColumn(true));
    ASSERT_EQ(second.size(), recordsPerColumn(true));
    auto byTop = [](const pdftest::Word& a, const pdftest::Word& b) { return a.box.top() < b.box.top(); };
    std::sort(first.begin(), first.end(), byTop);
    std::sort(second.begin(), second.end(), byTop);
    EXPECT_EQ(first.first().text, harwick::callsign(0));
    // The record after the last of column 1 opens column 2, level with the
    // first record of column 1.
    EXPECT_EQ(second.first().text, harwick::callsign(recordsPerColumn(true)));
    EXPECT_NEAR(second.first().box.top(), first.first().box.top(), 0.5);
    // The first detail band starts below the title and the header.
    EXPECT_GT(first.first().box.top(), points(kMargin + kTitleHeight + kHeaderHeight + 529) - 0.5);
}

TEST_F(LogBookPdf, EveryContactPrintsOnceInOrder)
{
    QStringList printed;
    for (int page = 1; page <= printedPages; ++page) {
        QList<pdftest::Word> calls = callsignsOn(page);
        // Column by column, top to bottom.
        std::sort(calls.begin(), calls.end(), [](const pdftest::Word& a, const pdftest::Word& b) {
            const bool aLeft = a.box.left() < points(kColumn2);
            const bool bLeft = b.box.left() < points(kColumn2);
            return aLeft != bLeft ? aLeft : a.box.top() < b.box.top();
        });
        for (const pdftest::Word& w : calls)
            printed << w.text;
    }
    ASSERT_EQ(printed.size(), kContacts);
    for (int n = 0; n < kContacts; ++n)
        ASSERT_EQ(printed[n], harwick::callsign(n)) << "contact " << n;
    // The remarks, on the second row of each band, are read by their SQL names too.
    EXPECT_NE(pdftest::pageText(pdf, printedPages).indexOf(harwick::remarks(kContacts - 1)), -1);
}

TEST_F(LogBookPdf, PageFooterOfPageThreeReadsPageThreeAtTheRight)
{
    const QString layout = pdftest::pageText(pdf, 3);
    EXPECT_NE(layout.indexOf(QStringLiteral("Page 3")), -1) << layout.toStdString();
    const QList<pdftest::Word> page3 = pdftest::wordsOnPage(words, 3);
    const pdftest::Word* number = nullptr;
    const pdftest::Word* page = nullptr;
    for (const pdftest::Word& w : page3) {
        if (w.text == QLatin1String("Page"))
            page = &w;
        if (w.text == QLatin1String("3") && page && qAbs(w.box.top() - page->box.top()) < 0.5)
            number = &w;
    }
    ASSERT_NE(page, nullptr);
    ASSERT_NE(number, nullptr);
    EXPECT_NEAR(number->box.right(), points(kPageNoRight), 1.0);
    EXPECT_GT(page->box.top(), points(kPaperHeight - kMargin - kFooterHeight) - 0.5);
    EXPECT_LT(page->box.bottom(), points(kPaperHeight - kMargin) + 0.5);
}

TEST_F(LogBookPdf, FooterShowsWhenPrintingBeganInTheShortDateLongTimeForm)
{
    // Short date, a blank, long time with no zone, in the locale in force (US English).
    for (int page : {1, printedPages}) {
        const QStringList lines = pdftest::pageText(pdf, page).split(QLatin1Char('\n'));
        const auto printed = std::find_if(lines.begin(), lines.end(),
                                          [](const QString& l) { return l.contains(QLatin1String("2:05:09")); });
        ASSERT_NE(printed, lines.end()) << "page " << page;
        // The date, then only the page number far to the right: no zone after the time.
        static const QRegularExpression footer(QStringLiteral(R"(^\s*3/7/24 2:05:09 PM(\s{2,}Page \d+)?$)"));
        EXPECT_TRUE(footer.match(*printed).hasMatch()) << printed->toStdString();
    }
}

TEST_F(LogBookPdf, PreviewKeepsThePagesTheScreenDeviceShows)
{
    ASSERT_EQ(report->DeviceType(), "Screen");
    std::unique_ptr<devices::TppPreviewWindow> preview(output::createPreview(*report));
    ASSERT_EQ(preview->pageCount(), printedPages);
    EXPECT_EQ(preview->currentPage(), 1);
    preview->gotoPage(3);
    EXPECT_EQ(preview->currentPage(), 3);
    EXPECT_EQ(preview->pages().page(2)->PageNo(), 3);
    preview->lastPage();
    EXPECT_EQ(preview->currentPage(), printedPages);
}

TEST_F(LogBookPdf, PageThreeRendersToPng)
{
    const QString prefix = outputPath(QStringLiteral("logbook-page"));
    QProcess pdftoppm;
    pdftoppm.start(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("60"),
                                                QStringLiteral("-f"), QStringLiteral("3"), QStringLiteral("-l"),
                                                QStringLiteral("3"), pdf, prefix});
    ASSERT_TRUE(pdftoppm.waitForFinished(60000));
    ASSERT_EQ(pdftoppm.exitCode(), 0);
    // pdftoppm numbers the file with as many digits as the page count has.
    EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("-3.png")));
}

}  // namespace
