/*
 * Paints a band as a grey bar with its title and, below it, the area with grid, column shading and
 * bottom edge. ShownHeight is the one source of the area's height for both boundingRect and paint:
 * a preview height replaces the model's until ClearPreview. Setters that change the item's extent
 * call prepareGeometryChange before they store the value, and those that change only its look call
 * update.
 */
#include "surface/banditem.h"

#include "report/model/band.h"
#include "report/model/group.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

namespace designer {

TppBandItem::TppBandItem(TppBand* band, int width) : m_band(band), m_width(width)
{
    setFlag(ItemUsesExtendedStyleOption, true);
}

int TppBandItem::ShownHeight() const
{
    // A negative m_preview means no preview, so 0 is a real one: a band dragged shut. Without a
    // preview, a deleted band or a negative model height counts as 0.
    if (m_preview >= 0)
        return m_preview;
    return m_band ? std::max(0, m_band->mmHeight()) : 0;
}

void TppBandItem::SetPreviewHeight(int micros)
{
    // Must come before the new value is stored, because the scene still needs the old bounding
    // rectangle to clear and reindex the item.
    prepareGeometryChange();
    // The clamp keeps a drag above the band's top from reading as no preview: -200 is stored as 0.
    m_preview = std::max(0, micros);
}

void TppBandItem::ClearPreview()
{
    prepareGeometryChange();
    m_preview = -1;
}

void TppBandItem::SetWidth(int width)
{
    prepareGeometryChange();
    m_width = width;
}

void TppBandItem::SetGrid(int step, bool visible)
{
    m_grid = step;
    m_showGrid = visible;
    update();
}

void TppBandItem::SetColumnWidth(int micros)
{
    m_columnWidth = micros;
    update();
}

QRectF TppBandItem::boundingRect() const
{
    // An area 13000 high gives an item 17500 high with the bar.
    return QRectF(0, 0, m_width, kBarHeight + ShownHeight());
}

QString TppBandItem::Title(const TppBand* band)
{
    if (!band)
        return {};
    // The title comes from the class name without its prefix and suffix: TppColumnHeaderBand
    // becomes ColumnHeader, and the loop below makes it "Column Header".
    QString name = QString::fromLatin1(band->metaObject()->className());
    if (name.startsWith(QLatin1String("Tpp")))
        name.remove(0, 3);
    if (name.endsWith(QLatin1String("Band")))
        name.chop(4);
    // Any band whose parent is a group is titled here, as footer unless its name is GroupHeader.
    // Both texts go into one arg call, so a "%1" inside the break name is left alone.
    if (auto* group = qobject_cast<TppGroup*>(band->ParentComponent()))
        return tr("%1: %2").arg(name == QLatin1String("GroupHeader") ? tr("Group Header") : tr("Group Footer"),
                                group->BreakName());
    if (name == QLatin1String("Header"))
        return tr("Page Header");
    if (name == QLatin1String("Footer"))
        return tr("Page Footer");
    // The names the spacing below gives, for the translators.
    [[maybe_unused]] static const char* const spacedNames[] = {
        QT_TR_NOOP("Title"), QT_TR_NOOP("Column Header"), QT_TR_NOOP("Detail"),
        QT_TR_NOOP("Column Footer"), QT_TR_NOOP("Summary"),
    };
    QString spaced;
    for (int i = 0; i < name.size(); ++i) {
        // The first capital gets no space before it.
        if (i > 0 && name[i].isUpper())
            spaced += QLatin1Char(' ');
        spaced += name[i];
    }
    // Looks up the built name at run time; a name without a translation comes back as it is.
    return tr(spaced.toUtf8().constData());
}

void TppBandItem::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*)
{
    const QRectF bar(0, 0, m_width, kBarHeight);
    const QRectF area(0, kBarHeight, m_width, ShownHeight());
    const bool visible = !m_band || m_band->Visible();
    painter->fillRect(area, visible ? QColor(Qt::white) : QColor(235, 235, 235));
    if (m_showGrid && m_grid > 0) {
        const QTransform t = painter->worldTransform();
        // m11 is the horizontal scale, so this is the grid step in painter pixels. A step of 1000
        // at scale 0.004 is 4 pixels and draws no dots, while at 0.006 it is 6 and does. This also
        // bounds the number of points drawn when zoomed far out.
        if (t.m11() * m_grid >= 5) {
            QPen dots(QColor(170, 170, 170));
            dots.setCosmetic(true);
            painter->setPen(dots);
            for (int y = m_grid; y < ShownHeight(); y += m_grid)
                for (int x = m_grid; x < m_width; x += m_grid)
                    painter->drawPoint(QPointF(x, kBarHeight + y));
        }
    }
    // Painted after the grid, so the grey covers the dots beyond the column. With a width of
    // 200000 and a column of 60000, the right 140000 is shaded; a column as wide as the band
    // shades nothing.
    if (m_columnWidth > 0 && m_columnWidth < m_width) {
        painter->fillRect(QRectF(m_columnWidth, kBarHeight, m_width - m_columnWidth, ShownHeight()),
                          QColor(228, 228, 228));
        QPen columnEdge(QColor(96, 96, 96), 0, Qt::DashLine);
        columnEdge.setCosmetic(true);
        painter->setPen(columnEdge);
        painter->drawLine(QPointF(m_columnWidth, kBarHeight), QPointF(m_columnWidth, kBarHeight + ShownHeight()));
    }
    painter->fillRect(bar, QColor(212, 208, 200));
    QPen edge(QColor(96, 96, 96));
    edge.setCosmetic(true);
    painter->setPen(edge);
    painter->drawLine(bar.bottomLeft(), bar.bottomRight());
    painter->drawLine(area.bottomLeft(), area.bottomRight());
    // The name in screen pixels, whatever the zoom.
    const QRectF onScreen = painter->worldTransform().mapRect(bar);
    // The bar was mapped to the screen above, while the transform still held; from here to restore
    // the painter works in pixels.
    painter->save();
    painter->resetTransform();
    QFont font = painter->font();
    // A bar 20 pixels high gets 12 pixel text; one 10 high gets 8, the least allowed, instead of
    // 6.
    font.setPixelSize(std::max(8, int(onScreen.height() * 0.6)));
    painter->setFont(font);
    painter->setPen(Qt::black);
    painter->drawText(onScreen.adjusted(6, 0, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      Title(m_band) + (visible ? QString() : tr(" (hidden)")));
    painter->restore();
}

}  // namespace designer
