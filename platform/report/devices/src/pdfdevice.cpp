#include "report/devices/pdfdevice.h"

#include "report/devices/errors.h"
#include "report/devices/pagestream.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>

namespace {

// Fine enough that rounding never shows; PDF coordinates are real numbers.
constexpr int kPdfResolution = 1200;

}  // namespace

TppPdfDevice::TppPdfDevice(QString fileName) : m_fileName(std::move(fileName)) {}

int TppPdfDevice::printPages(const TppPageSetup& setup, const std::function<const TppPage*()>& next)
{
    const QFileInfo info(m_fileName);
    if (m_fileName.isEmpty() || !info.absoluteDir().exists())
        throw report::DeviceError("Cannot write the PDF file \"" + m_fileName.toStdString() + "\": no such folder");

    QPdfWriter writer(m_fileName);
    writer.setResolution(kPdfResolution);
    writer.setCreator(QStringLiteral("Korvel Reporter"));
    writer.setTitle(m_title.isEmpty() ? setup.DocumentName : m_title);

    int pages = 0;
    try {
        pages = report::renderPages(writer, next);
        if (pages == 0) {
            // A PDF needs a page: an empty report gives one blank sheet.
            writer.setPageLayout(report::pageLayout(setup));
            QPainter painter;
            if (!painter.begin(&writer))
                throw report::DeviceError("");
        }
    } catch (const report::DeviceError&) {
        throw report::DeviceError("Cannot write the PDF file \"" + m_fileName.toStdString() + "\"");
    }
    return pages;
}

int TppPdfDevice::print(TppPageSource& source)
{
    return printPages(source.setup(), report::streamOf(source));
}

int TppPdfDevice::print(const TppPageList& pages)
{
    return printPages(pages.setup(), report::pagesOf(pages));
}
