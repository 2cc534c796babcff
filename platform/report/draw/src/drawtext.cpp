// Text commands: the character cell's top at the command's top, lines one
// line spacing apart, aligned inside the command's width. Text the resolved
// font covers is drawn as a run of its glyphs (one cmap lookup, no shaping:
// layouts hold plain Latin text, and a report page holds hundreds of texts);
// anything else goes through Qt's full text path with font fallback.
#include "report/draw/drawcommand.h"
#include "report/draw/fonts.h"
#include "report/draw/renderer.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QRawFont>
#include <QRegularExpression>
#include <QStringList>

#include <optional>
#include <unordered_map>

#include <cmath>

namespace {

// The font at a device pixel size, made once per face and size.
QRawFont rawFontFor(const QFont& font, double pixelSize)
{
    struct Key {
        QString family;
        bool bold;
        bool italic;
        qint64 size;  // 1/64 pixel
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k, size_t seed = 0) const
        {
            return qHashMulti(seed, k.family, k.bold, k.italic, k.size);
        }
    };
    // Font engines must go before the application does: the caches are
    // emptied when it is destroyed.
    struct Caches {
        QHash<QString, QRawFont> faces;
        std::unordered_map<Key, QRawFont, KeyHash> sized;
    };
    static Caches* caches = nullptr;
    if (caches == nullptr) {
        caches = new Caches;
        qAddPostRoutine([] {
            delete caches;
            caches = nullptr;
        });
    }
    auto& faces = caches->faces;
    auto& sized = caches->sized;

    const Key key{font.family(), font.bold(), font.italic(), qint64(std::llround(pixelSize * 64))};
    if (auto it = sized.find(key); it != sized.end())
        return it->second;
    const QString faceKey = key.family + QLatin1Char('/') + QString::number(key.bold) + QString::number(key.italic);
    auto face = faces.find(faceKey);
    if (face == faces.end()) {
        QFont probe(font);
        probe.setPixelSize(100);
        face = faces.insert(faceKey, QRawFont::fromFont(probe));
    }
    QRawFont raw = *face;
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
    sized.emplace(key, raw);
    return raw;
}

struct Line {
    QString text;
    QGlyphRun run;   // empty when the raw font lacks a glyph
    double width = 0;
};

bool glyphsFor(const QRawFont& raw, const QString& text, Line& line)
{
    if (!raw.isValid())
        return false;
    QList<quint32> glyphs = raw.glyphIndexesForString(text);
    for (quint32 g : glyphs) {
        if (g == 0)
            return false;
    }
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    double x = 0;
    for (const QPointF& a : advances) {
        positions.append(QPointF(x, 0));
        x += a.x();
    }
    line.run.setRawFont(raw);
    line.run.setGlyphIndexes(glyphs);
    line.run.setPositions(positions);
    line.width = x;
    return true;
}

class TextLines {
public:
    TextLines(const QFont& font, const QRawFont& raw, const QPaintDevice* device)
        : m_font(font), m_raw(raw), m_device(device)
    {
    }

    Line line(const QString& text)
    {
        Line l;
        l.text = text;
        if (glyphsFor(m_raw, text, l)) {
            l.run.setUnderline(m_font.underline());
            l.run.setStrikeOut(m_font.strikeOut());
        } else {
            l.run = QGlyphRun();
            l.width = metrics().horizontalAdvance(text);
        }
        return l;
    }

    double width(const QString& text) { return line(text).width; }

    double ascent() { return m_raw.isValid() ? m_raw.ascent() : metrics().ascent(); }
    double lineSpacing()
    {
        return m_raw.isValid() ? m_raw.ascent() + m_raw.descent() + m_raw.leading() : metrics().lineSpacing();
    }

private:
    const QFontMetricsF& metrics()
    {
        if (!m_metrics)
            m_metrics.emplace(m_font, m_device);
        return *m_metrics;
    }

    QFont m_font;
    QRawFont m_raw;
    const QPaintDevice* m_device;
    std::optional<QFontMetricsF> m_metrics;
};

QStringList wrapped(const QString& paragraph, TextLines& lines, double width)
{
    QStringList out;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && lines.width(candidate) > width) {
            out << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    out << line;
    return out;
}

}  // namespace

void TppDrawText::draw(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    if (!m_transparent)
        p.fillRect(box, m_color);

    const QString text = report::drawableText(m_text, *m_font);
    if (text.isEmpty())
        return;
    const double deviceDpi = p.device()->logicalDpiY();
    const QFont font = report::deviceFont(*m_font, context.dotsPerInchY(), deviceDpi);
    const double pixelSize = font.pointSizeF() * deviceDpi / 72.0;
    TextLines layout(font, rawFontFor(font, pixelSize), p.device());
    p.setFont(font);
    p.setPen(m_font->Color());

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList texts;
    for (const QString& paragraph : text.split(lineBreak)) {
        if (m_wordWrap)
            texts << wrapped(paragraph, layout, box.width());
        else
            texts << paragraph;
    }

    const double ascent = layout.ascent();
    const double spacing = layout.lineSpacing();
    bool clipped = false;
    double top = box.top();
    for (const QString& t : std::as_const(texts)) {
        if (m_wordWrap && top > box.bottom())
            break;
        const Line line = layout.line(t);
        if (!m_autoSize && !clipped && line.width > box.width() + 0.01) {
            // Cut what runs past the sides; a line may still reach below.
            p.save();
            p.setClipRect(QRectF(box.left(), box.top() - ascent, box.width(), box.height() + 2 * spacing),
                          Qt::IntersectClip);
            clipped = true;
        }
        double x = box.left();
        if (m_alignment == pp::taRightJustified)
            x = box.right() - line.width;
        else if (m_alignment == pp::taCentered)
            x = box.left() + (box.width() - line.width) / 2;
        const QPointF baseline(x, top + ascent);
        if (!line.run.isEmpty())
            p.drawGlyphRun(baseline, line.run);
        else
            p.drawText(baseline, line.text);
        top += spacing;
    }
    if (clipped)
        p.restore();
}
