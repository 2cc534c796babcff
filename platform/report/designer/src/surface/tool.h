// The gestures on the design surface: select (click, shift-click, rubber
// band), move, resize by a handle, drag a band's divider, and place an armed
// palette class. Items move on screen while the button is down; the model
// gets one command on release, and a bare click pushes nothing. A resize
// changes every selected component by the grabbed one's offset. With the
// grid on, dragged edges also snap to those of the other components in the
// band under the pointer (not while Alt is held), shown by guide lines.
#pragma once

#include "surface/guides.h"

#include "core/geometry.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>

class QGraphicsRectItem;
class QGraphicsSceneContextMenuEvent;
class QGraphicsSceneDragDropEvent;
class QGraphicsSceneMouseEvent;
class TppBand;
class TppCustomComponent;

namespace designer {

class TppBandItem;
class TppComponentItem;
class TppDesignScene;

class TppSurfaceTool : public QObject {
    Q_OBJECT

public:
    explicit TppSurfaceTool(TppDesignScene& scene);
    ~TppSurfaceTool() override;

    // The class the next click or drag on a band places; empty: selecting.
    void Arm(const QString& className);
    QString Armed() const { return m_armed; }

    void Press(QGraphicsSceneMouseEvent* event);
    void Move(QGraphicsSceneMouseEvent* event);
    void Release(QGraphicsSceneMouseEvent* event);
    void ContextMenu(QGraphicsSceneContextMenuEvent* event);
    // Arrows move the selection a grid step, with ctrl one pixel; with
    // shift they resize it. True when the key was one of them.
    bool Key(int key, Qt::KeyboardModifiers modifiers);

    void Cancel();
    void Forget(TppComponentItem* item);
    // The guide lines shown, in scene coordinates.
    QList<QLineF> Guides() const { return m_guides.Lines(); }

    // Places an object of the class in the band at `rect` (thousandths of a
    // millimetre in the band; an empty size takes the class's own or a
    // default size) and selects it; nullptr when the class is unknown.
    TppCustomComponent* Place(const QString& className, TppBand* band, QRect rect);

    // Data fields dragged from a data view: accepted anywhere over the
    // bands; dropped, a data component for each lands at the drop point of
    // the band under it (several: one below another, with shift side by side).
    void DragMove(QGraphicsSceneDragDropEvent* event);
    void DragLeave();
    void Drop(QGraphicsSceneDragDropEvent* event);

signals:
    void Placed(TppCustomComponent* component);
    void ContextMenuRequested(TppCustomComponent* component, const QPoint& screenPos);

private:
    enum class State { Idle, Pending, Moving, Resizing, Divider, Rubber, Inserting };
    struct Grip {
        QPointer<TppComponentItem> item;
        QRect start;  // in its band or region
        QPointF origin;  // scene position of its band's area or region
    };

    QPoint snapped(const QPointF& scenePos) const;
    designer::SnappedDrag snapDrag(QGraphicsSceneMouseEvent* event, const QPointF& raw, const QPoint& corner,
                                   Qt::Edges edges);
    QList<QRect> fixedRects(qreal sceneY) const;
    bool pastDragDistance(QGraphicsSceneMouseEvent* event) const;
    // Grips on the selection, `lead` (whose offset the others follow) first.
    void beginGrips(const TppCustomComponent* lead);
    void finishMove();
    void finishResize();
    void finishRubber(bool add);
    void finishInsert(QGraphicsSceneMouseEvent* event);
    void showRubber(const QPointF& a, const QPointF& b);
    qreal screenToScene(qreal pixels) const;
    void showOutlines(const QList<QRectF>& sceneRects);

    TppDesignScene& m_scene;
    State m_state = State::Idle;
    QString m_armed;
    QPointF m_pressScene;
    QPoint m_pressScreen;
    QList<Grip> m_grips;
    int m_handleKind = 0;
    QPointer<TppBandItem> m_divider;
    int m_dividerStart = 0;
    QGraphicsRectItem* m_rubber = nullptr;
    QList<QGraphicsRectItem*> m_outlines;  // where dragged fields would land
    TppGuideLines m_guides;
    bool m_edgeX = false;  // the last drag offset came from an edge, not the grid
    bool m_edgeY = false;
};

}  // namespace designer
