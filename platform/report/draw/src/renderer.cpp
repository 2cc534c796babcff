/*
 * Paints a report page with a QPainter, converting item geometry from micros to device
 * coordinates. The page's items are put into a drawing order, then go either to the text drawing
 * or to a command made for the item; the line, shape and image commands are here. A shared render
 * context does the conversion, handles the clip and gathers glyphs of one font and colour into a
 * run. Gathered glyphs reach the painter late, so they must be flushed before anything else is
 * painted or the clip changes.
 */
#include "report/draw/renderer.h"

#include "report/draw/units.h"

#include <QGlyphRun>
#include <QPaintDevice>
#include <QPainterPath>

#include <algorithm>

// Whether the painter is already clipped is asked here, before the context sets a clip of its own
// that would change the answer. Inside an outer clip, clipTo and unclip work by save and restore;
// otherwise they set the clip and switch it off.
TppRenderContext::TppRenderContext(QPainter& painter, double dotsPerInchX, double dotsPerInchY, QPointF origin)
    : m_painter(painter), m_dpiX(dotsPerInchX), m_dpiY(dotsPerInchY), m_origin(origin),
      m_outerClip(painter.hasClipping())
{
}

TppRenderContext::~TppRenderContext()
{
    // The last run must be painted while its clip still holds; unclip then takes back a save that
    // clipTo may have left open.
    flushGlyphs();
    unclip();
}

void TppRenderContext::addGlyphs(const QRawFont& font, const QColor& color, const quint32* glyphs,
                                 const QPointF* positions, qsizetype count)
{
    // A run has one font and one colour, so a change of either paints the gathered glyphs first.
    if (!m_runGlyphs.isEmpty() && (color != m_runColor || !(font == m_runFont)))
        flushGlyphs();
    if (m_runGlyphs.isEmpty()) {
        m_runFont = font;
        m_runColor = color;
    }
    for (qsizetype i = 0; i < count; ++i) {
        m_runGlyphs.append(glyphs[i]);
        m_runPositions.append(positions[i]);
    }
}

void TppRenderContext::flushGlyphs()
{
    if (m_runGlyphs.isEmpty())
        return;
    {
        // The run shares the two lists. Its block ends before they are cleared, so that its share
        // does not force them to detach and lose their storage.
        QGlyphRun run;
        run.setRawFont(m_runFont);
        run.setGlyphIndexes(m_runGlyphs);
        run.setPositions(m_runPositions);
        m_painter.setPen(m_runColor);
        // The offset is zero because the gathered positions are already in the painter's
        // coordinates.
        m_painter.drawGlyphRun(QPointF(), run);
    }
    m_runGlyphs.clear();
    m_runPositions.clear();
}

void TppRenderContext::clipTo(const QRectF& deviceRect)
{
    // The waiting glyphs belong to the old clip and must be painted before it changes.
    flushGlyphs();
    if (m_outerClip) {
        // The previous cut is taken back first, so that the new one intersects the outer clip
        // alone and saves never nest.
        unclip();
        m_painter.save();
        m_painter.setClipRect(deviceRect, Qt::IntersectClip);
    } else {
        m_painter.setClipRect(deviceRect, Qt::ReplaceClip);
    }
    m_clipped = true;
}

void TppRenderContext::unclip()
{
    if (!m_clipped)
        return;
    flushGlyphs();
    if (m_outerClip)
        m_painter.restore();
    else
        m_painter.setClipping(false);
    m_clipped = false;
}

double TppRenderContext::x(double micros) const { return m_origin.x() + draw::deviceFromMicros(micros, m_dpiX); }
double TppRenderContext::y(double micros) const { return m_origin.y() + draw::deviceFromMicros(micros, m_dpiY); }
double TppRenderContext::width(double micros) const { return draw::deviceFromMicros(micros, m_dpiX); }
double TppRenderContext::height(double micros) const { return draw::deviceFromMicros(micros, m_dpiY); }

QRectF TppRenderContext::rect(const QRect& micros) const
{
    // Built from width and height, since QRect::right() is left + width - 1 and would lose one
    // micro.
    return {x(micros.left()), y(micros.top()), width(micros.width()), height(micros.height())};
}

// Thicknesses use the vertical resolution in both directions: 12 points at 600 dots per inch are
// 100 dots.
double TppRenderContext::points(double pt) const { return pt * m_dpiY / 72.0; }

namespace {

bool isText(const draw::DrawItem& item) { return item.kind == draw::DrawKind::Text; }

bool isSeeThroughText(const draw::DrawItem& item)
{
    return isText(item) && item.has(draw::DrawItem::kTransparent);
}

// The order to draw the items in: as added, except that a stretch of texts
// without a background, which look the same in any order, is drawn font by
// font, so that each font's glyphs gather into fewer runs.
std::vector<std::size_t> drawingOrder(const std::vector<draw::DrawItem>& items)
{
    std::vector<std::size_t> order;
    order.reserve(items.size());
    std::vector<qint32> fonts;
    for (std::size_t i = 0; i < items.size();) {
        // Any other item ends the stretch and keeps its place, so texts never move across
        // something they may overlap.
        if (!isSeeThroughText(items[i])) {
            order.push_back(i++);
            continue;
        }
        std::size_t end = i;
        fonts.clear();
        for (; end < items.size() && isSeeThroughText(items[end]); ++end)
            if (std::find(fonts.begin(), fonts.end(), items[end].font) == fonts.end())
                fonts.push_back(items[end].font);
        // Fonts come in order of first use and texts of one font keep their order: fonts 3, 5, 3
        // at indexes 0, 1, 2 are drawn as 0, 2, 1.
        for (qint32 font : fonts)
            for (std::size_t k = i; k < end; ++k)
                if (items[k].font == font)
                    order.push_back(k);
        i = end;
    }
    return order;
}

}  // namespace

void draw::renderPage(QPainter& painter, const TppPage& page, double dotsPerInchX, double dotsPerInchY, QPointF origin)
{
    // Commands set the pen, brush and font they use and change the clip only
    // to cut text: fewer state changes keep PDF pages small and fast to write.
    painter.save();
    {
        // The inner block ends the context before painter.restore(), so that its last glyphs are
        // painted and its own save is undone before the outer one.
        TppRenderContext context(painter, dotsPerInchX, dotsPerInchY, origin);
        const auto& items = page.items();
        const std::vector<std::size_t> order = drawingOrder(items);
        for (std::size_t n = 0; n < order.size(); ++n) {
            const DrawItem& item = items[order[n]];
            const bool text = isText(item);
            // True only when this item and the next in drawing order, not in page order, are both
            // texts; false for the last item.
            context.setHoldClip(text && n + 1 < order.size() && isText(items[order[n + 1]]));
            if (text) {
                drawTextItem(context, item, page.tables().font(item.font));
            } else {
                // Texts that come earlier in the order must lie under what this command paints.
                context.flushGlyphs();
                draw::commandFor(item, page.tables())->draw(context);
            }
        }
    }
    painter.restore();
}

void draw::renderPage(QPainter& painter, const TppPage& page)
{
    // The painter must be active here, as an inactive one has no device to ask for its resolution.
    const QPaintDevice* device = painter.device();
    renderPage(painter, page, device->logicalDpiX(), device->logicalDpiY());
}

namespace {

// A pen width in screen pixels as a device length.
double screenPixels(const TppRenderContext& context, int pixels)
{
    return pixels * context.dotsPerInchY() / draw::screenPixelsPerInch();
}

Qt::PenStyle qtPenStyle(draw::TPenStyle style)
{
    switch (style) {
    case draw::psDash: return Qt::DashLine;
    case draw::psDot: return Qt::DotLine;
    case draw::psDashDot: return Qt::DashDotLine;
    case draw::psDashDotDot: return Qt::DashDotDotLine;
    case draw::psClear: return Qt::NoPen;
    case draw::psSolid:
    case draw::psInsideFrame: break;
    }
    return Qt::SolidLine;
}

Qt::BrushStyle qtBrushStyle(draw::TBrushStyle style)
{
    switch (style) {
    case draw::bsClear: return Qt::NoBrush;
    case draw::bsHorizontal: return Qt::HorPattern;
    case draw::bsVertical: return Qt::VerPattern;
    case draw::bsFDiagonal: return Qt::FDiagPattern;
    case draw::bsBDiagonal: return Qt::BDiagPattern;
    case draw::bsCross: return Qt::CrossPattern;
    case draw::bsDiagCross: return Qt::DiagCrossPattern;
    case draw::bsSolid: break;
    }
    return Qt::SolidPattern;
}

}  // namespace

void TppDrawLine::draw(TppRenderContext& context) const
{
    if (m_pen->Style() == draw::psClear)
        return;
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    // A weight above zero is in points and wins over the pen width, which counts screen pixels and
    // is at least 1.
    const double thickness = m_weight > 0 ? context.points(m_weight) : screenPixels(context, std::max(1, m_pen->Width()));
    const bool vertical = m_position == draw::lpLeft || m_position == draw::lpRight;
    const double along = vertical ? box.height() : box.width();
    const int strokes = m_style == draw::lsDouble ? 2 : 1;

    // Each stroke is a filled band: exact thickness at any resolution.
    for (int i = 0; i < strokes; ++i) {
        // The second stroke leaves a gap of one thickness: at thickness 4 the bands cover 0 to 4
        // and 8 to 12, counted inwards from the edge the line lies on.
        const double offset = i * 2 * thickness;
        QRectF band;
        switch (m_position) {
        case draw::lpTop: band = {box.left(), box.top() + offset, along, thickness}; break;
        case draw::lpBottom: band = {box.left(), box.bottom() - thickness - offset, along, thickness}; break;
        case draw::lpLeft: band = {box.left() + offset, box.top(), thickness, along}; break;
        case draw::lpRight: band = {box.right() - thickness - offset, box.top(), thickness, along}; break;
        }
        if (m_pen->Style() == draw::psSolid || m_pen->Style() == draw::psInsideFrame) {
            p.fillRect(band, m_pen->Color());
        } else {
            // A dashed line runs along the middle of the band with a pen as wide as the band; flat
            // caps keep its ends inside.
            QPen pen(m_pen->Color(), thickness, qtPenStyle(m_pen->Style()), Qt::FlatCap);
            p.setPen(pen);
            const QPointF c = band.center();
            if (vertical)
                p.drawLine(QPointF(c.x(), band.top()), QPointF(c.x(), band.bottom()));
            else
                p.drawLine(QPointF(band.left(), c.y()), QPointF(band.right(), c.y()));
        }
    }
}

void TppDrawShape::draw(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    QRectF box = context.rect(rect());
    if (m_shape == draw::stSquare || m_shape == draw::stRoundSquare || m_shape == draw::stCircle) {
        // Equal-sided shapes take the shorter side and stay centred: in a box of 300 by 200 the
        // side is 200, with 50 free left and right.
        const double side = std::min(box.width(), box.height());
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    const double penWidth = m_pen->Style() == draw::psClear ? 0 : screenPixels(context, std::max(1, m_pen->Width()));
    // A pen paints half its width on either side of the path, so moving the path in by that half
    // keeps the outline within the box.
    const QRectF inner = box.adjusted(penWidth / 2, penWidth / 2, -penWidth / 2, -penWidth / 2);

    p.setRenderHint(QPainter::Antialiasing, true);
    if (penWidth > 0)
        p.setPen(QPen(m_pen->Color(), penWidth, qtPenStyle(m_pen->Style()), Qt::SquareCap, Qt::MiterJoin));
    else
        p.setPen(Qt::NoPen);
    p.setBrush(QBrush(m_brush->Color(), qtBrushStyle(m_brush->Style())));
    switch (m_shape) {
    case draw::stRectangle:
    case draw::stSquare: p.drawRect(inner); break;
    case draw::stRoundRect:
    case draw::stRoundSquare:
        p.drawRoundedRect(inner, context.width(m_xRound) / 2, context.height(m_yRound) / 2);
        break;
    case draw::stEllipse:
    case draw::stCircle: p.drawEllipse(inner); break;
    }
    p.setRenderHint(QPainter::Antialiasing, false);
}

void TppDrawImage::draw(TppRenderContext& context) const
{
    if (m_picture.isNull())
        return;
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    QSizeF size;
    if (m_stretch) {
        size = box.size();
        // Keeping the aspect fits the whole picture in the box: 400 by 200 in a box of 300 by 300
        // becomes 300 by 150.
        if (m_keepAspect)
            size = QSizeF(m_picture.size()).scaled(box.size(), Qt::KeepAspectRatio);
    } else {
        // The picture's own size at its own resolution.
        const double dpmX = m_picture.dotsPerMeterX() > 0 ? m_picture.dotsPerMeterX() : 96 / 0.0254;
        const double dpmY = m_picture.dotsPerMeterY() > 0 ? m_picture.dotsPerMeterY() : 96 / 0.0254;
        // Pixels over dots per metre give metres, then inches, then device dots: 300 pixels at 300
        // dots per inch fill about 600 dots on a 600 dpi device.
        size = QSizeF(m_picture.width() / dpmX / 0.0254 * context.dotsPerInchX(),
                      m_picture.height() / dpmY / 0.0254 * context.dotsPerInchY());
    }
    QPointF at = box.topLeft();
    // A picture larger than the box gets a start outside it, and the clip below cuts all sides
    // evenly.
    if (m_center)
        at = QPointF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2);
    // Confines the clip and the smoothing hint to this picture; intersecting keeps a clip that is
    // already set.
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRectF(at, size), m_picture);
    p.restore();
}
