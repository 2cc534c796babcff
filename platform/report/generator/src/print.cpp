/*
 * Takes a report to its output: a PDF file, a printer or a preview window. A TppPageGenerator
 * makes the pages and a device, page list or window pulls them, with a TppProgressSource in
 * between where printing or PDF writing shows progress. A generator goes through the report once,
 * so the clip check needs a run of its own before the real one. Each run clears the report's clip
 * log as it starts, so the log must be read before the next run. For the screen, print() shows
 * clipped texts as a notice instead of asking first.
 */
#include "report/generator/print.h"

#include "report/devices/errors.h"
#include "report/devices/pdfdevice.h"
#include "report/devices/previewwindow.h"
#include "report/devices/printerdevice.h"
#include "report/generator/pagegenerator.h"
#include "report/model/autosearch.h"
#include "report/model/report.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>

namespace {

// Built at first use, so a question can be set even while other static objects are being
// initialised. While it is empty, the message box asks.
report::ClipQuestion& clipQuestion()
{
    static report::ClipQuestion question;
    return question;
}

bool askWithMessageBox(const QString& warning, QWidget* parent)
{
    // No is the default button, and anything but Yes counts as a refusal.
    return QMessageBox::warning(parent, QObject::tr("Clipped Texts"),
                                QObject::tr("%1. Print all the same?").arg(warning),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

}  // namespace

void report::setClipQuestion(ClipQuestion question) { clipQuestion() = std::move(question); }

bool report::confirmClippedTexts(TppReport& report, QWidget* parent)
{
    if (report.LabelStock().isEmpty())
        return true;
    {
        TppPageGenerator generator(report);
        // The pages are dropped: this run is made only for the clip log it fills. The block ends
        // the generator before the question opens.
        while (generator.nextPage()) {
        }
    }
    if (report.ClipLog().count() == 0)
        return true;
    const QString warning = ClipWarning(report.ClipLog());
    return clipQuestion() ? clipQuestion()(warning, parent) : askWithMessageBox(warning, parent);
}

void report::showClipNotice(TppPreviewWindow& window, const TppReport& report)
{
    const TppClipLog& log = report.ClipLog();
    // Page 0 goes with an empty log, on which first() must not be called.
    window.setNotice(ClipWarning(log), log.count() > 0 ? log.kept().first().PageNo : 0);
}

TppPageList report::generatePages(TppReport& report)
{
    TppPageGenerator generator(report);
    return TppPageList::collect(generator);
}

int report::printToPdf(TppReport& report, const QString& fileName)
{
    TppPageGenerator generator(report);
    return TppPdfDevice(fileName).print(generator);
}

int report::printToPdf(TppReport& report, const QString& fileName, const TppProgress& progress)
{
    TppPageGenerator generator(report);
    TppProgressSource source(generator, progress);
    return TppPdfDevice(fileName).print(source);
}

int report::printToPrinter(TppReport& report, QWidget* parent)
{
    if (!confirmClippedTexts(report, parent))
        return 0;
    TppPageGenerator generator(report);
    TppPrinterDevice printer;
    // setup() only reads the printer settings, so this generator lays out no page before a printer
    // is chosen.
    if (!printer.choosePrinter(generator.setup(), parent))
        return 0;
    // pageCount() is 0 until a counting pass or the last page sets it. The lambda holds a
    // reference, so the generator must outlive the source.
    TppProgressSource source(generator, progressDialog(parent, QObject::tr("Printing"),
                                                       [&generator] { return generator.pageCount(); }));
    try {
        return printer.print(source);
    } catch (const Cancelled&) {
        // The printer already has the pages sent so far; the rest is dropped.
        return source.pagesDone();
    }
}

// A file name loses its folder and last suffix only, so stock.labels.rtm gives stock.labels. A
// name of blanks counts as none and gives way to the document name.
QString report::ReportTitle(const TppReport& report)
{
    const TppTemplate* stored = report.Template();
    QString name;
    if (stored->SaveTo() == ppm::stDatabase)
        name = stored->DatabaseSettings()->Name();
    else if (!stored->FileName().isEmpty())
        name = QFileInfo(stored->FileName()).completeBaseName();
    name = name.trimmed();
    return name.isEmpty() ? report.PrinterSetup()->DocumentName() : name;
}

TppPreviewWindow* report::createPreview(TppReport& report, QWidget* parent)
{
    // The pages first: a run the user cancels opens no window.
    TppPageList pages = generatePages(report);
    // The window is returned without being shown, and closing it deletes it.
    auto* window = new TppPreviewWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowFlag(Qt::Window);
    window->setWindowTitle(ReportTitle(report));
    window->setLabelStock(report.LabelStock());
    window->setPages(std::move(pages));
    showClipNotice(*window, report);
    return window;
}

void report::print(TppReport& report, QWidget* parent, const QString& pdfFileName)
{
    // One question for the whole call: Cancel prints nothing.
    const TppAutoSearchAnswer answer(report);
    if (!answer.Accepted())
        return;
    const QString device = report.DeviceType().trimmed();
    if (device.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0) {
        auto* window = new TppPreviewWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::Window);
        window->setWindowTitle(ReportTitle(report));
        window->setLabelStock(report.LabelStock());
        window->setWindowModality(Qt::ApplicationModal);
        QPointer<TppPreviewWindow> alive(window);
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        if (window->generate(std::make_unique<TppPageGenerator>(report)))
            showClipNotice(*window, report);
        // A window destroyed during generation has already sent its quit(), and a quit() before
        // exec() is lost, so the loop would never end.
        if (alive)
            loop.exec();
    } else if (device.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        printToPrinter(report, parent);
    } else if (device.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        // Tested before the clip check, which may lay out the whole report.
        if (pdfFileName.isEmpty())
            throw DeviceError("No PDF file name given for the report");
        if (!confirmClippedTexts(report, parent))
            return;
        try {
            printToPdf(report, pdfFileName,
                       progressDialog(parent, QObject::tr("Writing PDF")));
        } catch (const Cancelled&) {
            // Nothing was written.
        }
    } else {
        throw DeviceError("Unknown device type \"" + device.toStdString() + "\"");
    }
}
