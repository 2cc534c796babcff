/*
 * Prints sample pages to PDF files and reads the words back to see where a correction moves them,
 * then checks how corrections are stored per printer and edited in a dialog. A correction is an x
 * and y offset in millimetres followed by an x and y scale in percent. The printing tests measure
 * shifts in PDF points. The tests that save or load first point the user-scope INI path of
 * QSettings at a temporary folder, because that path is shared by the whole process.
 */
#include "report/devices/calibration.h"
#include "report/devices/pdfdevice.h"
#include "report/devices/printerdevice.h"

#include "pdftext.h"
#include "samplepages.h"

#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Both values are in PDF points, 72 to the inch, so the tests turn millimetres into points with 72
// / 25.4.
struct Placed {
    double left;
    double top;
};

// Where the title of page 1 lands when printed through the printer's path
// (the printer writing a file) with the given correction.
Placed titleThroughPrinter(const QString& out, const devices::TppPrinterCalibration& calibration)
{
    // The setup, output file and calibration are all in place before print() runs, since the pages
    // are drawn during that call.
    devices::TppPrinterDevice device;
    devices::TppPrinterDevice::applySetup(device.printer(), sample::letterLandscape());
    device.printer().setOutputFormat(QPrinter::PdfFormat);
    device.printer().setOutputFileName(out);
    device.setCalibration(calibration);
    EXPECT_EQ(device.print(sample::pages(1)), 1);
    const auto words = pdftest::words(out);
    // The result points into words, so the list has to live until the coordinates have been copied
    // out below.
    const pdftest::Word* title = pdftest::find(words, 1, "Contacts");
    if (title == nullptr) {
        // The ASSERT macros cannot be used in a function that returns a value, so the failure is
        // recorded here and zeros go back to the caller.
        ADD_FAILURE() << "no title in " << out.toStdString();
        return {};
    }
    return {title->box.left(), title->box.top()};
}

TEST(Calibration, ThePrinterDeviceMovesAndScalesEveryPage)
{
    QTemporaryDir dir;
    const Placed plain = titleThroughPrinter(dir.filePath("plain.pdf"), {});
    // Anchors the baseline to the layout position. The checks below compare against plain, so an
    // error shared by all the prints would otherwise go unnoticed.
    EXPECT_NEAR(plain.left, pdftest::points(sample::kTitleLeft), 1.0);

    // The two offsets differ in size and sign, so swapped axes or a lost sign would show. 5 mm is
    // about 14.17 points to the right, and -2 mm about 5.67 points up.
    const Placed moved = titleThroughPrinter(dir.filePath("moved.pdf"), {5, -2, 100, 100});
    EXPECT_NEAR(moved.left - plain.left, 5 * 72 / 25.4, 0.3);
    EXPECT_NEAR(moved.top - plain.top, -2 * 72 / 25.4, 0.3);

    // With no offset, scaling works from the top left corner of the page: the title's distance
    // from the left grows by a tenth and its distance from the top shrinks by a twentieth.
    const Placed scaled = titleThroughPrinter(dir.filePath("scaled.pdf"), {0, 0, 110, 95});
    EXPECT_NEAR(scaled.left, plain.left * 1.10, 0.5);
    EXPECT_NEAR(scaled.top, plain.top * 0.95, 0.5);
}

// Prints the same page with an untouched PDF device and with one given 3 mm and 4 mm offsets. The
// first must match the layout, which shows that the correction has to be set on the device.
TEST(Calibration, APdfIsUncorrectedUnlessACalibrationIsChosenForIt)
{
    QTemporaryDir dir;
    const QString plainFile = dir.filePath("plain.pdf");
    devices::TppPdfDevice(plainFile).print(sample::pages(1));
    const auto plainWords = pdftest::words(plainFile);
    const pdftest::Word* plain = pdftest::find(plainWords, 1, "Contacts");
    ASSERT_NE(plain, nullptr);
    EXPECT_NEAR(plain->box.left(), pdftest::points(sample::kTitleLeft), 1.0);

    const QString chosenFile = dir.filePath("chosen.pdf");
    devices::TppPdfDevice chosen(chosenFile);
    chosen.setCalibration({3, 4, 100, 100});
    chosen.print(sample::pages(1));
    const auto words = pdftest::words(chosenFile);
    const pdftest::Word* moved = pdftest::find(words, 1, "Contacts");
    ASSERT_NE(moved, nullptr);
    EXPECT_NEAR(moved->box.left() - plain->box.left(), 3 * 72 / 25.4, 0.3);
    EXPECT_NEAR(moved->box.top() - plain->box.top(), 4 * 72 / 25.4, 0.3);
}

TEST(Calibration, IsKeptPerUserAndPerPrinter)
{
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    const devices::TppPrinterCalibration laser{1.5, -0.75, 99.5, 100.25};
    // In QSettings keys a slash separates groups, and in an INI file brackets mark sections, so
    // this name checks that such characters survive saving and loading.
    devices::saveCalibration(QStringLiteral("Office/Laser [2]"), laser);
    devices::saveCalibration(QStringLiteral("Inkjet"), {0.5, 0, 100, 100});
    EXPECT_EQ(devices::loadCalibration(QStringLiteral("Office/Laser [2]")), laser);
    EXPECT_EQ(devices::loadCalibration(QStringLiteral("Inkjet"))->OffsetX, 0.5);
    EXPECT_FALSE(devices::loadCalibration(QStringLiteral("Other")));

    // Back to no correction: the entry goes.
    devices::saveCalibration(QStringLiteral("Inkjet"), {});
    EXPECT_FALSE(devices::loadCalibration(QStringLiteral("Inkjet")));

    // A hand-edited value that would throw the page off the sheet is not used.
    {
        // The braces end the QSettings object before the load below; its destructor writes pending
        // changes to the file.
        QSettings s(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvel"), QStringLiteral("printers"));
        // The offset is in millimetres, so 400 is more than the 279.4 mm long side of a Letter
        // sheet.
        s.setValue(QStringLiteral("calibration/Laser/OffsetX"), 400);
    }
    EXPECT_FALSE(devices::loadCalibration(QStringLiteral("Laser")));
}

// A settings file edited by hand or by someone else is read with limits,
// and what cannot be used says why.
TEST(Calibration, AFileOfOtherHandsIsReadWithLimits)
{
    // Each text is a whole settings file. In "scale not a number" the offset is valid and the
    // scale has a letter O among its digits, so one bad value makes the whole calibration
    // unusable. In "too large" the first two lines would be readable by themselves; the 71,680
    // semicolons after them are what gets the file refused.
    const struct {
        const char* name;
        QByteArray text;
        const char* problem;   // the start of the message; "" for a calibration read
    } cases[] = {
        {"numbers", "[calibration]\nLaser\\OffsetX=1.5\nLaser\\OffsetY=-2\n", ""},
        {"not a number", "[calibration]\nLaser\\OffsetX=abc\n", "OffsetX of printer \"Laser\" in "},
        {"scale not a number", "[calibration]\nLaser\\OffsetX=1\nLaser\\ScaleY=1O0\n", "ScaleY of printer \"Laser\" in "},
        {"string list of 2^31 entries", "[calibration]\nLaser\\OffsetX=@Variant(\\0\\0\\0\\v\\x7f\\xff\\xff\\xff)\n", ""},
        {"too large", "[calibration]\nLaser\\OffsetX=1\n" + QByteArray(70 * 1024, ';'), ""},
        {"off the paper", "[calibration]\nLaser\\OffsetX=400\n", "The calibration of printer \"Laser\" in "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case keeps the file of one case from being read by the next.
        QTemporaryDir config;
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
        // QFile::open does not create missing folders, so the folder comes first. The organisation
        // name becomes the folder and the application name the file, as QSettings lays them out.
        QDir().mkpath(config.filePath(QStringLiteral("korvel")));
        QFile ini(config.filePath(QStringLiteral("korvel/printers.ini")));
        ASSERT_TRUE(ini.open(QIODevice::WriteOnly));
        ini.write(c.text);
        // Closing flushes the text to disk, so the load below sees the complete file.
        ini.close();
        QString problem;
        const auto read = devices::loadCalibration(QStringLiteral("Laser"), &problem);
        if (std::string(c.name) == "numbers") {
            // The file gives offsets only; the scales left out are read as 100 percent.
            EXPECT_EQ(read, (devices::TppPrinterCalibration{1.5, -2, 100, 100}));
            EXPECT_EQ(problem, QString());
            continue;
        }
        EXPECT_FALSE(read);
        // Where the table gives no start for the message, the refusal must still name the settings
        // file, so that the user knows where to look.
        if (*c.problem)
            EXPECT_TRUE(problem.startsWith(QString::fromUtf8(c.problem))) << problem.toStdString();
        else
            EXPECT_TRUE(problem.contains(QStringLiteral("printers.ini"))) << problem.toStdString();
    }
}

}  // namespace

#include "report/devices/calibrationdialog.h"

#include <QPrinter>

namespace {

// Choosing a printer loads its saved values into the dialog, or no correction if it has none.
// accept() saves the values shown under the printer chosen last, here "Inkjet", and must leave
// those of "Laser" alone.
TEST(CalibrationDialog, ShowsThePrintersSavedValuesAndOkSavesTheNewOnes)
{
    QTemporaryDir config;
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, config.path());
    devices::saveCalibration(QStringLiteral("Laser"), {1, 2, 101, 99});

    devices::TppCalibrationDialog dialog;
    dialog.setPrinterName(QStringLiteral("Laser"));
    EXPECT_EQ(dialog.calibration(), (devices::TppPrinterCalibration{1, 2, 101, 99}));
    dialog.setPrinterName(QStringLiteral("Inkjet"));
    EXPECT_TRUE(dialog.calibration().IsIdentity());

    dialog.setCalibration({-1.25, 0.5, 100, 100.5});
    dialog.accept();
    EXPECT_EQ(devices::loadCalibration(QStringLiteral("Inkjet")), (devices::TppPrinterCalibration{-1.25, 0.5, 100, 100.5}));
    EXPECT_EQ(devices::loadCalibration(QStringLiteral("Laser")), (devices::TppPrinterCalibration{1, 2, 101, 99}));
}

TEST(CalibrationDialog, PrintsCrossesAtTheLabelCornersOfTheStockMovedByTheValues)
{
    QTemporaryDir dir;
    devices::TppCalibrationDialog dialog;
    dialog.setStockName(QStringLiteral("Avery 5160"));
    // Reading the name back proves the stock was taken; otherwise the positions below would be
    // checked against the labels of another stock.
    ASSERT_EQ(dialog.stockName(), QStringLiteral("Avery 5160"));
    dialog.setCalibration({2, 1, 100, 100});
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("calibration.pdf"));
    ASSERT_TRUE(dialog.printCalibrationPage(printer));

    EXPECT_EQ(pdftest::pageCount(printer.outputFileName()), 1);
    // 612 points is 8.5 inches, the width of an upright Letter sheet.
    EXPECT_NEAR(pdftest::pageSize(printer.outputFileName()).width(), 612, 1);
    const auto words = pdftest::words(printer.outputFileName());
    // The caption sits 2 mm inside the first label, which starts 5/32 inch
    // from the left and half an inch from the top; the correction adds 2, 1 mm.
    const pdftest::Word* caption = pdftest::find(words, 1, "Calibration:");
    ASSERT_NE(caption, nullptr);
    // 5/32 inch is 3.96875 mm, so the caption is expected 7.96875 mm or about 22.6 points from the
    // left. From the top it is 15.7 mm or about 44.5 points, with more tolerance.
    EXPECT_NEAR(caption->box.left(), (3.96875 + 2 + 2) * 72 / 25.4, 0.6);
    EXPECT_NEAR(caption->box.top(), (12.7 + 2 + 1) * 72 / 25.4, 1.5);
    // The ruler is numbered every centimetre.
    EXPECT_NE(pdftest::find(words, 1, "200"), nullptr);

    // An unknown stock has no label corners to draw, so printing must report failure through its
    // return value.
    dialog.setStockName(QStringLiteral("No Such 1"));
    EXPECT_FALSE(dialog.printCalibrationPage(printer));
}

}  // namespace
