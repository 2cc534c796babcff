/*
 * Shows one page on a dark desk at a chosen zoom, with search hits marked over it, and turns
 * clicks into draw commands. Painting, highlights and mouse hits all start from the corner given
 * by paperRect() and use the same dots per inch times zoom, which keeps boxes and clicks on the
 * items drawn. The widget takes its size from page and zoom, so a change of either has to be
 * followed by updateSize().
 */
#include "report/devices/pageview.h"

#include "report/draw/renderer.h"
#include "report/draw/units.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>

namespace devices {

TppPageView::TppPageView(QWidget* parent) : QWidget(parent)
{
    setAutoFillBackground(false);
    setFocusPolicy(Qt::NoFocus);
    updateSize();
}

// Null is allowed and leaves the bare desk. Highlights stay as they are until setHighlights()
// replaces them.
void TppPageView::setPage(std::shared_ptr<const TppPage> page)
{
    m_page = std::move(page);
    updateSize();
    update();
}

void TppPageView::setZoom(double zoom)
{
    // Clamping before the comparison makes a further step beyond a limit count as no change.
    zoom = std::clamp(zoom, 0.05, 16.0);
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    updateSize();
    update();
}

double TppPageView::screenDpiX() const { return logicalDpiX(); }
double TppPageView::screenDpiY() const { return logicalDpiY(); }

QSizeF TppPageView::paperSizeAt(double zoom) const
{
    const TppPageSetup setup = m_page != nullptr ? m_page->setup() : TppPageSetup{};
    return {draw::deviceFromMicros(setup.mmPaperWidth, screenDpiX() * zoom),
            draw::deviceFromMicros(setup.mmPaperHeight, screenDpiY() * zoom)};
}

// If paper of 800 x 1100 pixels has 600 x 550 to fit in, the factors are 0.75 and 0.5, and the
// smaller shows all of it. The lower bound also catches a viewport smaller than the margins, where
// the quotient turns negative.
double TppPageView::wholePageZoom(const QSize& viewport) const
{
    const QSizeF paper = paperSizeAt(1.0);
    const double w = (viewport.width() - 2 * kDeskMargin) / paper.width();
    const double h = (viewport.height() - 2 * kDeskMargin) / paper.height();
    return std::max(0.05, std::min(w, h));
}

double TppPageView::pageWidthZoom(const QSize& viewport) const
{
    const QSizeF paper = paperSizeAt(1.0);
    return std::max(0.05, (viewport.width() - 2 * kDeskMargin) / paper.width());
}

// Centred when the widget is wider than the paper, but kept at least the desk margin from the
// left; rounding down puts the edge on a whole pixel.
QRectF TppPageView::paperRect() const
{
    const QSizeF paper = paperSizeAt(m_zoom);
    const double left = std::max<double>(kDeskMargin, (width() - paper.width()) / 2);
    return {std::floor(left), double(kDeskMargin), paper.width(), paper.height()};
}

QSize TppPageView::sizeHint() const
{
    const QSizeF paper = paperSizeAt(m_zoom);
    return {int(std::ceil(paper.width())) + 2 * kDeskMargin, int(std::ceil(paper.height())) + 2 * kDeskMargin};
}

// Growing to the parent's size lets the desk fill the space around a small page. Without a parent
// the invalid QSize() changes nothing.
void TppPageView::updateSize()
{
    resize(sizeHint().expandedTo(parentWidget() != nullptr ? parentWidget()->size() : QSize()));
    setMinimumSize(sizeHint());
}

void TppPageView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Dark));
    if (m_page == nullptr)
        return;
    const QRectF paper = paperRect();
    painter.fillRect(paper.translated(3, 3), QColor(0, 0, 0, 90));
    painter.fillRect(paper, Qt::white);
    // Keeps items that reach past the paper's edge, and highlights too, off the desk; the shadow
    // has to be painted before this.
    painter.setClipRect(paper);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    draw::renderPage(painter, *m_page, screenDpiX() * m_zoom, screenDpiY() * m_zoom, paper.topLeft());
    for (int i = 0; i < m_highlights.size(); ++i) {
        const bool current = i == m_currentHighlight;
        const QRectF box = widgetRect(m_highlights[i]);
        painter.fillRect(box, current ? QColor(255, 140, 0, 120) : QColor(255, 230, 0, 100));
        if (current) {
            painter.setPen(QPen(QColor(220, 90, 0), 1.5));
            painter.drawRect(box);
        }
    }
}

void TppPageView::setHighlights(const QList<QRect>& boxes, int current)
{
    m_highlights = boxes;
    m_currentHighlight = current;
    update();
}

// Turns a box in page units into widget pixels: at 96 dpi and zoom 2, a width of 25400 (one inch)
// covers 192 pixels.
QRectF TppPageView::widgetRect(const QRect& box) const
{
    const QRectF paper = paperRect();
    const double x = screenDpiX() * m_zoom;
    const double y = screenDpiY() * m_zoom;
    return {paper.left() + draw::deviceFromMicros(box.left(), x), paper.top() + draw::deviceFromMicros(box.top(), y),
            draw::deviceFromMicros(box.width(), x), draw::deviceFromMicros(box.height(), y)};
}

// The reverse of widgetRect(): at 96 dpi and zoom 1, a click 48 pixels from the paper's corner is
// at 12700. The command's own click() runs before the signal is sent.
void TppPageView::mousePressEvent(QMouseEvent* event)
{
    if (m_page == nullptr || event->button() != Qt::LeftButton)
        return;
    const QRectF paper = paperRect();
    const QPointF at = event->position() - paper.topLeft();
    const int left = qRound(at.x() * draw::kMicrosPerInch / (screenDpiX() * m_zoom));
    const int top = qRound(at.y() * draw::kMicrosPerInch / (screenDpiY() * m_zoom));
    if (TppDrawCommand* command = m_page->commandAt(left, top)) {
        command->click();
        emit drawCommandClicked(command);
    }
}

}  // namespace devices
