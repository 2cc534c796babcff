/*
 * Takes a report from setup to something a test can measure. A test places elements in the detail
 * band, then either collects the generated pages and draws single commands to an image, or prints
 * to a temporary PDF and rasterises its first page. Layout sizes are thousandths of a millimetre,
 * 25400 to the inch, and become pixels only when an image is made. A TempPdf must outlive the
 * reading of its file, because its destructor deletes it.
 */
#include "fixture.h"

#include "report/devices/printerdevice.h"
#include "report/draw/renderer.h"
#include "report/output/print.h"
#include "report/generator/pagegenerator.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>

#include <stdexcept>

// Gives an empty string past the last record, for an unknown field, and for a record shorter than
// the field list, where value() falls back to a default instead of failing.
QString fixture::ListPipeline::GetFieldAsString(const QString& fieldName) const
{
    if (Eof())
        return {};
    const qsizetype column = m_fields.indexOf(fieldName);
    return column < 0 ? QString() : m_records[m_at].value(column);
}

model::TppDataType fixture::ListPipeline::GetFieldDataType(const QString& fieldName) const
{
    return m_fields.contains(fieldName) ? model::dtString : model::dtNotKnown;
}

fixture::Report::Report()
{
    TppPrinterSetup* setup = report.PrinterSetup();
    setup->setmmMarginLeft(kMargin);
    setup->setmmMarginTop(kMargin);
    setup->setmmMarginRight(kMargin);
    setup->setmmMarginBottom(kMargin);
    detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(30000);
}

std::vector<std::unique_ptr<TppPage>> fixture::generate(TppReport& report)
{
    generator::TppPageGenerator generator(report);
    std::vector<std::unique_ptr<TppPage>> pages;
    while (auto page = generator.nextPage())
        pages.push_back(std::move(page));
    return pages;
}

QImage fixture::renderCommand(const TppDrawCommand& command, int paperWidth, int paperHeight, double dpi)
{
    QImage image(qRound(paperWidth * dpi / 25400), qRound(paperHeight * dpi / 25400), QImage::Format_RGB32);
    // The image must carry its resolution before the painter opens, because Qt sizes fonts given
    // in points by it.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    TppRenderContext context(painter, dpi, dpi);
    command.draw(context);
    return image;
}

bool fixture::darkAt(const QImage& image, QPointF point)
{
    // The conversion cuts off fractions, so (10.9, 3.2) is pixel (10, 3). Points outside the image
    // count as not dark.
    const QPoint p(int(point.x()), int(point.y()));
    if (!image.rect().contains(p))
        return false;
    return qGray(image.pixel(p)) < 128;
}

fixture::TempPdf::TempPdf()
    : m_path(QDir::temp().filePath(QStringLiteral("korvel-components-%1.pdf").arg(QUuid::createUuid().toString(QUuid::Id128))))
{
}

fixture::TempPdf::~TempPdf()
{
    QFile::remove(m_path);
}

void fixture::printTo(Device device, TppReport& report, const QString& pdf)
{
    if (device == Device::Pdf) {
        output::printToPdf(report, pdf);
        return;
    }
    generator::TppPageGenerator generator(report);
    devices::TppPrinterDevice printer;
    devices::TppPrinterDevice::applySetup(printer.printer(), generator.setup());
    printer.printer().setOutputFormat(QPrinter::PdfFormat);
    printer.printer().setOutputFileName(pdf);
    printer.setCalibration(devices::TppPrinterCalibration{});
    printer.print(generator);
}

const char* fixture::deviceName(Device device)
{
    return device == Device::Pdf ? "PdfDevice" : "PrinterDevice";
}

QImage fixture::rasterisePdf(const QString& pdf, int dpi)
{
    QTemporaryDir dir;
    const QString prefix = dir.filePath(QStringLiteral("page"));
    QProcess process;
    // With -singlefile the output is the prefix plus .png, without a page number, so the name to
    // load below is known.
    process.start(QStringLiteral("pdftoppm"), {QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
                                               QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                                               QStringLiteral("-png"), QStringLiteral("-singlefile"), pdf, prefix});
    // The wait also fails when the program cannot be started or runs longer than 60 seconds.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        throw std::runtime_error("pdftoppm failed: " + process.readAllStandardError().toStdString());
    QImage image(prefix + QStringLiteral(".png"));
    if (image.isNull())
        throw std::runtime_error("pdftoppm wrote no page");
    return image.convertToFormat(QImage::Format_RGB32);
}
