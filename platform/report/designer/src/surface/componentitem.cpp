/*
 * Ties a component to its item on the surface and paints the component's own image there.
 * SyncFromModel takes position and size from the model, and SetPreview overrides both until the
 * next sync. paint works out the size in device pixels and asks DesignImage for a picture, which
 * is drawn anew only when the size differs or the component is marked stale. Vertical positions
 * pass through barOffset, since the model counts from the band's area and the item from the band's
 * top.
 */
#include "surface/componentitem.h"

#include "surface/banditem.h"

#include "report/model/band.h"
#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPaintDevice>

#include <cmath>

namespace designer {

TppComponentItem::TppComponentItem(TppCustomComponent* component) : m_component(component)
{
    component->setDesignControl(this);
    component->setDesignImageStale(true);
    SyncFromModel();
}

TppComponentItem::~TppComponentItem()
{
    // The component may be gone already, or a newer item may have taken its place as design
    // control; that one must stay.
    if (m_component && m_component->DesignControl() == this)
        m_component->setDesignControl(nullptr);
}

int TppComponentItem::barOffset() const
{
    // Only a direct child of a band is shifted; a component in any other parent counts from that
    // parent's own top.
    return m_component && qobject_cast<TppBand*>(m_component->ParentComponent()) ? TppBandItem::kBarHeight : 0;
}

void TppComponentItem::SyncFromModel()
{
    if (!m_component)
        return;
    prepareGeometryChange();
    m_preview = QRect();
    // With mmTop 2000 in a band, the item stands at y 6500.
    setPos(m_component->mmLeft(), barOffset() + m_component->mmTop());
    update();
}

void TppComponentItem::SetPreview(const QRect& rect)
{
    prepareGeometryChange();
    m_preview = rect;
    // A null rectangle ends the preview of the size but leaves the item where it is; SyncFromModel
    // is what puts it back.
    if (!rect.isNull())
        setPos(rect.left(), barOffset() + rect.top());
    update();
}

QPoint TppComponentItem::ModelPos() const
{
    // Undoes the shift made when placing: y 6499.6 rounds to 6500 and gives 2000.
    return QPoint(int(std::lround(pos().x())), int(std::lround(pos().y())) - barOffset());
}

QPointF TppComponentItem::ParentOrigin() const
{
    const QPointF local(0, barOffset());
    return parentItem() ? parentItem()->mapToScene(local) : local;
}

QRectF TppComponentItem::boundingRect() const
{
    // At least one unit each way, so a component with no width or height still has an area to
    // paint.
    if (!m_preview.isNull())
        return QRectF(0, 0, std::max(1, m_preview.width()), std::max(1, m_preview.height()));
    if (!m_component)
        return {};
    return QRectF(0, 0, std::max(1, m_component->mmWidth()), std::max(1, m_component->mmHeight()));
}

QImage TppComponentItem::DesignImage(const QSize& size)
{
    if (!m_component || size.isEmpty())
        return {};
    const bool generating = m_component->IsReportGenerating();
    // While the report generates, the last image is returned even if it is stale, of another size
    // or still null; paint skips a null one.
    if (generating || (!m_component->DesignImageStale() && m_cache.size() == size))
        return m_cache;
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::white);
    {
        // The painter lives only in this block, so it has finished with the image before m_cache
        // shares it.
        QPainter canvas(&image);
        const int w = std::max(1, m_component->spWidth());
        const int h = std::max(1, m_component->spHeight());
        // Lets the component draw in its own sp units at any zoom: spWidth 200 on an image 400
        // wide gives a scale of 2.
        canvas.scale(double(size.width()) / w, double(size.height()) / h);
        m_component->PaintDesignImage(canvas);
    }
    m_cache = image;
    m_component->setDesignImageStale(false);
    return m_cache;
}

void TppComponentItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    if (!m_component)
        return;
    const QRectF r = boundingRect();
    const QRectF device = painter->worldTransform().mapRect(r);
    const qreal dpr = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    // Rounded up so that no part pixel is lost: 100.2 wide at a ratio of 2 gives 201.
    const QSize size(std::max(1, int(std::ceil(device.width() * dpr))), std::max(1, int(std::ceil(device.height() * dpr))));
    const QImage image = DesignImage(size);
    if (!image.isNull()) {
        painter->save();
        // Not every paint engine has raster operations; without them the image is drawn opaque. In
        // the AND, white (255) leaves a band value of 212 at 212. The restore keeps the mode off
        // the frame drawn next.
        if (m_component->Transparent() && painter->paintEngine() &&
            painter->paintEngine()->hasFeature(QPaintEngine::RasterOpModes))
            painter->setCompositionMode(QPainter::RasterOp_SourceAndDestination);
        painter->drawImage(r, image);
        painter->restore();
    }
    QPen frame(QColor(160, 160, 160), 0, Qt::DotLine);
    frame.setCosmetic(true);
    painter->setPen(frame);
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(r);
}

}  // namespace designer
