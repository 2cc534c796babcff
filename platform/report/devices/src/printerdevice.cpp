/*
 * Prints pages on a QPrinter that the device owns. Both print overloads turn their input into a
 * page stream for one shared routine, which renders it with the calibration as a correction. The
 * dialog variant lets the user choose the printer first, so the calibration is then looked up
 * under the chosen name.
 */
#include "report/devices/printerdevice.h"

#include "report/draw/errors.h"
#include "report/devices/pagestream.h"

#include <QPrintDialog>
#include <QPrinterInfo>

namespace devices {

TppPrinterDevice::TppPrinterDevice() : m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution)) {}

TppPrinterDevice::~TppPrinterDevice() = default;

void TppPrinterDevice::applySetup(QPrinter& printer, const TppPageSetup& setup)
{
    // "Default" leaves the system's default printer chosen.
    if (!setup.PrinterName.isEmpty() && setup.PrinterName != QLatin1String("Default")
        && QPrinterInfo::printerInfo(setup.PrinterName).printerName() == setup.PrinterName)
        printer.setPrinterName(setup.PrinterName);
    printer.setDocName(setup.DocumentName);
    printer.setPageLayout(devices::pageLayout(setup));
    // Set after the layout, which carries a mode of its own. Coordinates then start at the paper's
    // corner, not at the printable area.
    printer.setFullPage(true);
}

bool TppPrinterDevice::choosePrinter(const TppPageSetup& setup, QWidget* parent)
{
    applySetup(*m_printer, setup);
    QPrintDialog dialog(m_printer.get(), parent);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    return dialog.exec() == QDialog::Accepted;
}

TppPrinterCalibration TppPrinterDevice::calibration() const
{
    // A calibration held by the device wins over the one loaded by printer name.
    if (m_calibration)
        return *m_calibration;
    return devices::loadCalibration(m_printer->printerName()).value_or(TppPrinterCalibration{});
}

int TppPrinterDevice::printPages(const std::function<const TppPage*()>& next)
{
    try {
        const QTransform correction =
            calibration().Transform(m_printer->logicalDpiX(), m_printer->logicalDpiY());
        return devices::renderPages(*m_printer, next, correction);
    } catch (const draw::Cancelled&) {
        // Passed on unchanged, so a cancelled job is not reported as a printer failure.
        throw;
    } catch (const draw::DeviceError&) {
        throw draw::DeviceError("Cannot print on \"" + m_printer->printerName().toStdString() + "\"");
    }
}

int TppPrinterDevice::print(TppPageSource& source)
{
    return printPages(devices::streamOf(source));
}

int TppPrinterDevice::print(const TppPageList& pages)
{
    return printPages(devices::pagesOf(pages));
}

int TppPrinterDevice::printWithDialog(TppPageSource& source, QWidget* parent)
{
    // A dismissed dialog gives 0 before any page is requested.
    if (!choosePrinter(source.setup(), parent))
        return 0;
    return print(source);
}

}  // namespace devices
