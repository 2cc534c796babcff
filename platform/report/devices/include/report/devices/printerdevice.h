// Prints pages on a printer chosen in the system's print dialog, set up with
// the report's paper, orientation and margins, drawn at the printer's
// resolution.
#pragma once

#include "report/devices/calibration.h"
#include "report/draw/page.h"

#include <QPrinter>

class QWidget;

namespace devices {

class TppPrinterDevice {
public:
    TppPrinterDevice();
    ~TppPrinterDevice();

    QPrinter& printer() { return *m_printer; }

    // Sets the printer's paper, orientation, margins and document name from
    // the setup; the painter's origin is the paper's corner.
    static void applySetup(QPrinter& printer, const TppPageSetup& setup);

    // Shows the print dialog over `parent` with the setup applied; false when
    // the user cancels.
    bool choosePrinter(const TppPageSetup& setup, QWidget* parent = nullptr);

    // Prints to the printer as it is set up (after choosePrinter, or for a
    // printer set up in code). Streams the source; answers the number of
    // pages, throws draw::DeviceError when the printer cannot be opened.
    int print(TppPageSource& source);
    int print(const TppPageList& pages);

    // The correction printing applies: the one set here, else the one saved
    // for the chosen printer, else none.
    void setCalibration(std::optional<TppPrinterCalibration> calibration) { m_calibration = calibration; }
    TppPrinterCalibration calibration() const;

    // The dialog, then the pages; 0 pages when the user cancels.
    int printWithDialog(TppPageSource& source, QWidget* parent = nullptr);

private:
    int printPages(const std::function<const TppPage*()>& next);

    std::unique_ptr<QPrinter> m_printer;
    std::optional<TppPrinterCalibration> m_calibration;
};

}  // namespace devices
