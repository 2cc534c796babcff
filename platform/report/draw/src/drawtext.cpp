// Text commands: the character cell's top at the command's top, lines one
// line spacing apart, aligned inside the command's width. Text the resolved
// font covers is drawn as a run of its glyphs (one cmap lookup, no shaping:
// layouts hold plain Latin text, and a report page holds hundreds of texts);
// anything else goes through Qt's full text path with font fallback.
#include "report/draw/drawcommand.h"
#include "report/draw/fonts.h"
#include "report/draw/renderer.h"
#include "report/draw/textlayout.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QPaintDevice>
#include <QRawFont>
#include <QStringList>
#include <QVarLengthArray>

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <unordered_map>

#include <cmath>

namespace {

// Ten metres: past any paper an auto-sized text could print on.
constexpr int kMostAutoSize = 10000000;

// A layout font resolved for one pair of resolutions: the QFont for Qt's own
// text path, its raw font, and the glyphs of the Latin-1 characters, looked
// up once; a page draws the same few fonts hundreds of times.
struct Face {
    QFont font;
    QRawFont raw;
    std::array<quint32, 256> latinGlyph{};
    std::array<double, 256> latinAdvance{};
    std::bitset<256> latinKnown;

    bool glyph(char16_t c, quint32& index, double& advance)
    {
        if (!latinKnown[c]) {
            const QChar ch(c);
            int count = 1;
            quint32 g = 0;
            QPointF a;
            if (raw.glyphIndexesForChars(&ch, 1, &g, &count) && count == 1)
                raw.advancesForGlyphIndexes(&g, &a, 1);
            latinGlyph[c] = g;
            latinAdvance[c] = a.x();
            latinKnown[c] = true;
        }
        index = latinGlyph[c];
        advance = latinAdvance[c];
        return index != 0;
    }
};

// The font at a device pixel size, made once per face and size.
QRawFont rawFontFor(const QFont& font, double pixelSize, QHash<QString, QRawFont>& faces)
{
    const QString faceKey = font.family() + QLatin1Char('/') + QString::number(font.bold()) + QString::number(font.italic());
    auto face = faces.find(faceKey);
    if (face == faces.end()) {
        QFont probe(font);
        probe.setPixelSize(100);
        face = faces.insert(faceKey, QRawFont::fromFont(probe));
    }
    QRawFont raw = *face;
    if (raw.isValid())
        raw.setPixelSize(pixelSize);
    return raw;
}

struct FaceKey {
    QString name;
    int style;
    double points;
    bool cell;
    double targetDpi;
    double deviceDpi;
    bool operator==(const FaceKey&) const = default;
};

struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const
    {
        return qHashMulti(0, k.name, k.style, k.points, k.cell, k.targetDpi, k.deviceDpi);
    }
};

// Font engines must go before the application does: the caches are emptied
// when it is destroyed. Zooming the preview makes new resolutions, so the
// resolved fonts are dropped once there are many.
struct Caches {
    QHash<QString, QRawFont> faces;
    std::unordered_map<FaceKey, std::unique_ptr<Face>, FaceKeyHash> resolved;
};

Caches& caches()
{
    static Caches* caches = nullptr;
    if (caches == nullptr) {
        caches = new Caches;
        qAddPostRoutine([] {
            delete caches;
            caches = nullptr;
        });
    }
    return *caches;
}

Face& faceFor(const TppFont& font, double targetDpi, double deviceDpi)
{
    constexpr std::size_t kMostFaces = 256;
    auto& c = caches();
    FaceKey key{font.Name(), int(font.Style().toInt()), font.drawPoints(), font.isCellHeight(), targetDpi, deviceDpi};
    if (auto it = c.resolved.find(key); it != c.resolved.end())
        return *it->second;
    if (c.resolved.size() >= kMostFaces)
        c.resolved.clear();
    auto face = std::make_unique<Face>();
    face->font = draw::deviceFont(font, targetDpi, deviceDpi);
    face->raw = rawFontFor(face->font, face->font.pointSizeF() * deviceDpi / 72.0, c.faces);
    return *c.resolved.emplace(std::move(key), std::move(face)).first->second;
}

// One line of text: its glyphs and their advances, or none when the raw
// font lacks one and Qt's text path draws it.
struct Line {
    QString text;
    QVarLengthArray<quint32, 64> glyphs;
    QVarLengthArray<double, 64> advances;
    bool hasGlyphs = false;
    double width = 0;
};

bool glyphsFor(Face& face, const QString& text, Line& line)
{
    if (!face.raw.isValid())
        return false;
    const qsizetype n = text.size();
    line.glyphs.resize(n);
    line.advances.resize(n);
    double width = 0;
    bool latin = true;
    for (qsizetype i = 0; i < n && latin; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c >= 256) {
            latin = false;
        } else {
            if (!face.glyph(c, line.glyphs[i], line.advances[i]))
                return false;
            width += line.advances[i];
        }
    }
    if (!latin) {
        int count = int(n);
        if (!face.raw.glyphIndexesForChars(text.constData(), int(n), line.glyphs.data(), &count))
            return false;
        line.glyphs.resize(count);
        QVarLengthArray<QPointF, 64> advances(count);
        face.raw.advancesForGlyphIndexes(line.glyphs.data(), advances.data(), count);
        line.advances.resize(count);
        width = 0;
        for (int i = 0; i < count; ++i) {
            if (line.glyphs[i] == 0)
                return false;
            line.advances[i] = advances[i].x();
            width += advances[i].x();
        }
    }
    line.width = width;
    line.hasGlyphs = true;
    return true;
}

class TextLines {
public:
    TextLines(Face& face, const QPaintDevice* device) : m_face(face), m_device(device) {}

    Line line(const QString& text)
    {
        Line l;
        l.text = text;
        if (!glyphsFor(m_face, text, l)) {
            l.hasGlyphs = false;
            l.width = metrics().horizontalAdvance(text);
        }
        return l;
    }

    double width(const QString& text) { return line(text).width; }

    double ascent() { return m_face.raw.isValid() ? m_face.raw.ascent() : metrics().ascent(); }
    double lineSpacing()
    {
        const QRawFont& raw = m_face.raw;
        return raw.isValid() ? raw.ascent() + raw.descent() + raw.leading() : metrics().lineSpacing();
    }

private:
    const QFontMetricsF& metrics()
    {
        if (!m_metrics)
            m_metrics.emplace(m_face.font, m_device);
        return *m_metrics;
    }

    Face& m_face;
    const QPaintDevice* m_device;
    std::optional<QFontMetricsF> m_metrics;
};

// Glyph origins and the edges of cuts sit on a grid of 1/1200 inch: finer
// than any printer dot, and whole numbers in a PDF, which keeps it short to
// write.
constexpr double kGlyphGridPerInch = 1200;

double onGrid(double v, double step) { return std::nearbyint(v / step) * step; }

// The line's glyph positions in device units, on the grid, from a baseline
// put on the grid first.
QVarLengthArray<QPointF, 64> positionsOf(const Line& line, QPointF baseline, QPointF grid)
{
    const double y = onGrid(baseline.y(), grid.y());
    QVarLengthArray<QPointF, 64> positions;
    positions.reserve(line.advances.size());
    double x = onGrid(baseline.x(), grid.x());
    for (double advance : line.advances) {
        positions.append(QPointF(onGrid(x, grid.x()), y));
        x += advance;
    }
    return positions;
}

}  // namespace

void TppDrawText::draw(TppRenderContext& context) const
{
    draw::DrawItem item;
    item.kind = draw::DrawKind::Text;
    item.rect = rect();
    item.text = m_text;
    item.color = m_color.rgba();
    item.set(draw::DrawItem::kTransparent, m_transparent);
    item.set(draw::DrawItem::kAutoSize, m_autoSize);
    item.set(draw::DrawItem::kWordWrap, m_wordWrap);
    item.setAlignment(m_alignment);
    draw::drawTextItem(context, item, *m_font);
}

void draw::drawTextItem(TppRenderContext& context, const DrawItem& item, const TppFont& font)
{
    QPainter& p = context.painter();
    const QRectF box = context.rect(item.rect);
    const bool autoSize = item.has(DrawItem::kAutoSize);
    const auto alignment = draw::TppTextAlignment(item.alignment());
    if (!item.has(DrawItem::kTransparent)) {
        context.unclip();
        context.flushGlyphs();
        p.fillRect(box, QColor::fromRgba(item.color));
    }

    const QString text = draw::drawableText(item.text, font);
    if (text.isEmpty()) {
        if (!context.holdClip())
            context.unclip();
        return;
    }
    Face& face = faceFor(font, context.dotsPerInchY(), p.device()->logicalDpiY());
    TextLines layout(face, p.device());
    // Lines come one at a time and stop below the box: what a cut hides is
    // never laid out. An auto-sized text grows to the page, not past it.
    const int breakWidth = autoSize ? kMostAutoSize : item.rect.width();
    draw::TppLineBreaker breaker(std::make_shared<TppStringSource>(text), font, breakWidth,
                                   item.has(DrawItem::kWordWrap) && !autoSize, alignment);
    const double lowest = autoSize ? box.top() + context.height(kMostAutoSize) : box.bottom();

    const QPointF grid(context.dotsPerInchX() / kGlyphGridPerInch, context.dotsPerInchY() / kGlyphGridPerInch);
    const double ascent = layout.ascent();
    const double spacing = layout.lineSpacing();
    // A line drawn under its text runs the width of its own run only.
    const bool decorated = face.font.underline() || face.font.strikeOut();
    bool clipped = false;
    double top = box.top();
    while (!breaker.atEnd() && top <= lowest) {
        const Line line = layout.line(breaker.next());
        // Nothing to draw, and an empty run with a line under it would crash
        // Qt's decoration code.
        if (line.text.isEmpty()) {
            top += spacing;
            continue;
        }
        if (!clipped && !autoSize && line.width > box.width() + 0.01) {
            // Cut what runs past the sides; a line may still reach below.
            const QPointF from(onGrid(box.left(), grid.x()), onGrid(box.top() - ascent, grid.y()));
            const QPointF to(onGrid(box.right(), grid.x()), onGrid(box.bottom() + 2 * spacing - ascent, grid.y()));
            context.clipTo(QRectF(from, to));
            clipped = true;
        } else if (!clipped) {
            context.unclip();
        }
        double x = box.left();
        if (alignment == draw::taRightJustified)
            x = box.right() - line.width;
        else if (alignment == draw::taCentered)
            x = box.left() + (box.width() - line.width) / 2;
        const QPointF baseline(x, top + ascent);
        if (line.hasGlyphs) {
            const auto positions = positionsOf(line, baseline, grid);
            if (!clipped && !decorated) {
                context.addGlyphs(face.raw, font.Color(), line.glyphs.data(), positions.data(), positions.size());
            } else {
                context.flushGlyphs();
                QGlyphRun run;
                run.setRawFont(face.raw);
                run.setGlyphIndexes(QList<quint32>(line.glyphs.begin(), line.glyphs.end()));
                run.setPositions(QList<QPointF>(positions.begin(), positions.end()));
                run.setUnderline(face.font.underline());
                run.setStrikeOut(face.font.strikeOut());
                // After the cut: undoing a cut may bring back an earlier pen.
                p.setPen(font.Color());
                p.drawGlyphRun(QPointF(), run);
            }
        } else {
            context.flushGlyphs();
            p.setPen(font.Color());
            p.setFont(face.font);
            p.drawText(baseline, line.text);
        }
        top += spacing;
    }
    if (!clipped || !context.holdClip())
        context.unclip();
}
