// The screen preview: the report's pages as they will print, with page
// navigation, zoom, printing and export to PDF.
#pragma once

#include "report/devices/pagesearch.h"
#include "report/devices/pageview.h"
#include "report/draw/page.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QProgressBar;
class QLineEdit;
class QLabel;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace devices {

class TppPreviewWindow : public QWidget {
    Q_OBJECT

public:
    enum class ZoomMode { WholePage, PageWidth, Percentage };
    Q_ENUM(ZoomMode)

    explicit TppPreviewWindow(QWidget* parent = nullptr);
    ~TppPreviewWindow() override;

    // The preview keeps the pages it shows.
    void setPages(TppPageList pages);
    // Takes the pages of `source` one at a time: the first shows as soon as
    // it is made, the status line counts the pages, and the user may cancel
    // (the pages made so far stay). Answers whether every page was made.
    bool generate(TppPageSource& source);
    // The same, keeping the source while pages remain to be made: printing
    // or exporting after a cancel can then make the rest first.
    bool generate(std::unique_ptr<TppPageSource> source);
    // Makes the pages a cancel left unmade, with the same progress; answers
    // whether every page has been made.
    bool finishPages();
    // Whether the pages shown are the whole report (not cut short by Cancel).
    bool complete() const { return m_complete; }
    bool generating() const { return m_generating; }
    void cancelGeneration() { m_cancel = true; }
    QString statusText() const;
    // A notice in the status line once the pages are made, with a button that
    // goes to page `pageNo` (none for 0); empty text hides it.
    void setNotice(const QString& text, int pageNo = 0);
    QToolButton* noticeButton() const { return m_noticeButton; }
    const TppPageList& pages() const { return m_pages; }

    int pageCount() const { return m_pages.count(); }
    int currentPage() const { return m_current; }  // 1 for the first page, 0 when empty

    ZoomMode zoomMode() const { return m_zoomMode; }
    int zoomPercent() const;  // the zoom in effect, in per cent

    TppPageView* pageView() const { return m_view; }

    // Where exportToPdf writes when no file name is given (tests, scripts);
    // empty: ask the user.
    void setExportFileName(const QString& fileName) { m_exportFileName = fileName; }
    // The label stock the report is laid out for ("Avery 5160"): the one the
    // calibration dialog opens on. Empty for a report that is no label sheet.
    void setLabelStock(const QString& stock) { m_labelStock = stock; }
    QString labelStock() const { return m_labelStock; }

    // Find: every match of the find box's text across all pages.
    int matchCount() const { return int(m_matches.size()); }
    int currentMatch() const { return m_match + 1; }  // 1 for the first, 0 when none
    const QList<TppSearchMatch>& matches() const { return m_matches; }
    QString findStatus() const;
    bool findBarVisible() const;
    QLineEdit* findBox() const { return m_findBox; }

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
    // Shows the find bar and puts the cursor in it (Ctrl+F).
    void showFindBar();
    void hideFindBar();
    // Searches all pages and moves to the first match on or after the page
    // shown.
    void find(const QString& text, TppSearchOptions options);
    void findNext();      // F3, wrapping to the first
    void findPrevious();  // Shift+F3, wrapping to the last

signals:
    void pageChanged(int pageNo);
    void drawCommandClicked(TppDrawCommand* command);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildToolBar(QWidget* bar);
    void sayWritten(const QString& text);
    void replacePages(TppPageList pages);
    void startPages(const TppPageSetup& setup);
    bool makePages(TppPageSource& source);
    void endPages(bool whole);
    bool readyForOutput();
    void showCurrent();
    void applyZoom();
    void updateControls();
    void zoomChosen(int index);
    void zoomTyped();
    void buildFindBar(QWidget* bar);
    void searchFromBox();
    void showMatch(int index);
    void markMatches();
    bool eventFilter(QObject* watched, QEvent* event) override;

    TppPageList m_pages;
    int m_current = 0;
    ZoomMode m_zoomMode = ZoomMode::WholePage;
    int m_percent = 100;
    QString m_exportFileName;
    QString m_labelStock;

    TppPageView* m_view;
    QScrollArea* m_scroll;
    QToolButton* m_first;
    QToolButton* m_prior;
    QToolButton* m_next;
    QToolButton* m_last;
    QSpinBox* m_pageBox;
    QLabel* m_pageOf;
    QComboBox* m_zoomBox;

    QList<TppSearchMatch> m_matches;
    int m_match = -1;
    QWidget* m_findBar;
    QLineEdit* m_findBox;
    QCheckBox* m_matchCase;
    QCheckBox* m_wholeWord;
    QLabel* m_findCount;

    bool m_generating = false;
    bool m_cancel = false;
    bool m_complete = true;
    std::unique_ptr<TppPageSource> m_source;  // while pages remain to be made
    QToolButton* m_printButton;
    QToolButton* m_pdfButton;
    QWidget* m_statusLine;
    QLabel* m_status;
    QProgressBar* m_progress;
    QToolButton* m_cancelButton;
    QToolButton* m_noticeButton;
    int m_noticePage = 0;
};

}  // namespace devices
