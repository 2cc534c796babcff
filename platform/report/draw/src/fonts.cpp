#include "report/draw/fonts.h"

#include <algorithm>

#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHash>
#include <QRawFont>

namespace {

struct Substitute {
    const char* windowsName;  // lower case
    const char* family;
};

// Metric-compatible families first; MS Sans Serif has no metric twin and
// takes the Arial-compatible sans.
constexpr Substitute kSubstitutes[] = {
    {"times new roman", "Liberation Serif"}, {"times", "Liberation Serif"},
    {"ms serif", "Liberation Serif"},        {"arial", "Liberation Sans"},
    {"helvetica", "Liberation Sans"},        {"ms sans serif", "Liberation Sans"},
    {"microsoft sans serif", "Liberation Sans"}, {"courier new", "Liberation Mono"},
    {"courier", "Liberation Mono"},          {"verdana", "DejaVu Sans"},
    {"tahoma", "DejaVu Sans"},
};

QHash<QString, QString>& familyCache()
{
    static QHash<QString, QString> cache;
    return cache;
}

// Em height over cell height (ascent + descent) of a family, for fonts given
// by their cell height.
double emPerCell(const QFont& font)
{
    static QHash<QString, double> cache;
    const QString key = font.family() + QLatin1Char('/') + QString::number(font.bold()) + QString::number(font.italic());
    auto it = cache.find(key);
    if (it != cache.end())
        return *it;
    QFont probe(font);
    probe.setPixelSize(1000);
    const QRawFont raw = QRawFont::fromFont(probe);
    double ratio = 1.0;
    if (raw.isValid() && raw.ascent() + raw.descent() > 0)
        ratio = 1000.0 / (raw.ascent() + raw.descent());
    cache.insert(key, ratio);
    return ratio;
}

}  // namespace

QString draw::resolveFontFamily(const QString& windowsName)
{
    const QString key = windowsName.trimmed().toLower();
    auto& cache = familyCache();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;

    QString family;
    for (const auto& s : kSubstitutes) {
        if (key == QLatin1String(s.windowsName) && QFontDatabase::hasFamily(QLatin1String(s.family))) {
            family = QLatin1String(s.family);
            break;
        }
    }
    if (family.isEmpty()) {
        // Let fontconfig choose, as it does for any name it knows an alias for.
        QFont probe(windowsName.trimmed());
        family = QFontInfo(probe).family();
    }
    cache.insert(key, family);
    return family;
}

bool draw::isWingDings(const QString& name)
{
    return name.trimmed().compare(QLatin1String("WingDings"), Qt::CaseInsensitive) == 0;
}

QString draw::symbolFamily()
{
    static const QString family = [] {
        for (const char* candidate : {"DejaVu Sans", "DejaVu Sans Mono", "Noto Sans Symbols2"}) {
            if (QFontDatabase::hasFamily(QLatin1String(candidate)))
                return QString::fromLatin1(candidate);
        }
        return QFontInfo(QFont()).family();
    }();
    return family;
}

QString draw::drawableText(const QString& text, const TppFont& font)
{
    if (!isWingDings(font.Name()))
        return text;
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        const char32_t u = wingDingsToUnicode(c.unicode());
        const char32_t shown = u == 0 ? U' ' : u;
        out += QString::fromUcs4(&shown, 1);
    }
    return out;
}

QFont draw::deviceFont(const TppFont& font, double targetDpiY, double deviceDpiY)
{
    QFont f(isWingDings(font.Name()) ? symbolFamily() : resolveFontFamily(font.Name()));
    const auto style = font.Style();
    f.setBold(style.testFlag(draw::fsBold));
    f.setItalic(style.testFlag(draw::fsItalic));
    f.setUnderline(style.testFlag(draw::fsUnderline));
    f.setStrikeOut(style.testFlag(draw::fsStrikeOut));
    // Unhinted outlines keep the geometry proportional between resolutions.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(false);
    double points = font.drawPoints();
    if (font.isCellHeight())
        points *= emPerCell(f);
    // Sizes past what a page could show are drawn at the largest, so that a
    // damaged layout cannot overflow the font engine's sizes.
    constexpr double kMostPoints = 1638;
    if (!(points > 0))
        points = 1;
    points = std::min(points, kMostPoints);
    f.setPointSizeF(points * targetDpiY / (deviceDpiY > 0 ? deviceDpiY : targetDpiY));
    return f;
}
