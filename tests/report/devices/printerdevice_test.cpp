/*
 * Checks that a report's page setup reaches the printer: paper, orientation, margins and document
 * name, then real output, then the print dialog. No physical printer takes part; the output test
 * has the device write a PDF file, which is read back for its page count and the position of a
 * word. The dialog test answers the modal dialog from a timer, since the call that opens it does
 * not return until it is closed.
 */
#include "report/devices/pagestream.h"
#include "report/devices/printerdevice.h"

#include "pdftext.h"
#include "samplepages.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

TEST(PrinterDevice, TakesTheReportsPaperOrientationAndMargins)
{
    QPrinter printer(QPrinter::HighResolution);
    devices::TppPrinterDevice::applySetup(printer, sample::letterLandscape());
    const QPageLayout layout = printer.pageLayout();
    EXPECT_EQ(layout.pageSize().id(), QPageSize::Letter);
    EXPECT_EQ(layout.orientation(), QPageLayout::Landscape);
    const QMarginsF margins = layout.margins(QPageLayout::Millimeter);
    // The setup holds 2540 thousandths of a millimetre, which is 2.54 mm. The tolerance allows for
    // rounding when the layout converts units.
    EXPECT_NEAR(margins.left(), 2.54, 0.01);
    EXPECT_NEAR(margins.top(), 2.54, 0.01);
    EXPECT_NEAR(margins.right(), 2.54, 0.01);
    EXPECT_NEAR(margins.bottom(), 2.54, 0.01);
    EXPECT_TRUE(printer.fullPage());
    EXPECT_EQ(printer.docName(), QStringLiteral("Log book"));
}

TEST(PrinterDevice, A4PortraitIsRecognised)
{
    TppPageSetup setup;
    setup.PaperName = "A4";
    setup.mmPaperWidth = 210000;
    setup.mmPaperHeight = 297000;
    // The layout is built from the setup alone, without a printer. 210000 by 297000 is A4 upright
    // in thousandths of a millimetre.
    const QPageLayout layout = devices::pageLayout(setup);
    EXPECT_EQ(layout.pageSize().id(), QPageSize::A4);
    EXPECT_EQ(layout.orientation(), QPageLayout::Portrait);
}

// The printer's own path, with the printer writing to a file.
TEST(PrinterDevice, PrintsAtThePrintersResolutionWithTheSameGeometry)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("printer.pdf");
    devices::TppPrinterDevice device;
    devices::TppPrinterDevice::applySetup(device.printer(), sample::letterLandscape());
    device.printer().setOutputFormat(QPrinter::PdfFormat);
    device.printer().setOutputFileName(out);
    sample::CountingSource source(2);
    EXPECT_EQ(device.print(source), 2);
    // At most one page existed at a time, so the device lets go of each page before it asks for
    // the next.
    EXPECT_EQ(source.mostAlive(), 1);

    EXPECT_EQ(pdftest::pageCount(out), 2);
    const auto words = pdftest::words(out);
    // Looks on the second page, so the geometry is checked after a page break as well.
    const pdftest::Word* title = pdftest::find(words, 2, "Contacts");
    ASSERT_NE(title, nullptr);
    // 3863 thousandths of a millimetre is about 10.95 points; the word may be off by one point.
    EXPECT_NEAR(title->box.left(), pdftest::points(sample::kTitleLeft), 1.0);
}

}  // namespace

#include <QApplication>
#include <QPrintDialog>
#include <QTimer>

namespace {

TEST(PrinterDevice, PrintDialogOpensWithTheReportsPageSetup)
{
    devices::TppPrinterDevice device;
    QPageLayout seen;
    bool shown = false;
    // Queued before the dialog opens and run by the dialog's own event loop. Started after
    // choosePrinter it would come too late, because that call blocks.
    QTimer::singleShot(0, [&] {
        auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr) {
            shown = true;
            // The layout is copied while the dialog is still open, then rejecting it lets
            // choosePrinter return false.
            seen = dialog->printer()->pageLayout();
            dialog->reject();
        }
    });
    EXPECT_FALSE(device.choosePrinter(sample::letterLandscape()));
    // If no print dialog was found, seen is still a default layout and comparing it would mean
    // nothing, so the test stops here.
    ASSERT_TRUE(shown);
    EXPECT_EQ(seen.orientation(), QPageLayout::Landscape);
    EXPECT_EQ(seen.pageSize().id(), QPageSize::Letter);
    EXPECT_NEAR(seen.margins(QPageLayout::Millimeter).left(), 2.54, 0.01);
}

}  // namespace
