#include "report/devices/pdfdevice.h"

#include "report/draw/errors.h"
#include "report/devices/pagestream.h"

#include <QDir>
#include <QSaveFile>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace devices {

namespace {

// Fine enough that rounding never shows; PDF coordinates are real numbers.
constexpr int kPdfResolution = 1200;

}  // namespace

TppPdfDevice::TppPdfDevice(QString fileName) : m_fileName(std::move(fileName)) {}

int TppPdfDevice::printPages(const TppPageSetup& setup, const std::function<const TppPage*()>& next)
{
    const QFileInfo info(m_fileName);
    if (m_fileName.isEmpty() || !info.absoluteDir().exists())
        throw draw::DeviceError("Cannot write the PDF file \"" + m_fileName.toStdString() + "\": no such folder");

    // Written beside the target and put in its place only when complete, so
    // that a failed print leaves no half-written document and no lost one.
    const std::string cannotWrite = "Cannot write the PDF file \"" + m_fileName.toStdString() + "\"";
    // A device, a pipe or a folder of that name is never replaced by the file.
    if (info.exists() && !info.isFile())
        throw draw::DeviceError(cannotWrite + ": it is not a regular file");
    QSaveFile file(m_fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw draw::DeviceError(cannotWrite + ": " + file.errorString().toStdString());

    int pages = 0;
    try {
        QPdfWriter writer(&file);
        writer.setResolution(kPdfResolution);
        writer.setCreator(QStringLiteral("Korvel Reporter"));
        writer.setTitle(m_title.isEmpty() ? setup.DocumentName : m_title);
        pages = devices::renderPages(writer, next, m_calibration.Transform(kPdfResolution, kPdfResolution));
        if (pages == 0) {
            // A PDF needs a page: an empty report gives one blank sheet.
            writer.setPageLayout(devices::pageLayout(setup));
            QPainter painter;
            if (!painter.begin(&writer))
                throw draw::DeviceError(cannotWrite);
        }
    } catch (const draw::Cancelled&) {
        file.cancelWriting();
        throw;
    } catch (const draw::DeviceError&) {
        file.cancelWriting();
        throw draw::DeviceError(cannotWrite);
    } catch (...) {
        file.cancelWriting();
        throw;
    }
    if (!file.commit())
        throw draw::DeviceError(cannotWrite + ": " + file.errorString().toStdString());
    return pages;
}

int TppPdfDevice::print(TppPageSource& source)
{
    return printPages(source.setup(), devices::streamOf(source));
}

int TppPdfDevice::print(const TppPageList& pages)
{
    return printPages(pages.setup(), devices::pagesOf(pages));
}

}  // namespace devices
