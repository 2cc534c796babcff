/*
 * Keeps one set of print corrections for each printer in an INI file of the user, and turns such a
 * set into the transform that pages are drawn through. Loading checks the file as a whole, then
 * parses the numbers, then tests the set against plausible ranges; the first failure gives no
 * calibration and tells the reason if the caller passed a string for it. Saving a set that
 * corrects nothing removes the printer's group, so such a printer looks to the loader like one
 * never calibrated.
 */
#include "report/devices/calibration.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>

#include <cmath>

namespace devices {

namespace {

// QSettings can be neither copied nor moved, so the returned temporary is built directly in the
// caller's variable; a named local could not be returned here.
QSettings settings()
{
    // $XDG_CONFIG_HOME/korvel/printers.ini
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("korvel"), QStringLiteral("printers"));
}

// Percent-encoding turns the slash of "a/b" into %2F, which keeps the name one group. Loading and
// saving must both go through here to find the same entry.
QString group(const QString& printerName)
{
    // Printer names may hold characters QSettings reads as separators.
    return QStringLiteral("calibration/") + QString::fromLatin1(printerName.toUtf8().toPercentEncoding());
}

}  // namespace

// Bounds are inclusive and equal those of the dialog's spin boxes. Texts such as "nan" and "inf"
// parse as doubles, hence the test for finite values.
bool TppPrinterCalibration::IsPlausible() const
{
    auto within = [](double v, double low, double high) { return std::isfinite(v) && v >= low && v <= high; };
    return within(OffsetX, -50, 50) && within(OffsetY, -50, 50) && within(ScaleX, 80, 120) && within(ScaleY, 80, 120);
}

// Offsets are millimetres and scales are percent: an OffsetX of 2.54 at 600 dpi moves the page by
// 60 dots.
QTransform TppPrinterCalibration::Transform(double dotsPerInchX, double dotsPerInchY) const
{
    QTransform t;
    // QTransform applies the later call first, so points are scaled and then moved: with 102 % and
    // 60 dots, x = 1000 lands at 1080. In the other order the offset would be scaled too.
    t.translate(OffsetX / 25.4 * dotsPerInchX, OffsetY / 25.4 * dotsPerInchY);
    t.scale(ScaleX / 100.0, ScaleY / 100.0);
    return t;
}

namespace {

// The file is written by this program, with plain numbers; a larger one, or
// one with values of other kinds (which Qt would decode, trusting the counts
// they claim), was made by hand or by someone else and is not read.
constexpr qint64 kMostSettingsBytes = 64 * 1024;

// An empty answer means the file may be used; one that is absent or cannot be opened also counts
// as no problem.
QString settingsProblem(const QString& fileName)
{
    QFile file(fileName);
    if (!file.exists())
        return {};
    if (file.size() > kMostSettingsBytes)
        return QCoreApplication::translate("PrinterCalibration",
                                           "%1 is larger than %2 KB; its printer calibrations are not used")
            .arg(QDir::toNativeSeparators(fileName))
            .arg(kMostSettingsBytes / 1024);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray text = file.read(kMostSettingsBytes);
    // QSettings writes values of special types with a leading @, as in @Variant(...), so they can
    // be spotted in the raw text without decoding them.
    if (text.contains("=@") || text.contains("= @"))
        return QCoreApplication::translate("PrinterCalibration",
                                           "%1 holds values that are not numbers; its printer calibrations are not used")
            .arg(QDir::toNativeSeparators(fileName));
    return {};
}

}  // namespace

std::optional<TppPrinterCalibration> loadCalibration(const QString& printerName, QString* problem)
{
    QSettings s = settings();
    const auto refuse = [&](const QString& why) {
        if (problem)
            *problem = why;
        return std::nullopt;
    };
    if (const QString why = settingsProblem(s.fileName()); !why.isEmpty())
        return refuse(why);
    s.beginGroup(group(printerName));
    // Saving writes the four keys together, so a missing OffsetX means the printer has no entry,
    // which is not a problem to report.
    if (!s.contains(QStringLiteral("OffsetX")))
        return std::nullopt;
    TppPrinterCalibration c;
    const struct {
        const char* key;
        double* value;
    } numbers[] = {{"OffsetX", &c.OffsetX}, {"OffsetY", &c.OffsetY}, {"ScaleX", &c.ScaleX}, {"ScaleY", &c.ScaleY}};
    for (const auto& n : numbers) {
        const QString key = QString::fromLatin1(n.key);
        if (!s.contains(key))
            continue;
        const QString text = s.value(key).toString();
        bool ok = false;
        *n.value = text.trimmed().toDouble(&ok);
        if (!ok)
            return refuse(QCoreApplication::translate("PrinterCalibration",
                                                      "%1 of printer \"%2\" in %3 is not a number: %4")
                              .arg(key, printerName, QDir::toNativeSeparators(s.fileName()), text.left(40)));
    }
    // A hand-edited file must not throw a page off the paper.
    if (!c.IsPlausible())
        return refuse(QCoreApplication::translate(
                          "PrinterCalibration",
                          "The calibration of printer \"%1\" in %2 would move the page off the paper")
                          .arg(printerName, QDir::toNativeSeparators(s.fileName())));
    return c;
}

// Keep the values within the ranges of IsPlausible(), since loadCalibration() refuses a set
// outside them. QSettings writes pending changes out at the latest when s is destroyed.
void saveCalibration(const QString& printerName, const TppPrinterCalibration& c)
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

}  // namespace devices
