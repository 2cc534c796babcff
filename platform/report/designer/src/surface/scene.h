// The design surface: one scene holding the report's bands stacked in their
// stored order, each with its components as child items. It follows the
// model's signals only and edits nothing itself; gestures go to the tool.
#pragma once

#include <QGraphicsScene>
#include <QHash>
#include <QPointer>

#include <memory>

class TppBand;
class TppComponent;
class TppCustomComponent;

namespace designer {

class TppBandItem;
class TppComponentItem;
class TppDesignDocument;
class TppSurfaceTool;

class TppDesignScene : public QGraphicsScene {
    Q_OBJECT

public:
    explicit TppDesignScene(TppDesignDocument& document, QObject* parent = nullptr);
    ~TppDesignScene() override;

    TppDesignDocument& Document() const { return m_document; }
    TppSurfaceTool& Tool() const { return *m_tool; }

    // The width of the bands: the paper less its left and right margins.
    int BandWidth() const;
    // One column's width when the report prints in several, else 0.
    int ColumnWidth() const;
    // Whether the band prints once per column rather than across the page.
    static bool PrintsInColumns(const TppBand* band);
    QList<TppBandItem*> BandItems() const { return m_bandOrder; }
    TppBandItem* ItemOf(const TppBand* band) const { return m_bands.value(band); }
    TppComponentItem* ItemOf(const TppCustomComponent* c) const { return m_components.value(c); }
    // The band whose area (or name bar) holds scene y; the nearest at the ends.
    TppBandItem* BandAt(qreal sceneY) const;
    // The band's divider within `tolerance` scene units of scene y.
    TppBandItem* DividerAt(qreal sceneY, qreal tolerance) const;
    TppComponentItem* ComponentAt(const QPointF& scenePos) const;
    // The topmost component at the point that can hold `moving` (a region),
    // leaving out `moving` and what it holds.
    TppComponentItem* HolderAt(const QPointF& scenePos, const TppCustomComponent* moving) const;

    bool GridVisible() const { return m_gridVisible; }
    void SetGridVisible(bool v);
    bool SnapToGrid() const { return m_snap; }
    void SetSnapToGrid(bool v) { m_snap = v; }
    int GridStep() const;

    // Stacks the bands again (after a height changes or is being dragged).
    void Relayout();
    void Rebuild();
    void UpdateHandles();

signals:
    // Geometry shown changed (rulers repaint).
    void LayoutChanged();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;
    void contextMenuEvent(QGraphicsSceneContextMenuEvent* event) override;
    void dragEnterEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragMoveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dragLeaveEvent(QGraphicsSceneDragDropEvent* event) override;
    void dropEvent(QGraphicsSceneDragDropEvent* event) override;

private:
    void addComponent(TppCustomComponent* component);
    void removeComponent(TppCustomComponent* component);
    void restack(TppComponent* parent);
    void removeBand(TppBand* band);
    void childInserted(TppComponent* parent, TppComponent* child);
    void childRemoved(TppComponent* parent, TppComponent* child);
    void componentChanged(TppComponent* component);

    TppDesignDocument& m_document;
    std::unique_ptr<TppSurfaceTool> m_tool;
    QHash<const TppBand*, TppBandItem*> m_bands;
    QList<TppBandItem*> m_bandOrder;
    QHash<const TppCustomComponent*, TppComponentItem*> m_components;
    QList<QGraphicsItem*> m_handles;
    bool m_gridVisible = true;
    bool m_snap = true;
};

}  // namespace designer
