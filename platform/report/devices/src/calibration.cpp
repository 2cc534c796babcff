/*
 * Turns a printer's offsets and scales into a painter transform and keeps them in a per-user INI
 * file, one group for each printer name. Loading and saving share the group and key names, so a
 * renamed key has to change in both. An identity correction is stored as no group at all, and
 * loading then answers nothing, as it does for values out of range.
 */
#include "report/devices/calibration.h"

#include <QSettings>

#include <cmath>

namespace {

QSettings settings()
{
    // $XDG_CONFIG_HOME/korvel/printers.ini
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvel"), QStringLiteral("printers"));
}

// The percent-encoding keeps a name such as "a/b" on one group level, as "a%2Fb".
QString group(const QString& printerName)
{
    // Printer names may hold characters QSettings reads as separators.
    return QStringLiteral("calibration/") + QString::fromLatin1(printerName.toUtf8().toPercentEncoding());
}

}  // namespace

// Both ends of a range pass: an offset of 50 mm is accepted, 50.01 is not.
bool TppPrinterCalibration::IsPlausible() const
{
    auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return within(OffsetX, -50, 50) && within(OffsetY, -50, 50) && within(ScaleX, 80, 120) && within(ScaleY, 80, 120);
}

// A point is scaled about the origin first and then shifted, so the offset itself is not scaled.
// At 600 dots per inch, with an OffsetX of 2.54 mm and a ScaleX of 101, x = 1000 becomes 1010 + 60
// = 1070.
QTransform TppPrinterCalibration::Transform(double dotsPerInchX, double dotsPerInchY) const
{
    QTransform t;
    t.translate(OffsetX / 25.4 * dotsPerInchX, OffsetY / 25.4 * dotsPerInchY);
    t.scale(ScaleX / 100.0, ScaleY / 100.0);
    return t;
}

std::optional<TppPrinterCalibration> report::loadCalibration(const QString& printerName)
{
    QSettings s = settings();
    s.beginGroup(group(printerName));
    // OffsetX decides whether a record exists; a missing scale alone counts as 100.
    if (!s.contains(QStringLiteral("OffsetX")))
        return std::nullopt;
    TppPrinterCalibration c;
    c.OffsetX = s.value(QStringLiteral("OffsetX")).toDouble();
    c.OffsetY = s.value(QStringLiteral("OffsetY")).toDouble();
    c.ScaleX = s.value(QStringLiteral("ScaleX"), 100).toDouble();
    c.ScaleY = s.value(QStringLiteral("ScaleY"), 100).toDouble();
    // A hand-edited file must not throw a page off the paper.
    if (!c.IsPlausible())
        return std::nullopt;
    return c;
}

void report::saveCalibration(const QString& printerName, const TppPrinterCalibration& c)
{
    QSettings s = settings();
    if (c.IsIdentity()) {
        s.remove(group(printerName));
        return;
    }
    s.beginGroup(group(printerName));
    s.setValue(QStringLiteral("OffsetX"), c.OffsetX);
    s.setValue(QStringLiteral("OffsetY"), c.OffsetY);
    s.setValue(QStringLiteral("ScaleX"), c.ScaleX);
    s.setValue(QStringLiteral("ScaleY"), c.ScaleY);
}
