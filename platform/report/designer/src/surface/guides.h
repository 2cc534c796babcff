// The thin lines shown while a dragged edge meets another component's: one
// down the band at the edge met across, one over the band at the edge met
// down. Cosmetic, so one pixel wide at any zoom.
#pragma once

#include <QLineF>
#include <QList>
#include <QRectF>

#include <optional>

class QGraphicsLineItem;
class QGraphicsScene;

namespace designer {

class TppGuideLines {
public:
    explicit TppGuideLines(QGraphicsScene& scene) : m_scene(scene) {}

    // Lines at scene x and scene y through `area`; an absent one is hidden.
    void Show(std::optional<qreal> x, std::optional<qreal> y, const QRectF& area);
    void Hide();
    QList<QLineF> Lines() const;

private:
    void place(QGraphicsLineItem*& item, std::optional<QLineF> line);

    QGraphicsScene& m_scene;
    QGraphicsLineItem* m_across = nullptr;
    QGraphicsLineItem* m_down = nullptr;
};

}  // namespace designer
