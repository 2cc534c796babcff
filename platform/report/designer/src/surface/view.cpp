/*
 * Shows the design scene at a chosen zoom and draws rulers whose marks follow it. The view turns a
 * zoom percentage into its transform and emits ViewChanged after a zoom, scroll, resize or layout
 * change; the rulers repaint on that signal and ask the view where scene positions now lie. Until
 * the user works a scroll bar, those changes also bring the view back to its top left corner. Keys
 * go to the scene's tool first and reach the normal view handling only if the tool declines them.
 */
#include "surface/view.h"

#include "surface/banditem.h"
#include "surface/scene.h"
#include "surface/tool.h"

#include "core/document.h"
#include "core/geometry.h"

#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

namespace designer {

TppDesignView::TppDesignView(TppDesignScene* scene, QWidget* parent) : QGraphicsView(scene, parent), m_scene(scene)
{
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setObjectName(QStringLiteral("designView"));
    SetZoom(100);
    connect(scene, &TppDesignScene::LayoutChanged, this, &TppDesignView::ViewChanged);
    connect(scene, &TppDesignScene::LayoutChanged, this, &TppDesignView::keepCorner);
    // actionTriggered comes from the user working a bar, not from setValue, so the moves made by
    // keepCorner do not set the flag. Once set it stays set, and the view no longer returns to the
    // corner by itself.
    for (QScrollBar* bar : {horizontalScrollBar(), verticalScrollBar()})
        connect(bar, &QScrollBar::actionTriggered, this, [this] { m_userScrolled = true; });
}

void TppDesignView::keepCorner()
{
    if (m_userScrolled)
        return;
    horizontalScrollBar()->setValue(horizontalScrollBar()->minimum());
    verticalScrollBar()->setValue(verticalScrollBar()->minimum());
}

// There are 25400 scene units to the inch: at 96 dpi and zoom 100, 25400 units give 96 pixels, at
// zoom 200 they give 192.
qreal TppDesignView::Scale() const
{
    return m_zoom / 100.0 * logicalDpiX() / 25400.0;
}

// Out-of-range values are clamped, and ZoomChanged carries the clamped figure: a request for 1000
// reports 400. The transform is set before the signals, so listeners that map positions get the
// new scale.
void TppDesignView::SetZoom(int percent)
{
    m_zoom = std::clamp(percent, kMinZoom, kMaxZoom);
    setTransform(QTransform::fromScale(Scale(), Scale()));
    keepCorner();
    emit ZoomChanged(m_zoom);
    emit ViewChanged();
}

// An empty scene gives 100, which also avoids a division by zero. At 96 dpi a scene 210000 wide
// takes about 7.94 pixels per percent, so a viewport of 804 pixels, less 4 to spare, gives 100.8,
// rounded down to 100 so that the width still fits.
int TppDesignView::FitWidthZoom() const
{
    const qreal width = m_scene->sceneRect().width();
    if (width <= 0)
        return 100;
    const qreal perPercent = logicalDpiX() / 25400.0 / 100.0 * width;
    return std::clamp(int(std::floor((viewport()->width() - 4) / perPercent)), kMinZoom, kMaxZoom);
}

void TppDesignView::keyPressEvent(QKeyEvent* event)
{
    if (m_scene->Tool().Key(event->key(), event->modifiers()))
        return;
    QGraphicsView::keyPressEvent(event);
}

// The signal follows the base call, because the rulers map through the scroll position it has just
// changed.
void TppDesignView::scrollContentsBy(int dx, int dy)
{
    QGraphicsView::scrollContentsBy(dx, dy);
    emit ViewChanged();
}

void TppDesignView::resizeEvent(QResizeEvent* event)
{
    QGraphicsView::resizeEvent(event);
    keepCorner();
    emit ViewChanged();
}

void TppDesignView::showEvent(QShowEvent* event)
{
    QGraphicsView::showEvent(event);
    keepCorner();
}

TppRuler::TppRuler(Qt::Orientation orientation, TppDesignView* view, TppDesignScene* scene, QWidget* parent)
    : QWidget(parent), m_orientation(orientation), m_view(view), m_scene(scene)
{
    connect(view, &TppDesignView::ViewChanged, this, qOverload<>(&QWidget::update));
    connect(&scene->Document(), &TppDesignDocument::SelectionChanged, this, qOverload<>(&QWidget::update));
    connect(&scene->Document().Report(), &TppReport::ComponentChanged, this, qOverload<>(&QWidget::update));
}

QSize TppRuler::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(100, 22) : QSize(30, 100);
}

void TppRuler::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(240, 240, 240));
    p.setPen(QColor(90, 90, 90));
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    if (m_orientation == Qt::Horizontal) {
        paintSpan(p, 0, m_scene->BandWidth(), 0);
        return;
    }
    // One span per band, with the band's top as origin, makes the marks and labels count from zero
    // again in each.
    for (TppBandItem* band : m_scene->BandItems())
        paintSpan(p, band->AreaTop(), band->AreaTop() + band->ShownHeight(), band->AreaTop());
}

void TppRuler::paintSpan(QPainter& p, qreal sceneStart, qreal sceneEnd, qreal origin)
{
    const model::TppUnitType units = m_scene->Document().Report().Units();
    const int ppi = TppCustomComponent::PixelsPerInch();
    // Major marks every unit (inch, 10 mm, 100 px), minor ones between.
    int major = 25400, minors = 8;
    if (units == model::utMillimeters) {
        major = 10000;
        minors = 10;
    } else if (units == model::utScreenPixels || units == model::utPrinterPixels) {
        major = designer::FromUnits(100, model::utScreenPixels, ppi);
        minors = 10;
    }
    const bool across = m_orientation == Qt::Horizontal;
    // Going through global coordinates takes in the zoom, the scroll position and the ruler's own
    // offset from the viewport. Only the coordinate along the ruler is used.
    auto toWidget = [&](qreal scene) {
        const QPoint v = m_view->mapFromScene(across ? QPointF(scene, 0) : QPointF(0, scene));
        const QPoint w = mapFromGlobal(m_view->viewport()->mapToGlobal(v));
        return across ? w.x() : w.y();
    };
    const int thickness = across ? height() : width();
    for (int i = 0;; ++i) {
        // Computed afresh from i, so rounding does not build up along the ruler. In inches the
        // step is 25400 / 8 = 3175 units; i = 4 falls on 12700, the half inch.
        const qreal at = origin + double(i) * major / minors;
        if (at > sceneEnd)
            break;
        if (at < sceneStart)
            continue;
        const int pos = toWidget(at);
        const bool isMajor = i % minors == 0;
        // Three lengths: in inches on a ruler 22 pixels thick, whole units get 11 pixels, halves 7
        // and the other eighths 4.
        const int len = isMajor ? thickness / 2 : (i % (minors / 2) == 0 ? thickness / 3 : thickness / 5);
        if (across)
            p.drawLine(pos, thickness - len, pos, thickness);
        else
            p.drawLine(thickness - len, pos, thickness, pos);
        if (isMajor && i > 0) {
            const QString label = QString::number(designer::ToUnits(int(at - origin), units, ppi), 'g', 4);
            if (across)
                p.drawText(pos + 2, 10, label);
            else
                p.drawText(1, pos + 10, label);
        }
    }
    // The selection's extent.
    p.save();
    // The pen must come back afterwards: the vertical ruler paints its next band with the same
    // painter, and would draw no marks without it.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 160, 60));
    for (TppCustomComponent* c : m_scene->Document().Selection()) {
        TppBandItem* band = m_scene->ItemOf(c->Band());
        if (!band)
            continue;
        if (across) {
            // At least one pixel is drawn, so a very narrow component still shows at a low zoom.
            const int a = toWidget(c->mmLeft()), b = toWidget(c->mmLeft() + c->mmWidth());
            p.drawRect(a, 0, std::max(1, b - a), thickness);
        } else if (band->AreaTop() == origin) {
            const int a = toWidget(origin + c->mmTop()), b = toWidget(origin + c->mmTop() + c->mmHeight());
            p.drawRect(0, a, thickness, std::max(1, b - a));
        }
    }
    p.restore();
}

}  // namespace designer
