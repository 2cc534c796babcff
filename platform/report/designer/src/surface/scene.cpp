/*
 * Mirrors the report model as graphics items: a band item per band, stacked downwards, with
 * component items nested under the band or region that holds them. Model signals drive it: a
 * replaced layout or an inserted band or group rebuilds everything, while smaller changes touch
 * only the items concerned. Two hashes map model objects to items, and m_bandOrder keeps the
 * stacking that Relayout and the band hit tests walk. Handles are separate top-level items, made
 * again after the selection or the model's geometry changes. Mouse and drag events go straight to
 * the tool.
 */
#include "surface/scene.h"

#include "surface/banditem.h"
#include "surface/componentitem.h"
#include "surface/handles.h"
#include "surface/tool.h"

#include "core/document.h"
#include "core/geometry.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/report.h"

#include <QGraphicsSceneMouseEvent>

namespace designer {

TppDesignScene::TppDesignScene(TppDesignDocument& document, QObject* parent)
    : QGraphicsScene(parent), m_document(document), m_tool(std::make_unique<TppSurfaceTool>(*this))
{
    setBackgroundBrush(QColor(128, 128, 128));
    TppReport* report = &document.Report();
    connect(report, &TppReport::LayoutReplaced, this, &TppDesignScene::Rebuild);
    connect(report, &TppReport::ChildInserted, this,
            [this](TppComponent* parent, TppComponent* child, int) { childInserted(parent, child); });
    connect(report, &TppReport::ChildRemoved, this,
            [this](TppComponent* parent, TppComponent* child, int) { childRemoved(parent, child); });
    connect(report, &TppReport::ChildMoved, this,
            [this](TppComponent* parent, TppComponent*, int, int) { restack(parent); });
    connect(report, &TppReport::ComponentChanged, this, &TppDesignScene::componentChanged);
    connect(report, &TppReport::DesignImageInvalidated, this, [this](TppCustomComponent* c) {
        if (TppComponentItem* item = ItemOf(c))
            item->update();
    });
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppDesignScene::UpdateHandles);
    Rebuild();
}

TppDesignScene::~TppDesignScene()
{
    // Items go before the tool and the maps they are listed in.
    clear();
}

// The floor of 2540 keeps a usable width when the margins eat up the paper: 20000 wide with
// margins of 10000 on both sides leaves 0, so 2540 is returned.
int TppDesignScene::BandWidth() const
{
    const TppPrinterSetup* ps = m_document.Report().PrinterSetup();
    return std::max(2540, ps->mmPaperWidth() - ps->mmMarginLeft() - ps->mmMarginRight());
}

// A set column width wins; otherwise the band width is shared out by integer division, so 190000
// over 3 columns gives 63333. Relayout also uses 0 for bands that span the page.
int TppDesignScene::ColumnWidth() const
{
    const TppReport& report = m_document.Report();
    if (report.Columns() <= 1)
        return 0;
    return report.mmColumnWidth() > 0 ? report.mmColumnWidth() : BandWidth() / report.Columns();
}

bool TppDesignScene::PrintsInColumns(const TppBand* band)
{
    // The title, the page header and footer and the summary span the page.
    return band && !qobject_cast<const TppTitleBand*>(band) && !qobject_cast<const TppHeaderBand*>(band)
           && !qobject_cast<const TppFooterBand*>(band) && !qobject_cast<const TppSummaryBand*>(band);
}

int TppDesignScene::GridStep() const
{
    return designer::GridStep(m_document.Report().Units(), TppCustomComponent::PixelsPerInch());
}

void TppDesignScene::SetGridVisible(bool v)
{
    m_gridVisible = v;
    for (TppBandItem* b : std::as_const(m_bandOrder))
        b->SetGrid(GridStep(), v);
}

// Cancel comes first because the tool may hold items, such as a rubber band, that clear() is about
// to delete. The lists are emptied without deleting anything, as clear() deletes the items
// themselves, handles included.
void TppDesignScene::Rebuild()
{
    m_tool->Cancel();
    m_handles.clear();
    m_components.clear();
    m_bands.clear();
    m_bandOrder.clear();
    clear();
    for (TppBand* band : m_document.Bands()) {
        auto* item = new TppBandItem(band, BandWidth());
        addItem(item);
        m_bands.insert(band, item);
        m_bandOrder.append(item);
        for (TppCustomComponent* c : band->Objects())
            addComponent(c);
        restack(band);
    }
    Relayout();
    UpdateHandles();
}

// A band starts where the one before it ends: heights 5000 and 12000 put them at y 0 and 5000.
// Heights come from the items, not the model, so that a divider being dragged can show its
// preview. Handles follow last, as they have scene positions of their own.
void TppDesignScene::Relayout()
{
    qreal y = 0;
    for (TppBandItem* item : std::as_const(m_bandOrder)) {
        item->SetWidth(BandWidth());
        item->SetGrid(GridStep(), m_gridVisible);
        item->SetColumnWidth(PrintsInColumns(item->Band()) ? ColumnWidth() : 0);
        item->setPos(0, y);
        y += item->boundingRect().height();
    }
    const qreal margin = 6000;
    setSceneRect(-margin, -margin, BandWidth() + 2 * margin, y + 2 * margin);
    UpdateHandles();
    emit LayoutChanged();
}

// The item of the component's band or region, with what it holds below it.
void TppDesignScene::addComponent(TppCustomComponent* component)
{
    TppComponent* holder = component->ParentComponent();
    QGraphicsItem* parent = nullptr;
    if (auto* band = qobject_cast<TppBand*>(holder))
        parent = ItemOf(band);
    else if (auto* region = qobject_cast<TppCustomComponent*>(holder))
        parent = ItemOf(region);
    // A holder without an item means there is nothing to attach to. A component already listed is
    // left alone, so a second call makes no duplicate.
    if (!parent || m_components.contains(component))
        return;
    auto* item = new TppComponentItem(component);
    item->setParentItem(parent);
    // Listed before the children are visited, since they look up their parent item in this map.
    m_components.insert(component, item);
    for (TppComponent* child : component->Children())
        if (auto* inner = qobject_cast<TppCustomComponent*>(child))
            addComponent(inner);
    restack(component);
}

void TppDesignScene::removeComponent(TppCustomComponent* component)
{
    // Children go first: deleting a graphics item deletes its child items too, which would leave
    // their map entries dangling. The tool is told before the delete so that it drops its grip.
    for (TppComponent* child : component->Children())
        if (auto* inner = qobject_cast<TppCustomComponent*>(child))
            removeComponent(inner);
    if (TppComponentItem* item = m_components.take(component)) {
        m_tool->Forget(item);
        delete item;
    }
}

// Later children in the model lie above earlier ones. Children without an item use up no number,
// and the values matter only among siblings under one parent item.
void TppDesignScene::restack(TppComponent* parent)
{
    int z = 0;
    for (TppComponent* child : parent->Children())
        if (auto* c = qobject_cast<TppCustomComponent*>(child))
            if (TppComponentItem* item = ItemOf(c))
                item->setZValue(z++);
}

void TppDesignScene::childInserted(TppComponent* parent, TppComponent* child)
{
    if (qobject_cast<TppBand*>(child) || qobject_cast<TppGroup*>(child)) {
        Rebuild();
        return;
    }
    if (auto* component = qobject_cast<TppCustomComponent*>(child)) {
        addComponent(component);
        restack(parent);
        UpdateHandles();
    }
}

void TppDesignScene::removeBand(TppBand* band)
{
    for (TppCustomComponent* c : band->Objects())
        removeComponent(c);
    if (TppBandItem* item = m_bands.take(band)) {
        m_bandOrder.removeAll(item);
        delete item;
    }
}

void TppDesignScene::childRemoved(TppComponent*, TppComponent* child)
{
    // Told before the child leaves: its bands go from the surface now.
    if (auto* band = qobject_cast<TppBand*>(child)) {
        removeBand(band);
        Relayout();
        return;
    }
    if (auto* group = qobject_cast<TppGroup*>(child)) {
        for (TppBand* band : group->ChildrenOfType<TppBand>())
            removeBand(band);
        Relayout();
        return;
    }
    if (auto* component = qobject_cast<TppCustomComponent*>(child)) {
        removeComponent(component);
        UpdateHandles();
    }
}

void TppDesignScene::componentChanged(TppComponent* component)
{
    if (auto* c = qobject_cast<TppCustomComponent*>(component)) {
        if (TppComponentItem* item = ItemOf(c))
            item->SyncFromModel();
        UpdateHandles();
        return;
    }
    // A band's height, the paper or the units.
    Relayout();
    update();
}

// The first band from the top whose lower end is below the point wins. With heights 5000 and
// 12000, y -200 gives the first band, 5000 the second, and 20000 falls through to the last. Null
// means there are no bands.
TppBandItem* TppDesignScene::BandAt(qreal sceneY) const
{
    if (m_bandOrder.isEmpty())
        return nullptr;
    for (TppBandItem* item : m_bandOrder)
        if (sceneY < item->y() + item->boundingRect().height())
            return item;
    return m_bandOrder.last();
}

TppBandItem* TppDesignScene::DividerAt(qreal sceneY, qreal tolerance) const
{
    for (TppBandItem* item : m_bandOrder)
        if (std::abs(item->y() + item->boundingRect().height() - sceneY) <= tolerance)
            return item;
    return nullptr;
}

TppComponentItem* TppDesignScene::HolderAt(const QPointF& scenePos, const TppCustomComponent* moving) const
{
    for (QGraphicsItem* item : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder)) {
        auto* c = dynamic_cast<TppComponentItem*>(item);
        if (!c || !c->Component())
            continue;
        bool inside = false;
        // Walks up from the candidate to the root. Meeting `moving` on the way means the candidate
        // is `moving` itself or lies inside it, and a drop there would make a loop in the tree.
        for (const TppComponent* p = c->Component(); p; p = p->ParentComponent())
            inside = inside || p == moving;
        if (!inside && c->Component()->CanHold(moving))
            return c;
    }
    return nullptr;
}

TppComponentItem* TppDesignScene::ComponentAt(const QPointF& scenePos) const
{
    for (QGraphicsItem* item : items(scenePos, Qt::IntersectsItemShape, Qt::DescendingOrder))
        if (auto* c = dynamic_cast<TppComponentItem*>(item))
            return c;
    return nullptr;
}

void TppDesignScene::UpdateHandles()
{
    for (QGraphicsItem* h : std::as_const(m_handles))
        delete h;
    m_handles.clear();
    for (TppCustomComponent* c : m_document.Selection()) {
        TppComponentItem* item = ItemOf(c);
        if (!item)
            continue;
        const QRectF r = item->mapRectToScene(item->boundingRect());
        // The index is cast to Kind, which relies on the enumerators running from 0 to 7 without
        // gaps.
        for (int i = 0; i < 8; ++i) {
            auto* handle = new TppHandleItem(c, TppHandleItem::Kind(i));
            handle->setPos(TppHandleItem::Anchor(r, TppHandleItem::Kind(i)));
            addItem(handle);
            m_handles.append(handle);
        }
    }
}

void TppDesignScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    // The base class handler is not called, so items get no presses of their own and Qt's built-in
    // selecting and dragging stay out of the way.
    m_tool->Press(event);
}

void TppDesignScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event)
{
    m_tool->Move(event);
}

void TppDesignScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event)
{
    m_tool->Release(event);
}

void TppDesignScene::contextMenuEvent(QGraphicsSceneContextMenuEvent* event)
{
    m_tool->ContextMenu(event);
}

void TppDesignScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    // Entering runs the same test as moving, so the drag is accepted or refused at once.
    m_tool->DragMove(event);
}

void TppDesignScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    m_tool->DragMove(event);
}

void TppDesignScene::dragLeaveEvent(QGraphicsSceneDragDropEvent*)
{
    m_tool->DragLeave();
}

void TppDesignScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    m_tool->Drop(event);
}

}  // namespace designer
