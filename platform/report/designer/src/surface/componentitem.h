// A printable component on the design surface: the component's design
// control. It shows the component's own PaintDesignImage, cached per size
// on the screen and refreshed when the component marks it stale; a
// transparent component is combined with the band by a bitwise AND, so its
// white lets the band show through. It never paints anew while the report
// generates.
#pragma once

#include <QGraphicsObject>
#include <QImage>
#include <QPointer>

class TppCustomComponent;

namespace designer {

class TppComponentItem : public QGraphicsObject {
    Q_OBJECT

public:
    explicit TppComponentItem(TppCustomComponent* component);
    ~TppComponentItem() override;

    TppCustomComponent* Component() const { return m_component; }
    // Places the item from the model (its band's area starts below the bar).
    void SyncFromModel();
    // A rectangle shown while resizing, in the band's area; empty: the model's.
    void SetPreview(const QRect& rect);
    // Where the item stands in its band's area or its region, as the model
    // counts (the band's name bar left out).
    QPoint ModelPos() const;
    // Scene position of the origin the component's mmLeft and mmTop count from.
    QPointF ParentOrigin() const;

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // The design image at a size in device pixels (for tests and painting).
    QImage DesignImage(const QSize& devicePixels);

private:
    int barOffset() const;

    QPointer<TppCustomComponent> m_component;
    QRect m_preview;
    QImage m_cache;
};

}  // namespace designer
