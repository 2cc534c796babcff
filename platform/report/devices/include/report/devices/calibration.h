// Printer calibration: printers that place a page a little off or a little
// too large are corrected by an offset and a scale of their own, kept per
// user and per printer, so that labels land on the labels of the sheet.
#pragma once

#include <QString>
#include <QTransform>

#include <optional>

namespace devices {

struct TppPrinterCalibration {
    // Moves the page right and down, in millimetres.
    double OffsetX = 0;
    double OffsetY = 0;
    // Scales the page from its top left corner, in per cent.
    double ScaleX = 100;
    double ScaleY = 100;

    bool IsIdentity() const { return OffsetX == 0 && OffsetY == 0 && ScaleX == 100 && ScaleY == 100; }
    // Whether every value is one a printer can need (offsets within 50 mm,
    // scales from 80 to 120 per cent).
    bool IsPlausible() const;
    // The correction in device units of the given resolution.
    QTransform Transform(double dotsPerInchX, double dotsPerInchY) const;

    bool operator==(const TppPrinterCalibration&) const = default;
};

// The saved calibration of the printer (by its system name), or nothing.
// The settings file is read with limits; a saved entry that cannot be used
// (not a number, off the paper, a file too large or holding other kinds of
// values) gives nothing, and `problem`, when given, says why.
std::optional<TppPrinterCalibration> loadCalibration(const QString& printerName, QString* problem = nullptr);
// Saves it for the printer; an identity calibration removes the entry.
void saveCalibration(const QString& printerName, const TppPrinterCalibration& calibration);

}  // namespace devices
