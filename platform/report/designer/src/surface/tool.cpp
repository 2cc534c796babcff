/*
 * Turns mouse, key and drag events on the surface into edits of the report. Press picks a state
 * from what lies under the pointer, Move previews the gesture on the graphics items alone, and
 * Release commits it, for moves and resizes as one undo command. Grips carry the start rectangles
 * and parent origins from Press to Release. Cancel puts previews back and returns to idle; the
 * scene calls it before rebuilding, and calls Forget before deleting a component item, so that no
 * grip outlives its item.
 */
#include "surface/tool.h"

#include "surface/banditem.h"
#include "surface/componentitem.h"
#include "surface/handles.h"
#include "surface/scene.h"

#include "core/clipboard.h"
#include "core/commands.h"
#include "core/document.h"
#include "core/fieldplacement.h"
#include "core/geometry.h"

#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/registry.h"
#include "report/model/report.h"

#include <QGraphicsRectItem>
#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QGuiApplication>
#include <QStyleHints>

#include <cmath>

namespace designer {

namespace {

// A size for a new object whose class gives none.
QSize defaultSize(const TppCustomComponent* c)
{
    if (qobject_cast<const TppLine*>(c))
        return {25400, 2646};
    if (qobject_cast<const TppShape*>(c) || qobject_cast<const TppCustomImage*>(c))
        return {12700, 12700};
    if (qobject_cast<const TppMemo*>(c) || qobject_cast<const TppDBMemo*>(c))
        return {38100, 12700};
    return {19050, 4498};
}

// The dashed outline of a rubber band or of where dragged fields land.
QGraphicsRectItem* dashedRect(QGraphicsScene& scene)
{
    // The scene owns the rectangle, but the tool keeps the pointer and deletes it early, so that
    // has to happen before the scene is cleared. The cosmetic pen keeps its width at any zoom.
    auto* rect = new QGraphicsRectItem;
    QPen pen(QColor(0, 0, 160), 0, Qt::DashLine);
    pen.setCosmetic(true);
    rect->setPen(pen);
    rect->setZValue(1e6);
    scene.addItem(rect);
    return rect;
}

}  // namespace

namespace {
// How near, in screen pixels, an edge comes before it snaps to another.
constexpr qreal kEdgeSnapPixels = 4;
}  // namespace

TppSurfaceTool::TppSurfaceTool(TppDesignScene& scene) : m_scene(scene), m_guides(scene) {}

TppSurfaceTool::~TppSurfaceTool() = default;

void TppSurfaceTool::Arm(const QString& className)
{
    // Ends a gesture under way; it does not clear an older arming, which the next line replaces.
    // The name waits for the next left press, and finishInsert consumes it, so one arming places
    // one object.
    Cancel();
    m_armed = className;
}

qreal TppSurfaceTool::screenToScene(qreal pixels) const
{
    const QList<QGraphicsView*> views = m_scene.views();
    // Without a view, 96 pixels count as 25400 units, so 4 pixels become about 1058. With one, the
    // first view's zoom decides, and the same pixels cover fewer units the further it is zoomed
    // in.
    if (views.isEmpty())
        return pixels * 25400.0 / 96;
    const qreal scale = views.first()->transform().m11();
    return scale > 0 ? pixels / scale : pixels;
}

QPoint TppSurfaceTool::snapped(const QPointF& p) const
{
    const QPoint raw(int(std::lround(p.x())), int(std::lround(p.y())));
    return m_scene.SnapToGrid() ? designer::SnapToGrid(raw, m_scene.GridStep()) : raw;
}

// The components of the band under scene y that are not dragged, in the
// coordinates of the first grip's band or region.
QList<QRect> TppSurfaceTool::fixedRects(qreal sceneY) const
{
    QList<QRect> out;
    TppBandItem* band = m_scene.BandAt(sceneY);
    if (!band || !band->Band() || m_grips.isEmpty())
        return out;
    const QPointF origin = m_grips.first().origin;
    // Selected components are left out because they move with the drag and would snap to
    // themselves. Subtracting the origin gives the first grip's coordinates: an item at scene y
    // 7000 with the origin at 5000 becomes 2000.
    for (TppCustomComponent* c : band->Band()->Objects())
        if (TppComponentItem* item = m_scene.ItemOf(c); item && !m_scene.Document().IsSelected(c))
            out.append(item->mapRectToScene(item->boundingRect()).translated(-origin).toRect());
    return out;
}

// The offset `raw` of the first grip's `corner` snapped to the grid and the
// others' edges; shows the guides for the edges met.
designer::SnappedDrag TppSurfaceTool::snapDrag(QGraphicsSceneMouseEvent* event, const QPointF& raw,
                                               const QPoint& corner, Qt::Edges edges)
{
    // Needs at least one grip, which both callers check. Alt turns off snapping to edges but not
    // to the grid; with the grid off neither applies.
    const bool grid = m_scene.SnapToGrid();
    const bool toEdges = grid && !(event->modifiers() & Qt::AltModifier);
    const QPointF origin = m_grips.first().origin;
    QList<QRect> moving;
    // Grips may have different parents, so their rectangles are shifted into the first grip's
    // coordinates; the guides found are shifted back by the same origin.
    for (const Grip& g : std::as_const(m_grips))
        moving.append(g.start.translated((g.origin - origin).toPoint()));
    const designer::SnappedDrag s = designer::SnapDrag(
        QPoint(int(std::lround(raw.x())), int(std::lround(raw.y()))), corner, grid ? m_scene.GridStep() : 0, moving,
        toEdges ? edges : Qt::Edges(), toEdges ? fixedRects(event->scenePos().y()) : QList<QRect>(),
        int(std::lround(screenToScene(kEdgeSnapPixels))));
    // Remembered for finishMove, which must not pull an axis off the edge it has met.
    m_edgeX = s.guideX.has_value();
    m_edgeY = s.guideY.has_value();
    TppBandItem* band = m_scene.BandAt(event->scenePos().y());
    const QRectF area = band ? QRectF(0, band->AreaTop(), m_scene.BandWidth(), band->ShownHeight()) : QRectF();
    m_guides.Show(s.guideX ? std::optional<qreal>(origin.x() + *s.guideX) : std::nullopt,
                  s.guideY ? std::optional<qreal>(origin.y() + *s.guideY) : std::nullopt, area);
    return s;
}

bool TppSurfaceTool::pastDragDistance(QGraphicsSceneMouseEvent* event) const
{
    return (event->screenPos() - m_pressScreen).manhattanLength() >= QGuiApplication::styleHints()->startDragDistance();
}

void TppSurfaceTool::beginGrips(const TppCustomComponent* lead)
{
    m_grips.clear();
    // The lead goes to the front because snapDrag measures from the first grip: selection A, B, C
    // with lead C gives C, A, B. Start bounds are kept so that later moves work from them and
    // rounding does not add up.
    for (TppCustomComponent* c : m_scene.Document().Selection())
        if (TppComponentItem* item = m_scene.ItemOf(c))
            m_grips.insert(c == lead ? 0 : m_grips.size(), {item, BoundsOf(c), item->ParentOrigin()});
}

void TppSurfaceTool::Press(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    Cancel();
    m_pressScene = event->scenePos();
    m_pressScreen = event->screenPos();
    TppDesignDocument& doc = m_scene.Document();
    if (!m_armed.isEmpty()) {
        m_state = State::Inserting;
        return;
    }
    // Handles keep their screen size, so they are hit through the view's transform.
    const QList<QGraphicsView*> views = m_scene.views();
    const QTransform device = views.isEmpty() ? QTransform() : views.first()->viewportTransform();
    for (QGraphicsItem* item : m_scene.items(event->scenePos(), Qt::IntersectsItemShape, Qt::DescendingOrder, device)) {
        if (auto* handle = dynamic_cast<TppHandleItem*>(item); handle && handle->Component()) {
            if (!doc.IsSelected(handle->Component()))
                doc.Select({handle->Component()});
            beginGrips(handle->Component());
            m_handleKind = handle->HandleKind();
            m_state = State::Resizing;
            return;
        }
    }
    // A point within three screen pixels of a divider takes the divider even if a component
    // reaches that far, so a band can still be resized when its contents touch its lower edge.
    if (TppBandItem* band = m_scene.DividerAt(event->scenePos().y(), screenToScene(3))) {
        m_divider = band;
        m_dividerStart = band->ShownHeight();
        m_state = State::Divider;
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    if (TppComponentItem* item = m_scene.ComponentAt(event->scenePos())) {
        TppCustomComponent* c = item->Component();
        if (shift)
            doc.Toggle(c);
        else if (!doc.IsSelected(c))
            doc.Select({c});
        // Grips are read from the selection, so this comes after it has changed. A shift press
        // that deselected the component goes idle, and a drag from there moves nothing.
        beginGrips(c);
        m_state = doc.IsSelected(c) ? State::Pending : State::Idle;
        return;
    }
    if (!shift)
        doc.ClearSelection();
    m_state = State::Rubber;
}

void TppSurfaceTool::Move(QGraphicsSceneMouseEvent* event)
{
    switch (m_state) {
    case State::Pending:
        if (!pastDragDistance(event))
            return;
        m_state = State::Moving;
        [[fallthrough]];
    case State::Moving: {
        if (m_grips.isEmpty())
            return;
        const QPoint d = snapDrag(event, event->scenePos() - m_pressScene, m_grips.first().start.topLeft(),
                                  Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge)
                             .delta;
        // Positions come from the start rectangles plus the total offset, then are mapped into the
        // parent item, since a region's child is not placed in band coordinates. The model is
        // untouched until Release.
        for (const Grip& g : std::as_const(m_grips))
            if (g.item)
                g.item->setPos(g.item->parentItem()->mapFromScene(
                    g.origin + QPointF(g.start.left() + d.x(), g.start.top() + d.y())));
        return;
    }
    case State::Resizing: {
        if (m_grips.isEmpty() || !m_grips.first().item)
            return;
        const auto kind = TppHandleItem::Kind(m_handleKind);
        const Grip& lead = m_grips.first();
        const QPointF anchor = TppHandleItem::Anchor(QRectF(lead.start), kind);
        const QPoint corner(int(std::lround(anchor.x())), int(std::lround(anchor.y())));
        // The offset runs from the handle's anchor to the pointer, not from the press point, so
        // before snapping the corner lies under the pointer even if the handle was caught off
        // centre.
        const QPoint d =
            snapDrag(event, event->scenePos() - lead.origin - QPointF(corner), corner, TppHandleItem::Edges(kind)).delta;
        // One offset serves the whole selection, and the minimum of 1 is applied to each rectangle
        // alone: with Right and d.x -50, widths 100 and 30 become 50 and 1.
        for (const Grip& g : std::as_const(m_grips))
            if (g.item)
                g.item->SetPreview(TppHandleItem::Resized(g.start, kind, d, 1));
        return;
    }
    case State::Divider:
        if (m_divider) {
            const int h = m_dividerStart + int(std::lround(event->scenePos().y() - m_pressScene.y()));
            m_divider->SetPreviewHeight(m_scene.SnapToGrid() ? designer::SnapToGrid(h, m_scene.GridStep()) : h);
            m_scene.Relayout();
        }
        return;
    case State::Rubber:
    case State::Inserting:
        if (pastDragDistance(event) || m_rubber)
            showRubber(m_pressScene, event->scenePos());
        return;
    case State::Idle:
        return;
    }
}

void TppSurfaceTool::Release(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const State state = m_state;
    // Set to idle before finishing, since a finish step can push a command whose model signals run
    // scene code, which may call back into the tool.
    m_state = State::Idle;
    switch (state) {
    case State::Moving: finishMove(); break;
    case State::Resizing: finishResize(); break;
    case State::Divider:
        if (m_divider && m_divider->Band()) {
            // Read before ClearPreview, which ends the dragged height. An unchanged height sets no
            // property, and Relayout restacks the bands in either case.
            const int height = m_divider->ShownHeight();
            m_divider->ClearPreview();
            if (height != m_dividerStart)
                m_scene.Document().SetProperty({m_divider->Band()}, "mmHeight", height);
            m_scene.Relayout();
        }
        break;
    case State::Rubber: finishRubber(event->modifiers() & Qt::ShiftModifier); break;
    case State::Inserting: finishInsert(event); break;
    case State::Pending:
    case State::Idle: break;
    }
    // Deleted only now because finishRubber and finishInsert still look at it. It is null when no
    // rubber band was drawn, which delete accepts.
    delete m_rubber;
    m_rubber = nullptr;
    showOutlines({});
    m_guides.Hide();
    m_grips.clear();
}

void TppSurfaceTool::finishMove()
{
    QList<TppSetBoundsCommand::Change> changes;
    for (const Grip& g : std::as_const(m_grips)) {
        if (!g.item || !g.item->Component())
            continue;
        const QPointF topLeft = g.item->scenePos();
        // Into the region it is dropped on, else the band under it.
        TppComponent* target = nullptr;
        QPointF origin;
        // The probe lies one unit inside the top left corner, so an item flush with a region's
        // corner still hits that region.
        if (TppComponentItem* holder = m_scene.HolderAt(topLeft + QPointF(1, 1), g.item->Component())) {
            target = holder->Component();
            origin = holder->scenePos();
        } else {
            TppBandItem* band = m_scene.BandAt(topLeft.y());
            target = band->Band();
            origin = QPointF(0, band->AreaTop());
        }
        QPoint corner(int(std::lround(topLeft.x() - origin.x())), int(std::lround(topLeft.y() - origin.y())));
        // On the grid of where it lands, which need not be where it was,
        // unless it met another's edge there.
        if (m_scene.SnapToGrid()) {
            const QPoint grid = designer::SnapToGrid(corner, m_scene.GridStep());
            corner = QPoint(m_edgeX ? corner.x() : grid.x(), m_edgeY ? corner.y() : grid.y());
        }
        // The top is held at 0 or below it on the page, while x may stay negative. The size comes
        // from the start rectangle, as a move does not alter it.
        const QRect to(corner.x(), std::max(0, corner.y()), g.start.width(), g.start.height());
        changes.append(TppSetBoundsCommand::ChangeFor(g.item->Component(), to, target));
    }
    // Put the items back; the command moves them through the model.
    for (const Grip& g : std::as_const(m_grips))
        if (g.item)
            g.item->SyncFromModel();
    // Components dropped back where they began must not leave an empty step on the undo stack; a
    // change of holder with the same bounds does count.
    bool moved = false;
    for (const auto& c : std::as_const(changes))
        moved = moved || c.from != c.to || c.fromParent != c.toParent;
    if (moved)
        m_scene.Document().UndoStack().push(new TppSetBoundsCommand(tr("Move"), changes));
}

void TppSurfaceTool::finishResize()
{
    QList<TppSetBoundsCommand::Change> changes;
    for (const Grip& g : std::as_const(m_grips)) {
        if (!g.item || !g.item->Component())
            continue;
        // The preview is read off the item before SyncFromModel replaces it with the stored
        // bounds. Components left unchanged stay out of the command.
        const QRect to(g.item->ModelPos(),
                       QSize(int(g.item->boundingRect().width()), int(g.item->boundingRect().height())));
        g.item->SyncFromModel();
        if (to != g.start)
            changes.append(TppSetBoundsCommand::ChangeFor(g.item->Component(), to));
    }
    if (!changes.isEmpty())
        m_scene.Document().UndoStack().push(new TppSetBoundsCommand(tr("Resize"), changes));
}

void TppSurfaceTool::finishRubber(bool add)
{
    if (!m_rubber)
        return;
    const QRectF area = m_rubber->rect();
    // Shift starts from the current selection, and the contains test keeps a component from being
    // listed twice. Touching the area is enough to be chosen.
    QList<TppCustomComponent*> chosen = add ? m_scene.Document().Selection() : QList<TppCustomComponent*>();
    for (QGraphicsItem* item : m_scene.items(area, Qt::IntersectsItemBoundingRect))
        if (auto* c = dynamic_cast<TppComponentItem*>(item); c && c->Component() && !chosen.contains(c->Component()))
            chosen.append(c->Component());
    m_scene.Document().Select(chosen);
}

void TppSurfaceTool::finishInsert(QGraphicsSceneMouseEvent* event)
{
    // The band is the one pressed in, even if the drag ends over another. The armed name is
    // cleared before the early return, so a failed placement disarms the tool too.
    TppBandItem* band = m_scene.BandAt(m_pressScene.y());
    const QString cls = m_armed;
    m_armed.clear();
    if (!band || !band->Band())
        return;
    QPoint a = snapped(m_pressScene - QPointF(0, band->AreaTop()));
    QRect rect(a, QSize());
    if (m_rubber) {
        const QPoint b = snapped(event->scenePos() - QPointF(0, band->AreaTop()));
        // Corners are sorted so that dragging up or left works: a (5000, 3000) and b (2000, 4000)
        // give left 2000, top 3000 and size 3000 by 1000. Without a rubber band the size stays
        // empty and Place chooses one.
        rect = QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                     QSize(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
    }
    rect.moveTop(std::max(0, rect.top()));
    Place(cls, band->Band(), rect);
}

TppCustomComponent* TppSurfaceTool::Place(const QString& className, TppBand* band, QRect rect)
{
    std::unique_ptr<TppComponent> object(CreateRegisteredObject(className));
    auto* element = qobject_cast<TppCustomComponent*>(object.get());
    if (!element || !band)
        return nullptr;
    TppDesignDocument& doc = m_scene.Document();
    element->setName(doc.Report().MakeUniqueName(NameStem(element->metaObject()->className())));
    // A component that prints a field starts on the report's own pipeline,
    // as a field dragged from the field list does.
    if (element->UsesDataField() && !element->DataPipeline())
        element->setDataPipeline(doc.Report().DataPipeline());
    // One missing dimension is enough to replace both, so a drag of 3000 by 0 is treated like a
    // click.
    if (rect.width() <= 0 || rect.height() <= 0) {
        const QSize own(element->mmWidth(), element->mmHeight());
        const QSize size = own.width() > 0 && own.height() > 0 ? own : defaultSize(element);
        rect.setSize(size);
    }
    element->SetBounds(rect.left(), rect.top(), rect.width(), rect.height());
    std::vector<TppInsertCommand::Item> items;
    // Ownership passes on here; `element` still points at the same object, which is why it can be
    // selected and returned below.
    items.push_back({band, -1, std::move(object), nullptr});
    doc.UndoStack().push(new TppInsertCommand(tr("Place %1").arg(element->Name()), std::move(items)));
    doc.Select({element});
    emit Placed(element);
    return element;
}

void TppSurfaceTool::showRubber(const QPointF& a, const QPointF& b)
{
    if (!m_rubber)
        m_rubber = dashedRect(m_scene);
    m_rubber->setRect(QRectF(a, b).normalized());
}

void TppSurfaceTool::ContextMenu(QGraphicsSceneContextMenuEvent* event)
{
    TppComponentItem* item = m_scene.ComponentAt(event->scenePos());
    if (!item || !item->Component())
        return;
    if (!m_scene.Document().IsSelected(item->Component()))
        m_scene.Document().Select({item->Component()});
    emit ContextMenuRequested(item->Component(), event->screenPos());
}

bool TppSurfaceTool::Key(int key, Qt::KeyboardModifiers modifiers)
{
    QPoint d;
    switch (key) {
    case Qt::Key_Left: d = {-1, 0}; break;
    case Qt::Key_Right: d = {1, 0}; break;
    case Qt::Key_Up: d = {0, -1}; break;
    case Qt::Key_Down: d = {0, 1}; break;
    default: return false;
    }
    const QList<TppCustomComponent*> selection = m_scene.Document().Selection();
    if (selection.isEmpty())
        return true;
    const int step = (modifiers & Qt::ControlModifier) ? designer::PixelStep(TppCustomComponent::PixelsPerInch())
                                                       : m_scene.GridStep();
    const bool resize = modifiers & Qt::ShiftModifier;
    QList<TppSetBoundsCommand::Change> changes;
    for (TppCustomComponent* c : selection) {
        QRect r = BoundsOf(c);
        if (resize) {
            // Sizes stop at one step: with step 1000, a width of 1500 and Shift+Left give
            // max(1000, 500) = 1000.
            r.setWidth(std::max(step, r.width() + d.x() * step));
            r.setHeight(std::max(step, r.height() + d.y() * step));
        } else {
            r.translate(d * step);
            r.moveTop(std::max(0, r.top()));
        }
        changes.append(TppSetBoundsCommand::ChangeFor(c, r));
    }
    m_scene.Document().UndoStack().push(
        new TppSetBoundsCommand(resize ? tr("Resize") : tr("Move"), changes));
    return true;
}

void TppSurfaceTool::Cancel()
{
    // Items return to their stored bounds before the grips that name them are dropped. Callers
    // need not test the state first, as empty lists and null pointers are accepted; m_armed is
    // left as it is.
    for (const Grip& g : std::as_const(m_grips))
        if (g.item)
            g.item->SyncFromModel();
    m_grips.clear();
    if (m_divider)
        m_divider->ClearPreview();
    m_divider = nullptr;
    delete m_rubber;
    m_rubber = nullptr;
    showOutlines({});
    m_guides.Hide();
    m_edgeX = m_edgeY = false;
    m_state = State::Idle;
}

void TppSurfaceTool::Forget(TppComponentItem* item)
{
    // Runs backwards so that removing an entry does not shift the ones still to be tested. If the
    // lead goes, the next grip takes its place at the front.
    for (int i = int(m_grips.size()) - 1; i >= 0; --i)
        if (m_grips[i].item == item)
            m_grips.removeAt(i);
}

namespace {

// Where dragged fields land: the band under the pointer, the point in it,
// and side by side with shift.
struct FieldDropPlace {
    TppBandItem* band = nullptr;
    QPoint at;
    designer::FieldArrangement how = designer::FieldArrangement::Below;
};

FieldDropPlace fieldDropPlace(const TppDesignScene& scene, const QGraphicsSceneDragDropEvent& event)
{
    FieldDropPlace place;
    place.band = scene.BandAt(event.scenePos().y());
    if (!place.band || !place.band->Band())
        return {};
    const QPointF inBand = event.scenePos() - QPointF(0, place.band->AreaTop());
    // A pointer above the band's area would give a negative y, so it is held at 0; x is not
    // limited here.
    place.at = QPoint(int(std::lround(inBand.x())), std::max(0, int(std::lround(inBand.y()))));
    if (event.modifiers() & Qt::ShiftModifier)
        place.how = designer::FieldArrangement::Across;
    return place;
}

}  // namespace

void TppSurfaceTool::DragMove(QGraphicsSceneDragDropEvent* event)
{
    const QList<designer::TppDraggedField> fields = designer::DraggedFields(event->mimeData());
    const FieldDropPlace place = fields.isEmpty() ? FieldDropPlace() : fieldDropPlace(m_scene, *event);
    if (!place.band) {
        showOutlines({});
        event->ignore();
        return;
    }
    QList<QRectF> outlines;
    // Takes the same place, fields, width and grid step that Drop gives PlaceFields; the two calls
    // must stay in step for the outlines to show where the fields land.
    for (const QRect& r : designer::FieldOutlines(m_scene.Document().Report(), place.at, fields, place.how,
                                                  m_scene.BandWidth(), m_scene.SnapToGrid() ? m_scene.GridStep() : 0))
        outlines.append(QRectF(r).translated(0, place.band->AreaTop()));
    showOutlines(outlines);
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TppSurfaceTool::DragLeave()
{
    showOutlines({});
}

void TppSurfaceTool::Drop(QGraphicsSceneDragDropEvent* event)
{
    // Hidden first so that no outline stays behind on an early return. The place is worked out
    // again from this event, not taken from the last DragMove.
    showOutlines({});
    const QList<designer::TppDraggedField> fields = designer::DraggedFields(event->mimeData());
    const FieldDropPlace place = fields.isEmpty() ? FieldDropPlace() : fieldDropPlace(m_scene, *event);
    if (!place.band) {
        event->ignore();
        return;
    }
    Cancel();
    const QList<TppCustomComponent*> placed =
        designer::PlaceFields(m_scene.Document(), place.band->Band(), place.at, fields, place.how, m_scene.BandWidth(),
                              m_scene.SnapToGrid() ? m_scene.GridStep() : 0);
    if (placed.isEmpty()) {
        event->ignore();
        return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
}

void TppSurfaceTool::showOutlines(const QList<QRectF>& sceneRects)
{
    // Rectangles are reused between moves: going from 3 outlines to 1 deletes two and resets the
    // one left, and an empty list deletes them all.
    while (m_outlines.size() > sceneRects.size())
        delete m_outlines.takeLast();
    while (m_outlines.size() < sceneRects.size()) {
        m_outlines.append(dashedRect(m_scene));
    }
    for (int i = 0; i < sceneRects.size(); ++i)
        m_outlines[i]->setRect(sceneRects[i]);
}

}  // namespace designer
