/*
 * Takes a report to the screen, a printer or a PDF file. Each route makes its pages with a page
 * generator over the report and hands them to a device, through a progress wrapper where the user
 * can cancel. The generator also keeps the records behind each page, from which the printed-pages
 * result is filled after the device is done. Label reports get a trial run first, because the clip
 * log is known only once pages have been made.
 */
#include "report/output/print.h"

#include "report/draw/errors.h"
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

#include <algorithm>

namespace {

// A static inside the function exists from its first use, so the question can be set even while
// other static objects are being initialized.
output::ClipQuestion& clipQuestion()
{
    static output::ClipQuestion question;
    return question;
}

bool askWithMessageBox(const QString& warning, QWidget* parent)
{
    // No is the default button, so a hasty Enter prints nothing.
    return QMessageBox::warning(parent, QObject::tr("Clipped Texts"),
                                QObject::tr("%1. Print all the same?").arg(warning),
                                QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
           == QMessageBox::Yes;
}

}  // namespace

// Setting an empty function brings the message box back.
void output::setClipQuestion(ClipQuestion question) { clipQuestion() = std::move(question); }

bool output::confirmClippedTexts(TppReport& report, QWidget* parent)
{
    if (report.LabelStock().isEmpty())
        return true;
    {
        // The pages are thrown away; the run is made for the clip log it leaves in the report. The
        // block ends the generator before the question is asked and before the caller starts its
        // own run.
        generator::TppPageGenerator generator(report);
        while (generator.nextPage()) {
        }
    }
    if (report.ClipLog().count() == 0)
        return true;
    const QString warning = model::ClipWarning(report.ClipLog());
    return clipQuestion() ? clipQuestion()(warning, parent) : askWithMessageBox(warning, parent);
}

void output::showClipNotice(devices::TppPreviewWindow& window, const TppReport& report)
{
    const TppClipLog& log = report.ClipLog();
    // The kept list may be empty, where first() would be undefined, so the count is tested;
    // without clipped texts the warning is empty and the page 0.
    window.setNotice(model::ClipWarning(log), log.count() > 0 ? log.kept().first().PageNo : 0);
}

TppPageList output::generatePages(TppReport& report)
{
    generator::TppPageGenerator generator(report);
    return TppPageList::collect(generator);
}

int output::printToPdf(TppReport& report, const QString& fileName)
{
    generator::TppPageGenerator generator(report);
    return devices::TppPdfDevice(fileName).print(generator);
}

namespace {

// The first `pages` pages of what the generator handed out.
void keepPrinted(devices::PrintedPages* printed, const generator::TppPageGenerator& generator, int pages)
{
    if (printed == nullptr)
        return;
    printed->Table = generator.recordTable();
    printed->DocumentName = generator.setup().DocumentName;
    const std::vector<QList<qint64>>& all = generator.printedRecords();
    // The clamp keeps the end iterator within the list: with 3 pages recorded, a count of 5 copies
    // 3 and a count of -1 copies none.
    printed->Pages.assign(all.begin(), all.begin() + std::clamp<std::ptrdiff_t>(pages, 0, std::ptrdiff_t(all.size())));
}

}  // namespace

int output::printToPdf(TppReport& report, const QString& fileName, const devices::TppProgress& progress, devices::PrintedPages* printed)
{
    // Emptied before anything can throw, so the caller never sees the result of an earlier call.
    if (printed != nullptr)
        *printed = {};
    generator::TppPageGenerator generator(report);
    devices::TppProgressSource source(generator, progress);
    // Only a file written and closed has pages: a cancelled or failed one
    // leaves none.
    const int pages = devices::TppPdfDevice(fileName).print(source);
    // Reads from the generator itself, since the progress source only wraps it; a throw from the
    // device skips this and leaves the result empty.
    keepPrinted(printed, generator, pages);
    return pages;
}

int output::printToPrinter(TppReport& report, QWidget* parent, devices::PrintedPages* printed)
{
    if (printed != nullptr)
        *printed = {};
    // The check comes before the printer dialog, so a refusal there spares the user the choice of
    // a printer.
    if (!confirmClippedTexts(report, parent))
        return 0;
    // Made before the dialog, which needs its setup. It must also outlive the progress source,
    // whose page-count function holds a reference to it.
    generator::TppPageGenerator generator(report);
    devices::TppPrinterDevice printer;
    if (!printer.choosePrinter(generator.setup(), parent))
        return 0;
    devices::TppProgressSource source(generator, devices::progressDialog(parent, QObject::tr("Printing"),
                                                       [&generator] { return generator.pageCount(); }));
    // Filled even when the caller passed no result, because the handler below is told of the pages
    // as well.
    devices::PrintedPages done;
    int pages = 0;
    try {
        pages = printer.print(source);
        keepPrinted(&done, generator, pages);
    } catch (const draw::Cancelled&) {
        // The printer already has the pages drawn so far; the page whose
        // progress cancelled was made but never drawn, and the rest is
        // dropped.
        keepPrinted(&done, generator, source.pagesDone() - 1);
        pages = source.pagesDone();
    }
    if (printed != nullptr)
        *printed = done;
    devices::notifyPrinted(done, parent);
    return pages;
}

QString output::ReportTitle(const TppReport& report)
{
    // Used without a null check: the report must have a template.
    const TppTemplate* stored = report.Template();
    QString name;
    if (stored->SaveTo() == model::stDatabase)
        name = stored->DatabaseSettings()->Name();
    else if (!stored->FileName().isEmpty())
        name = QFileInfo(stored->FileName()).completeBaseName();
    // A name of nothing but spaces counts as none and falls back to the document name.
    name = name.trimmed();
    return name.isEmpty() ? report.PrinterSetup()->DocumentName() : name;
}

devices::TppPreviewWindow* output::createPreview(TppReport& report, QWidget* parent)
{
    // The pages first: a run the user cancels opens no window.
    TppPageList pages = generatePages(report);
    auto* window = new devices::TppPreviewWindow(parent);
    window->setAttribute(Qt::WA_DeleteOnClose);
    // With a parent, the widget would otherwise be embedded in it; this flag makes it a window of
    // its own.
    window->setWindowFlag(Qt::Window);
    window->setWindowTitle(ReportTitle(report));
    window->setLabelStock(report.LabelStock());
    window->setPages(std::move(pages));
    // Reads the clip log left by the generatePages() run above, so it must come after it.
    showClipNotice(*window, report);
    return window;
}

void output::print(TppReport& report, QWidget* parent, const QString& pdfFileName, devices::PrintedPages* printed)
{
    if (printed != nullptr)
        *printed = {};
    // One question for the whole call: Cancel prints nothing.
    const TppAutoSearchAnswer answer(report);
    if (!answer.Accepted())
        return;
    // Spaces around the type and its case do not matter: " pdf " is taken as "PDF".
    const QString device = report.DeviceType().trimmed();
    if (device.compare(QLatin1String("Screen"), Qt::CaseInsensitive) == 0) {
        auto* window = new devices::TppPreviewWindow(parent);
        window->setAttribute(Qt::WA_DeleteOnClose);
        window->setWindowFlag(Qt::Window);
        window->setWindowTitle(ReportTitle(report));
        window->setLabelStock(report.LabelStock());
        // Set before show(), as a change of modality has no effect on a window already visible.
        window->setWindowModality(Qt::ApplicationModal);
        // The window deletes itself on close, which can happen while pages are still being made;
        // this pointer then turns null, where the plain one would dangle.
        QPointer<devices::TppPreviewWindow> alive(window);
        QEventLoop loop;
        QObject::connect(window, &QObject::destroyed, &loop, &QEventLoop::quit);
        window->show();
        try {
            // The window is touched again only when generate() reports success.
            if (window->generate(std::make_unique<generator::TppPageGenerator>(report)))
                showClipNotice(*window, report);
        } catch (...) {
            // A report that failed on its way (a query cancelled) shows no
            // pages as if they were the report: the error is told instead.
            delete alive.data();
            throw;
        }
        // A quit() sent before exec() is lost, so waiting on a window already destroyed would
        // never end.
        if (alive)
            loop.exec();
    } else if (device.compare(QLatin1String("Printer"), Qt::CaseInsensitive) == 0) {
        printToPrinter(report, parent, printed);
    } else if (device.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0) {
        if (pdfFileName.isEmpty())
            throw draw::DeviceError("No PDF file name given for the report");
        if (!confirmClippedTexts(report, parent))
            return;
        try {
            // Copied to the caller and announced only after the file is complete; cancelling jumps
            // past both.
            devices::PrintedPages done;
            printToPdf(report, pdfFileName, devices::progressDialog(parent, QObject::tr("Writing PDF")), &done);
            if (printed != nullptr)
                *printed = done;
            devices::notifyPrinted(done, parent);
        } catch (const draw::Cancelled&) {
            // Nothing was written.
        }
    } else {
        throw draw::DeviceError("Unknown device type \"" + device.toStdString() + "\"");
    }
}
