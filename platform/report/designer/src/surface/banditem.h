// A band on the design surface: its name bar, then its area with the grid.
// Scene units are thousandths of a millimetre; the band's area starts
// kBarHeight below the item's top, and its bottom edge is the divider that
// drags the band's height.
#pragma once

#include "report/model/band.h"

#include <QGraphicsObject>
#include <QPointer>

namespace designer {

class TppBandItem : public QGraphicsObject {
    Q_OBJECT

public:
    static constexpr int kBarHeight = 4500;

    TppBandItem(TppBand* band, int width);

    TppBand* Band() const { return m_band; }
    // The height shown: the band's, or the one being dragged.
    int ShownHeight() const;
    void SetPreviewHeight(int micros);
    void ClearPreview();
    void SetWidth(int width);
    void SetGrid(int step, bool visible);
    // The width of one column for a band that prints in columns, 0 for one
    // that spans the page; what lies beyond would print over the next column.
    void SetColumnWidth(int micros);
    int ColumnWidth() const { return m_columnWidth; }
    // Scene y of the band area's top.
    qreal AreaTop() const { return y() + kBarHeight; }

    QRectF boundingRect() const override;
    void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

    // "Detail", "Page Header", ... for the name bar and menus.
    static QString Title(const TppBand* band);

private:
    QPointer<TppBand> m_band;
    int m_width;
    int m_preview = -1;
    int m_grid = 0;
    int m_columnWidth = 0;
    bool m_showGrid = true;
};

}  // namespace designer
