/*
 * Draws a small square on a corner or edge of a selected component and holds the arithmetic for
 * resizing by it. The scene places the squares with Anchor; while one is dragged, the tool asks
 * Edges which sides may snap and Resized for the new rectangle. These helpers are static and keep
 * no state, so one handle's drag can be applied to several components.
 */
#include "surface/handles.h"

#include "report/model/customcomponent.h"

#include <QBrush>
#include <QCursor>
#include <QPen>

namespace designer {

TppHandleItem::TppHandleItem(TppCustomComponent* component, Kind kind)
    : QGraphicsRectItem(-kSize / 2.0, -kSize / 2.0, kSize, kSize), m_component(component), m_kind(kind)
{
    // The rectangle is centred on the item's own origin, so setPos with an anchor centres the
    // square there. Ignoring the view's transform means that hit tests need to be given it.
    setFlag(ItemIgnoresTransformations, true);
    setBrush(Qt::black);
    setPen(QPen(Qt::white, 0));
    setZValue(1e6);
    const bool diagonal = kind == TopLeft || kind == BottomRight;
    const bool anti = kind == TopRight || kind == BottomLeft;
    setCursor(diagonal ? Qt::SizeFDiagCursor
              : anti   ? Qt::SizeBDiagCursor
              : (kind == Top || kind == Bottom) ? Qt::SizeVerCursor
                                               : Qt::SizeHorCursor);
}

QPointF TppHandleItem::Anchor(const QRectF& r, Kind kind)
{
    const qreal cx = r.left() + r.width() / 2;
    const qreal cy = r.top() + r.height() / 2;
    switch (kind) {
    case TopLeft: return r.topLeft();
    case Top: return {cx, r.top()};
    case TopRight: return {r.left() + r.width(), r.top()};
    case Right: return {r.left() + r.width(), cy};
    case BottomRight: return {r.left() + r.width(), r.top() + r.height()};
    case Bottom: return {cx, r.top() + r.height()};
    case BottomLeft: return {r.left(), r.top() + r.height()};
    case Left: return {r.left(), cy};
    }
    return r.topLeft();
}

Qt::Edges TppHandleItem::Edges(Kind kind)
{
    Qt::Edges edges;
    if (kind == TopLeft || kind == Left || kind == BottomLeft)
        edges |= Qt::LeftEdge;
    if (kind == TopRight || kind == Right || kind == BottomRight)
        edges |= Qt::RightEdge;
    if (kind == TopLeft || kind == Top || kind == TopRight)
        edges |= Qt::TopEdge;
    if (kind == BottomLeft || kind == Bottom || kind == BottomRight)
        edges |= Qt::BottomEdge;
    return edges;
}

// Right and bottom are left plus width and top plus height, since QRect::right() is one less. The
// moved side stops short of the opposite one: left 0, width 100, handle Left, delta 120 and
// minimum 10 give left = min(120, 90) = 90 and width 10.
QRect TppHandleItem::Resized(const QRect& rect, Kind kind, const QPoint& d, int minimum)
{
    int left = rect.left(), top = rect.top();
    int right = rect.left() + rect.width(), bottom = rect.top() + rect.height();
    if (kind == TopLeft || kind == Left || kind == BottomLeft)
        left = std::min(left + d.x(), right - minimum);
    if (kind == TopRight || kind == Right || kind == BottomRight)
        right = std::max(right + d.x(), left + minimum);
    if (kind == TopLeft || kind == Top || kind == TopRight)
        top = std::min(top + d.y(), bottom - minimum);
    if (kind == BottomLeft || kind == Bottom || kind == BottomRight)
        bottom = std::max(bottom + d.y(), top + minimum);
    return QRect(left, top, right - left, bottom - top);
}

}  // namespace designer
