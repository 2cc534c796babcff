// The eight sizing handles of a selected component: fixed screen size
// whatever the zoom, placed at the corners and edge middles.
#pragma once

#include <QGraphicsRectItem>
#include <QPointer>

class TppCustomComponent;

namespace designer {

class TppHandleItem : public QGraphicsRectItem {
public:
    enum Kind { TopLeft, Top, TopRight, Right, BottomRight, Bottom, BottomLeft, Left };
    static constexpr int kSize = 6;

    TppHandleItem(TppCustomComponent* component, Kind kind);

    TppCustomComponent* Component() const { return m_component; }
    Kind HandleKind() const { return m_kind; }

    static QPointF Anchor(const QRectF& rect, Kind kind);
    // The edges a handle moves.
    static Qt::Edges Edges(Kind kind);
    // `rect` with the handle's edges moved by `delta`; never narrower or
    // lower than `minimum`.
    static QRect Resized(const QRect& rect, Kind kind, const QPoint& delta, int minimum);

private:
    QPointer<TppCustomComponent> m_component;
    Kind m_kind;
};

}  // namespace designer
