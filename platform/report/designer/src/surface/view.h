// The view of the design surface. Zoom is the view's transform only: scene
// units (thousandths of a millimetre) times the screen's logical resolution
// times the zoom; the components' own PixelsPerInch is never touched.
#pragma once

#include <QGraphicsView>

namespace designer {

class TppDesignScene;

class TppDesignView : public QGraphicsView {
    Q_OBJECT

public:
    explicit TppDesignView(TppDesignScene* scene, QWidget* parent = nullptr);

    static constexpr int kMinZoom = 50;
    static constexpr int kMaxZoom = 400;

    int Zoom() const { return m_zoom; }
    void SetZoom(int percent);
    // The zoom at which the bands fill the viewport's width.
    int FitWidthZoom() const;
    // Screen pixels per scene unit at the current zoom.
    qreal Scale() const;

signals:
    void ZoomChanged(int percent);
    void ViewChanged();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Until the user scrolls, the page's top left corner stays in sight;
    // the view would otherwise centre a page wider than the window.
    void keepCorner();

    TppDesignScene* m_scene;
    int m_zoom = 100;
    bool m_userScrolled = false;
};

// A ruler beside the view, in the report's unit, marking the extent of the
// selection; the vertical one starts again at the top of each band.
class TppRuler : public QWidget {
    Q_OBJECT

public:
    TppRuler(Qt::Orientation orientation, TppDesignView* view, TppDesignScene* scene, QWidget* parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void paintSpan(QPainter& p, qreal sceneStart, qreal sceneEnd, qreal origin);

    Qt::Orientation m_orientation;
    TppDesignView* m_view;
    TppDesignScene* m_scene;
};

}  // namespace designer
