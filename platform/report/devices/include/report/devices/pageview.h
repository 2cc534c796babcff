// The preview's page area: one page drawn at the screen's resolution times
// the zoom, on a grey desk with a margin around the paper.
#pragma once

#include "report/draw/page.h"

#include <QWidget>

namespace devices {

class TppPageView : public QWidget {
    Q_OBJECT

public:
    explicit TppPageView(QWidget* parent = nullptr);

    void setPage(std::shared_ptr<const TppPage> page);
    const TppPage* page() const { return m_page.get(); }

    // 1.0 is the paper at its real size on the screen.
    void setZoom(double zoom);
    double zoom() const { return m_zoom; }

    // The zoom at which the paper fits the given viewport whole, or its width.
    double wholePageZoom(const QSize& viewport) const;
    double pageWidthZoom(const QSize& viewport) const;

    // Screen resolution the view draws at (before zoom).
    double screenDpiX() const;
    double screenDpiY() const;

    // The paper's rectangle within the widget.
    QRectF paperRect() const;

    QSize sizeHint() const override;

    // Boxes to mark on the page (found texts), thousandths of a millimetre;
    // `current` (an index into them, or -1) is marked more strongly.
    void setHighlights(const QList<QRect>& boxes, int current);
    const QList<QRect>& highlights() const { return m_highlights; }
    int currentHighlight() const { return m_currentHighlight; }
    // A box of the page in widget coordinates.
    QRectF widgetRect(const QRect& box) const;

    static constexpr int kDeskMargin = 12;

signals:
    void drawCommandClicked(TppDrawCommand* command);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    QSizeF paperSizeAt(double zoom) const;
    void updateSize();

    std::shared_ptr<const TppPage> m_page;
    double m_zoom = 1.0;
    QList<QRect> m_highlights;
    int m_currentHighlight = -1;
};

}  // namespace devices
