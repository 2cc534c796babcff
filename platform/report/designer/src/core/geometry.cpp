/*
 * Stateless arithmetic on integer lengths, with 25400 units to the inch. Drags go through
 * SnapDrag, which tries neighbouring edges on each axis and falls back to the grid; Arrange works
 * on a whole selection at once and returns rectangles in the caller's order. Far edges are
 * computed as left plus width or top plus height, because QRect::right() and bottom() lie one unit
 * short of that. ToUnits and FromUnits convert at the border to what the user sees.
 */
#include "core/geometry.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <numeric>

namespace designer {

namespace {
constexpr int kMicrosPerInch = 25400;

// Under the default rounding mode halves go to the even neighbour: 2.5 gives 2 and 3.5 gives 4.
int roundHalfEven(double v)
{
    return int(std::nearbyint(v));
}
}  // namespace

// Units other than millimetres and screen pixels share the eighth of an inch, 3175. At 96 pixels
// per inch a pixel is 265, so the screen step is 2120.
int GridStep(model::TppUnitType units, int ppi)
{
    switch (units) {
    case model::utMillimeters: return 2000;
    case model::utScreenPixels: return PixelStep(ppi) * 8;
    default: return kMicrosPerInch / 8;
    }
}

int PixelStep(int ppi)
{
    // The inner max prevents division by zero, the outer one keeps the step at 1 or more at very
    // high resolutions.
    return std::max(1, roundHalfEven(double(kMicrosPerInch) / std::max(1, ppi)));
}

int SnapToGrid(int micros, int step)
{
    if (step <= 0)
        return micros;
    // Using floor makes halves go the same way on both sides of zero: with step 2000, 3000 goes to
    // 4000 and -3000 to -2000. Integer division would truncate towards zero instead.
    return int(std::floor(double(micros) / step + 0.5)) * step;
}

QPoint SnapToGrid(const QPoint& p, int step)
{
    return {SnapToGrid(p.x(), step), SnapToGrid(p.y(), step)};
}

namespace {

// The nearest meeting of a moving edge (moved by `raw`) with a fixed one on
// one axis: the correction to `raw` and the fixed edge's position.
std::optional<std::pair<int, int>> nearestEdge(const QList<int>& moving, int raw, const QList<int>& fixed,
                                               int tolerance)
{
    std::optional<std::pair<int, int>> best;
    for (int m : moving)
        for (int f : fixed) {
            // An edge at 10000 moved by 900 lies 100 short of a fixed edge at 11000, so the
            // correction is 100. The strict comparison below lets the first pair found win a tie.
            const int correction = f - (m + raw);
            if (std::abs(correction) <= tolerance && (!best || std::abs(correction) < std::abs(best->first)))
                best = std::pair(correction, f);
        }
    return best;
}

}  // namespace

SnappedDrag SnapDrag(const QPoint& raw, const QPoint& corner, int step, const QList<QRect>& moving, Qt::Edges edges,
                     const QList<QRect>& others, int tolerance)
{
    QList<int> movingX, movingY, fixedX, fixedY;
    for (const QRect& r : moving) {
        if (edges & Qt::LeftEdge)
            movingX.append(r.left());
        if (edges & Qt::RightEdge)
            movingX.append(r.left() + r.width());
        if (edges & Qt::TopEdge)
            movingY.append(r.top());
        if (edges & Qt::BottomEdge)
            movingY.append(r.top() + r.height());
    }
    for (const QRect& r : others) {
        fixedX << r.left() << r.left() + r.width();
        fixedY << r.top() << r.top() + r.height();
    }
    // The corner lands on the grid, not the offset: a corner at 1500 moved by 1000 with step 2000
    // goes to 2000, so the offset becomes 500.
    const QPoint grid = step > 0 ? SnapToGrid(corner + raw, step) - corner : raw;
    SnappedDrag out{grid, {}, {}};
    // Edges are measured from the raw offset, not the grid one, so the grid cannot pull an edge
    // out of reach. Each axis decides alone: x may follow an edge while y stays on the grid.
    if (const auto x = nearestEdge(movingX, raw.x(), fixedX, tolerance)) {
        out.delta.setX(raw.x() + x->first);
        out.guideX = x->second;
    }
    if (const auto y = nearestEdge(movingY, raw.y(), fixedY, tolerance)) {
        out.delta.setY(raw.y() + y->first);
        out.guideY = y->second;
    }
    return out;
}

QList<QRect> Arrange(Align how, const QList<QRect>& rects, const QSize& band)
{
    QList<QRect> out = rects;
    if (rects.isEmpty())
        return out;
    const QRect first = rects.first();
    auto spread = [&](bool across) {
        // With the two outermost fixed, fewer than three rectangles leave nothing to move.
        if (out.size() < 3)
            return;
        // Sorts indices rather than rectangles, so each result keeps its place in the returned
        // list.
        QList<int> order(out.size());
        std::iota(order.begin(), order.end(), 0);
        std::sort(order.begin(), order.end(), [&](int a, int b) {
            return across ? out[a].left() < out[b].left() : out[a].top() < out[b].top();
        });
        qint64 total = 0;
        for (const QRect& r : std::as_const(out))
            total += across ? r.width() : r.height();
        const QRect& a = out[order.first()];
        const QRect& z = out[order.last()];
        const qint64 span = across ? (z.left() + z.width()) - a.left() : (z.top() + z.height()) - a.top();
        // The gap is negative when the rectangles need more room than the span, and they then
        // overlap evenly. Widths of 1000 at 0, 1500 and 5000 have a span of 6000 and a gap of
        // 1500, which gives 0, 2500 and 5000.
        const double gap = double(span - total) / (out.size() - 1);
        double at = across ? a.left() : a.top();
        for (int i : order) {
            QRect& r = out[i];
            if (across)
                r.moveLeft(roundHalfEven(at));
            else
                r.moveTop(roundHalfEven(at));
            // The running position stays unrounded, so rounding errors do not add up from one
            // rectangle to the next.
            at += (across ? r.width() : r.height()) + gap;
        }
    };
    for (QRect& r : out) {
        switch (how) {
        case Align::Lefts: r.moveLeft(first.left()); break;
        case Align::Centres: r.moveLeft(first.left() + (first.width() - r.width()) / 2); break;
        case Align::Rights: r.moveLeft(first.left() + first.width() - r.width()); break;
        case Align::Tops: r.moveTop(first.top()); break;
        case Align::Middles: r.moveTop(first.top() + (first.height() - r.height()) / 2); break;
        case Align::Bottoms: r.moveTop(first.top() + first.height() - r.height()); break;
        case Align::SameWidth: r.setWidth(first.width()); break;
        case Align::SameHeight: r.setHeight(first.height()); break;
        case Align::CentreAcrossBand: r.moveLeft((band.width() - r.width()) / 2); break;
        case Align::CentreDownBand: r.moveTop((band.height() - r.height()) / 2); break;
        // Spacing depends on all the rectangles together and is done after the loop.
        case Align::SpaceAcross:
        case Align::SpaceDown: break;
        }
    }
    if (how == Align::SpaceAcross || how == Align::SpaceDown)
        spread(how == Align::SpaceAcross);
    return out;
}

// Pixel units are rounded to whole numbers, so they do not survive a round trip: 1000 at 96 pixels
// per inch shows as 4, and FromUnits turns 4 into 1058.
double ToUnits(int micros, model::TppUnitType units, int ppi)
{
    switch (units) {
    case model::utMillimeters: return micros / 1000.0;
    case model::utScreenPixels: return std::round(double(micros) * ppi / kMicrosPerInch);
    case model::utPrinterPixels: return std::round(double(micros) * 600 / kMicrosPerInch);
    case model::utMMThousandths: return micros;
    case model::utInches: break;
    }
    return double(micros) / kMicrosPerInch;
}

int FromUnits(double value, model::TppUnitType units, int ppi)
{
    switch (units) {
    case model::utMillimeters: return roundHalfEven(value * 1000.0);
    // Treats a resolution below 1 as 1 to avoid dividing by zero.
    case model::utScreenPixels: return roundHalfEven(value * kMicrosPerInch / std::max(1, ppi));
    case model::utPrinterPixels: return roundHalfEven(value * kMicrosPerInch / 600);
    case model::utMMThousandths: return roundHalfEven(value);
    case model::utInches: break;
    }
    return roundHalfEven(value * kMicrosPerInch);
}

QString UnitSuffix(model::TppUnitType units)
{
    switch (units) {
    case model::utMillimeters: return QStringLiteral("mm");
    case model::utScreenPixels: return QStringLiteral("px");
    case model::utPrinterPixels: return QStringLiteral("dots");
    case model::utMMThousandths: return QStringLiteral("µm");
    case model::utInches: break;
    }
    return QStringLiteral("in");
}

}  // namespace designer
