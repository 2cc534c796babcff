/*
 * Keeps at most two line items in the scene, created when first needed and deleted when hidden, so
 * a null pointer means that no line is shown.
 */
#include "surface/guides.h"

#include <QGraphicsLineItem>
#include <QGraphicsScene>
#include <QPen>

namespace designer {

void TppGuideLines::Show(std::optional<qreal> x, std::optional<qreal> y, const QRectF& area)
{
    // Each line spans the whole area, whichever part of it the edges meet in.
    place(m_down, x ? std::optional(QLineF(*x, area.top(), *x, area.bottom())) : std::nullopt);
    place(m_across, y ? std::optional(QLineF(area.left(), *y, area.right(), *y)) : std::nullopt);
}

void TppGuideLines::Hide()
{
    place(m_down, std::nullopt);
    place(m_across, std::nullopt);
}

QList<QLineF> TppGuideLines::Lines() const
{
    QList<QLineF> out;
    for (const QGraphicsLineItem* item : {m_down, m_across})
        if (item)
            out.append(item->line());
    return out;
}

// Takes the member pointer by reference, so creating or deleting the item updates m_down or
// m_across itself.
void TppGuideLines::place(QGraphicsLineItem*& item, std::optional<QLineF> line)
{
    if (!line) {
        // Deleting an item also takes it out of its scene, and deleting null does nothing, so
        // hiding twice is harmless.
        delete item;
        item = nullptr;
        return;
    }
    if (!item) {
        item = new QGraphicsLineItem;
        QPen pen(QColor(255, 0, 160), 0);
        pen.setCosmetic(true);
        item->setPen(pen);
        // A very high value, to keep the line above the other items.
        item->setZValue(1e6);
        m_scene.addItem(item);
    }
    item->setLine(*line);
}

}  // namespace designer
