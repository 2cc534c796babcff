// The screen preview: the report's pages as they will print, with page
// navigation, zoom, printing and export to PDF.
#pragma once

#include "report/devices/pageview.h"
#include "report/draw/page.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

class TppPreviewWindow : public QWidget {
    Q_OBJECT

public:
    enum class ZoomMode { WholePage, PageWidth, Percentage };
    Q_ENUM(ZoomMode)

    explicit TppPreviewWindow(QWidget* parent = nullptr);
    ~TppPreviewWindow() override;

    // The preview keeps the pages it shows.
    void setPages(TppPageList pages);
    const TppPageList& pages() const { return m_pages; }

    int pageCount() const { return m_pages.count(); }
    int currentPage() const { return m_current; }  // 1 for the first page, 0 when empty

    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const;  // the zoom in effect, in per cent

    TppPageView* pageView() const { return m_view; }

    // Where exportToPdf writes when no file name is given (tests, scripts);
    // empty: ask the user.
    void setExportFileName(const QString& fileName) { m_exportFileName = fileName; }

public slots:
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();
    void gotoPage(int pageNo);
    void setZoomMode(TppPreviewWindow::ZoomMode mode);
    void setZoomPercent(int percent);
    void zoomIn();
    void zoomOut();
    void print();
    void exportToPdf();

signals:
    void pageChanged(int pageNo);
    void drawCommandClicked(TppDrawCommand* command);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void showCurrent();
    void applyZoom();
    void updateControls();
    void zoomChosen(int index);
    void zoomTyped();

    TppPageList m_pages;
    int m_current = 0;
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    int m_percent = 100;
    QString m_exportFileName;

    TppPageView* m_view;
    QScrollArea* m_scroll;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
    QSpinBox* m_pageBox;
    QLabel* m_pageOf;
    QComboBox* m_zoomBox;
};
