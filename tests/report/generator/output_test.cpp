/*
 * Runs reports through each way out, PDF file, preview window and printer, and checks the result
 * by reading the PDF back or by looking at the live widgets. The general print call picks the way
 * from the report's device type. Calls that open a window block until it closes, so those tests
 * start a timer first, and its handler inspects and closes the window from inside the blocked
 * call. Small wrappers around the page source and the record list count live pages or fail
 * partway. Runs that end early, by a closed window, a rejected dialog or an exception, must leave
 * the report no longer generating.
 */
#include "report/devices/calibrationdialog.h"
#include "report/devices/pdfdevice.h"
#include "report/devices/previewwindow.h"
#include "report/generator/pagegenerator.h"
#include "report/output/print.h"

#include "pdftext.h"
#include "testreport.h"

#include "report/model/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QApplication>
#include <QLabel>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using namespace fixture;

TEST(PrintToPdf, WritesTheGeneratedPagesWithTheirTextInPlace)
{
    // Left in the build tree for a look at the output.
    const QDir out(QCoreApplication::applicationDirPath() + "/test-output");
    ASSERT_TRUE(out.mkpath("."));
    const QString pdf = out.filePath("generator-logbook.pdf");
    Report r(100);
    EXPECT_EQ(output::printToPdf(r.report, pdf), 3);
    EXPECT_EQ(pdftest::pageCount(pdf), 3);
    const auto words = pdftest::words(pdf);

    EXPECT_NE(pdftest::find(words, 1, "Contacts"), nullptr);
    // The title prints on page 1 only, while the column header, checked next, is on each page.
    EXPECT_EQ(pdftest::find(words, 2, "Contacts"), nullptr);
    for (int page = 1; page <= 3; ++page)
        EXPECT_NE(pdftest::find(words, page, "Callsign"), nullptr) << page;

    // The first record of column 2: column position plus the data text's left.
    const pdftest::Word* second = pdftest::find(words, 1, callsign(16));
    ASSERT_NE(second, nullptr);
    EXPECT_NEAR(second->box.left(), pdftest::points(kColumn2 + 1323), 1.0);

    // "Page 3" ends at the right edge of its box. The footer's date may hold
    // a lone 3 too: the one wanted follows "Page" on its line.
    const pdftest::Word* page = pdftest::find(words, 3, "Page");
    ASSERT_NE(page, nullptr);
    const pdftest::Word* three = nullptr;
    // Takes the first "3" on page 3 that is to the right of "Page" and within one point of its
    // height, which rules out a date on another line or further left.
    for (const pdftest::Word& w : words)
        if (!three && w.page == 3 && w.text == "3" && w.box.left() > page->box.left() &&
            std::abs(w.box.top() - page->box.top()) < 1.0)
            three = &w;
    ASSERT_NE(three, nullptr);
    // The right edge is compared because the text is set against that side; its left edge would
    // shift with the width of the digits.
    EXPECT_NEAR(three->box.right(), pdftest::points(kMargin + 255853 + 17198), 1.0);
    EXPECT_TRUE(pdftest::pageText(pdf, 3).contains("Page 3"));
}

TEST(Preview, KeepsEveryGeneratedPage)
{
    Report r(100);
    devices::TppPreviewWindow* window = output::createPreview(r.report);
    // All pages are there as soon as the call returns, before any event loop has run.
    EXPECT_EQ(window->pageCount(), 3);
    EXPECT_TRUE(window->testAttribute(Qt::WA_DeleteOnClose));
    window->lastPage();
    EXPECT_EQ(window->pageView()->page()->PageNo(), 3);
    // The window deletes itself only when closed, and this test never closes it.
    delete window;
}

// Two reports that share a document name still preview under names of their
// own: the name each is stored under.
TEST(Preview, IsTitledWithTheNameTheReportIsStoredUnder)
{
    // A file gives its base name without folder or extension. An empty or all-blank stored name
    // falls back to the document name, "QSL Labels".
    const struct {
        const char* what;
        model::TppSaveToType saveTo;
        const char* stored;     // item name or file name
        const char* title;
    } cases[] = {
        {"a repository item", model::stDatabase, "QSL Labels 3x7", "QSL Labels 3x7"},
        {"a file", model::stFile, "/home/op/reports/Band Totals.rtm", "Band Totals"},
        {"not stored", model::stFile, "", "QSL Labels"},
        {"an item without a name", model::stDatabase, "  ", "QSL Labels"},
    };
    for (const auto& c : cases) {
        Report r(1);
        r.report.PrinterSetup()->setDocumentName(QStringLiteral("QSL Labels"));
        // This setting decides which of the two names counts, so each case fills only the matching
        // one.
        r.report.Template()->setSaveTo(c.saveTo);
        if (c.saveTo == model::stDatabase)
            r.report.Template()->DatabaseSettings()->setName(QString::fromUtf8(c.stored));
        else
            r.report.Template()->setFileName(QString::fromUtf8(c.stored));
        EXPECT_EQ(output::ReportTitle(r.report), QString::fromUtf8(c.title)) << c.what;
        devices::TppPreviewWindow* window = output::createPreview(r.report);
        EXPECT_EQ(window->windowTitle(), QString::fromUtf8(c.title)) << c.what;
        delete window;
    }
}

// Calibrate... in the preview of a label report opens on that report's stock,
// and says so when there is no printer to calibrate.
TEST(Preview, CalibrationOpensOnTheReportsLabelStock)
{
    // Two stocks, so that a dialog opening on some fixed default cannot pass both rounds.
    for (const char* stock : {"Avery L7160", "Avery 5160"}) {
        Report r(1);
        r.report.setLabelStock(QString::fromLatin1(stock));
        devices::TppPreviewWindow* window = output::createPreview(r.report);
        QToolButton* calibrate = nullptr;
        for (QToolButton* button : window->findChildren<QToolButton*>())
            if (button->text() == QStringLiteral("Calibrate..."))
                calibrate = button;
        ASSERT_NE(calibrate, nullptr);
        QString opened;
        bool noPrinterSaid = false;
        // Queued before the click because the click does not return while the dialog is open. The
        // handler runs inside the dialog's own event loop and must reject it, or the test would
        // hang. If no dialog is active, the name stays empty and the check below fails.
        QTimer::singleShot(0, [&] {
            auto* dialog = qobject_cast<devices::TppCalibrationDialog*>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            opened = dialog->stockName();
            const auto* note = dialog->findChild<QLabel*>(QStringLiteral("NoPrinter"));
            // Visibility is asked relative to the dialog, so a note that exists but is hidden does
            // not count.
            noPrinterSaid = note && note->isVisibleTo(dialog) && note->text().startsWith(QStringLiteral("No printer"));
            dialog->reject();
        });
        calibrate->click();
        EXPECT_EQ(opened, QString::fromLatin1(stock));
        // Compared with the printers of the machine running the test, so it holds with or without
        // one.
        EXPECT_EQ(noPrinterSaid, QPrinterInfo::availablePrinterNames().isEmpty());
        delete window;
    }
}

TEST(Print, DeviceTypePdfNeedsAFileAndUnknownDevicesAreRefused)
{
    Report r(1);
    r.report.setDeviceType("PDF");
    EXPECT_THROW(output::print(r.report), std::runtime_error);
    r.report.setDeviceType("Plotter");
    EXPECT_THROW(output::print(r.report), std::runtime_error);
    QTemporaryDir dir;
    // The same report prints after both refusals, once a file name is given.
    r.report.setDeviceType("PDF");
    output::print(r.report, nullptr, dir.filePath("out.pdf"));
    EXPECT_EQ(pdftest::pageCount(dir.filePath("out.pdf")), 1);
}

// Counts the generator's pages that are alive at once while a device prints.
class Watched : public TppPageSource {
public:
    explicit Watched(TppReport& report) : m_generator(report) {}
    TppPageSetup setup() const override { return m_generator.setup(); }
    // Hands on the generator's pages unchanged; a null page marks the end and is not counted.
    std::unique_ptr<TppPage> nextPage() override
    {
        auto page = m_generator.nextPage();
        if (page) {
            // The count drops when the device frees the page. The handler uses this object, so the
            // source must outlive the pages it gave out.
            QObject::connect(page.get(), &QObject::destroyed, [this] { --alive; });
            // Counted up before comparing: freeing each page before asking for the next gives 1,
            // 0, 1 and a peak of 1, while holding one page back gives a peak of 2.
            mostAlive = std::max(mostAlive, ++alive);
        }
        return page;
    }
    int alive = 0;
    int mostAlive = 0;

private:
    generator::TppPageGenerator m_generator;
};

TEST(PrintToPdf, StreamsOnePageAtATime)
{
    QTemporaryDir dir;
    Report r(300);
    Watched source(r.report);
    // Nine pages are needed for the peak to mean something; with a single page it would be 1 in
    // any case.
    EXPECT_EQ(devices::TppPdfDevice(dir.filePath("stream.pdf")).print(source), 9);
    EXPECT_EQ(source.mostAlive, 1);
}

TEST(Print, ScreenShowsThePreviewUntilItIsClosed)
{
    Report r(100);
    r.report.setDeviceType("Screen");
    // Stays at -1 if the handler never finds a finished preview, so the final check cannot pass by
    // accident.
    int shownPages = -1;
    // The preview makes its pages while it shows: look once it is done.
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            // A preview still generating is passed over, since its count could be below 3; the
            // timer simply tries again.
            if (auto* preview = qobject_cast<devices::TppPreviewWindow*>(w);
                preview != nullptr && preview->isVisible() && !preview->generating()) {
                shownPages = preview->pageCount();
                preview->close();
            }
        }
    });
    // Started before printing, which blocks until the handler closes the window.
    poll.start(0);
    output::print(r.report);
    EXPECT_EQ(shownPages, 3);
    EXPECT_FALSE(r.report.Generating());
}

TEST(Print, ClosingThePreviewWhileItMakesPagesStopsMakingThem)
{
    // At the rate seen above, 300 records on 9 pages, 5000 records would make about 150 pages, so
    // ending below 100 shows that generation really stopped.
    Report r(5000);
    r.report.setDeviceType("Screen");
    int shownPages = -1;
    QTimer::singleShot(0, [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* preview = qobject_cast<devices::TppPreviewWindow*>(w); preview != nullptr && preview->generating()) {
                // Read before closing, while the window is certainly still there.
                shownPages = preview->pageCount();
                preview->close();
            }
    });
    output::print(r.report);
    EXPECT_GE(shownPages, 1);
    EXPECT_LT(shownPages, 100);
    EXPECT_FALSE(r.report.Generating());
}

TEST(Print, PrinterAsksThePrintDialogFirst)
{
    Report r(10);
    r.report.setDeviceType("Printer");
    bool asked = false;
    // Rejecting the dialog lets the blocked print call return; it then reports 0 pages printed.
    QTimer::singleShot(0, [&] {
        if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
            asked = true;
            dialog->reject();
        }
    });
    EXPECT_EQ(output::printToPrinter(r.report), 0);
    EXPECT_TRUE(asked);
    EXPECT_FALSE(r.report.Generating());
}

}  // namespace

namespace {

using namespace fixture;

class FailingPipeline : public ListPipeline {
public:
    FailingPipeline() : ListPipeline(200) {}
    // Moves on first, then throws on the 120th move of 200 records, so the failure comes well into
    // the run and not at its start.
    void Next() override
    {
        ListPipeline::Next();
        if (++m_moves == 120)
            throw EDataError("Contacts: the table was locked");
    }

private:
    int m_moves = 0;
};

TEST(PrintToPdf, FailureHalfWayLeavesTheOldFileAndNoPartialOne)
{
    QTemporaryDir dir;
    const QString pdf = dir.filePath("log.pdf");
    {
        QFile old(pdf);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents");
    }
    // The report's own data is empty; both the report and its call sign text are switched to the
    // failing pipeline.
    Report r(0);
    FailingPipeline failing;
    r.report.setDataPipeline(&failing);
    r.callsign->setDataPipeline(&failing);
    EXPECT_THROW(output::printToPdf(r.report, pdf), EDataError);
    QFile old(pdf);
    ASSERT_TRUE(old.open(QIODevice::ReadOnly));
    EXPECT_EQ(old.readAll(), QByteArray("old contents"));
    // The old file must be the only one left, so a temporary file used for writing has to be
    // removed on failure too.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{"log.pdf"});
    EXPECT_FALSE(r.report.Generating());
}

}  // namespace
