/*
 * Shows a report page by page with zoom, search, printing and PDF export, even while its pages are
 * being made. Pages arrive finished through setPages(), or singly from a source: makePages()
 * appends each one, lets Qt handle events, and stops at the source's end or when m_cancel is set.
 * m_complete tells whether the list is the whole report, and readyForOutput() asks the user before
 * a partial one goes out. m_current counts from 1, with 0 for no page, while page indexes in lists
 * and matches count from 0.
 */
#include "report/devices/previewwindow.h"

#include "report/devices/printed.h"

#include "report/devices/calibrationdialog.h"
#include "report/devices/exportname.h"
#include "report/draw/errors.h"
#include "report/devices/pdfdevice.h"
#include "report/devices/printerdevice.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QApplication>
#include <QProgressBar>
#include <QDir>
#include <QPushButton>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace devices {

namespace {

// As factors these are 0.1 and 8, inside the view's own limits of 0.05 and 16, so a percentage is
// not clamped a second time there.
constexpr int kMinPercent = 10;
constexpr int kMaxPercent = 800;
const char* const kWholePage = "Whole Page";
const char* const kPageWidth = "Page Width";

// The parent must already have a layout. Buttons take no focus, so the keys keep going to the
// window's keyPressEvent() after a click.
QToolButton* toolButton(QWidget* bar, const QString& text, QStyle::StandardPixmap icon, const QString& tip)
{
    auto* button = new QToolButton(bar);
    button->setText(text);
    button->setIcon(bar->style()->standardIcon(icon));
    button->setToolTip(tip);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setFocusPolicy(Qt::NoFocus);
    bar->layout()->addWidget(button);
    return button;
}

}  // namespace

TppPreviewWindow::TppPreviewWindow(QWidget* parent) : QWidget(parent)
{
    setWindowTitle(tr("Print Preview"));
    setFocusPolicy(Qt::StrongFocus);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* bar = new QWidget(this);
    bar->setLayout(new QHBoxLayout);
    bar->layout()->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(bar);
    buildToolBar(bar);

    m_findBar = new QWidget(this);
    m_findBar->setLayout(new QHBoxLayout);
    m_findBar->layout()->setContentsMargins(4, 0, 4, 4);
    layout->addWidget(m_findBar);
    buildFindBar(m_findBar);
    m_findBar->hide();

    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // Made without a parent because setWidget() hands it to the scroll area, which then owns it.
    m_view = new TppPageView;
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    m_statusLine = new QWidget(this);
    m_statusLine->setLayout(new QHBoxLayout);
    m_statusLine->layout()->setContentsMargins(4, 2, 4, 2);
    m_status = new QLabel(m_statusLine);
    m_progress = new QProgressBar(m_statusLine);
    // With a range of 0 to 0, Qt shows a busy bar instead of a percentage.
    m_progress->setRange(0, 0);
    m_progress->setMaximumWidth(220);
    m_cancelButton = toolButton(m_statusLine, tr("Cancel"), QStyle::SP_BrowserStop, tr("Stop making pages"));
    connect(m_cancelButton, &QToolButton::clicked, this, &TppPreviewWindow::cancelGeneration);
    m_noticeButton = toolButton(m_statusLine, tr("Show First"), QStyle::SP_ArrowRight, tr("Go to the page it names"));
    // m_noticePage is read at the click, so the button goes to the page of the latest notice.
    connect(m_noticeButton, &QToolButton::clicked, this, [this] { gotoPage(m_noticePage); });
    m_noticeButton->hide();
    // toolButton() has already added the two buttons, so the label and the bar are inserted in
    // front of them; the label takes the spare width.
    static_cast<QHBoxLayout*>(m_statusLine->layout())->insertWidget(0, m_status, 1);
    static_cast<QHBoxLayout*>(m_statusLine->layout())->insertWidget(1, m_progress);
    layout->addWidget(m_statusLine);
    m_statusLine->hide();
    connect(m_view, &TppPageView::drawCommandClicked, this, &TppPreviewWindow::drawCommandClicked);

    resize(900, 700);
    updateControls();
}

TppPreviewWindow::~TppPreviewWindow()
{
    // QWidget's destructor deletes the children after this part of the object
    // is gone; a signal one of them sends then must not reach our slots.
    for (QObject* child : findChildren<QObject*>())
        child->disconnect(this);
    // A long preview leaves much freed memory behind; give it back.
    replacePages(TppPageList());
    // Comes after the pages are dropped, since memory they still occupy could not be given back.
    draw::returnFreedMemory();
}

void TppPreviewWindow::buildToolBar(QWidget* bar)
{
    m_printButton = toolButton(bar, tr("Print..."), QStyle::SP_DialogSaveButton, tr("Print the report"));
    connect(m_printButton, &QToolButton::clicked, this, &TppPreviewWindow::print);
    m_pdfButton = toolButton(bar, tr("PDF..."), QStyle::SP_DriveFDIcon, tr("Export the report to a PDF file"));
    connect(m_pdfButton, &QToolButton::clicked, this, &TppPreviewWindow::exportToPdf);
    auto* calibrate = toolButton(bar, tr("Calibrate..."), QStyle::SP_FileDialogDetailedView,
                                 tr("Correct where a printer places the page"));
    connect(calibrate, &QToolButton::clicked, this, [this] {
        TppCalibrationDialog dialog(this);
        if (!m_labelStock.isEmpty())
            dialog.setStockName(m_labelStock);
        // The dialog saves by itself when accepted, so its result is not needed here.
        dialog.exec();
    });

    m_zoomBox = new QComboBox(bar);
    m_zoomBox->setEditable(true);
    m_zoomBox->setInsertPolicy(QComboBox::NoInsert);
    // zoomChosen() and updateControls() know the two fits by index 0 and 1, so they must stay
    // first and in this order.
    m_zoomBox->addItems({tr(kWholePage), tr(kPageWidth), QStringLiteral("50%"), QStringLiteral("75%"),
                         QStringLiteral("100%"), QStringLiteral("150%"), QStringLiteral("200%")});
    m_zoomBox->setMinimumContentsLength(10);
    m_zoomBox->setToolTip(tr("Zoom: whole page, page width, or a percentage"));
    bar->layout()->addWidget(m_zoomBox);
    // activated is sent for the user's choices and not when updateControls() sets the index.
    connect(m_zoomBox, &QComboBox::activated, this, &TppPreviewWindow::zoomChosen);
    connect(m_zoomBox->lineEdit(), &QLineEdit::returnPressed, this, &TppPreviewWindow::zoomTyped);

    m_first = toolButton(bar, tr("First"), QStyle::SP_MediaSkipBackward, tr("First page (Home)"));
    m_prior = toolButton(bar, tr("Prior"), QStyle::SP_MediaSeekBackward, tr("Previous page (Page Up)"));
    m_pageBox = new QSpinBox(bar);
    // Typing 12 goes to page 12 once the entry is finished, instead of jumping to page 1 after the
    // first digit.
    m_pageBox->setKeyboardTracking(false);
    m_pageBox->setToolTip(tr("Page number"));
    bar->layout()->addWidget(m_pageBox);
    m_pageOf = new QLabel(bar);
    bar->layout()->addWidget(m_pageOf);
    m_next = toolButton(bar, tr("Next"), QStyle::SP_MediaSeekForward, tr("Next page (Page Down)"));
    m_last = toolButton(bar, tr("Last"), QStyle::SP_MediaSkipForward, tr("Last page (End)"));
    connect(m_first, &QToolButton::clicked, this, &TppPreviewWindow::firstPage);
    connect(m_prior, &QToolButton::clicked, this, &TppPreviewWindow::priorPage);
    connect(m_next, &QToolButton::clicked, this, &TppPreviewWindow::nextPage);
    connect(m_last, &QToolButton::clicked, this, &TppPreviewWindow::lastPage);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &TppPreviewWindow::gotoPage);

    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    auto* close = toolButton(bar, tr("Close"), QStyle::SP_DialogCloseButton, tr("Close the preview"));
    connect(close, &QToolButton::clicked, this, &QWidget::close);
}

void TppPreviewWindow::buildFindBar(QWidget* bar)
{
    bar->layout()->addWidget(new QLabel(tr("Find:"), bar));
    m_findBox = new QLineEdit(bar);
    m_findBox->setClearButtonEnabled(true);
    m_findBox->setPlaceholderText(tr("Text to find in all pages"));
    // Wide enough for its hint, with the frame and a little room to type.
    m_findBox->setMinimumWidth(m_findBox->fontMetrics().horizontalAdvance(m_findBox->placeholderText())
                               + m_findBox->fontMetrics().averageCharWidth() * 4);
    m_findBox->installEventFilter(this);
    bar->layout()->addWidget(m_findBox);
    auto* previous = toolButton(bar, tr("Find Previous"), QStyle::SP_ArrowUp, tr("Previous match (Shift+F3)"));
    auto* next = toolButton(bar, tr("Find Next"), QStyle::SP_ArrowDown, tr("Next match (F3)"));
    m_matchCase = new QCheckBox(tr("Match case"), bar);
    m_wholeWord = new QCheckBox(tr("Whole word"), bar);
    for (QCheckBox* box : {m_matchCase, m_wholeWord}) {
        // Without focus of their own, the check boxes leave the cursor in the find box, and typing
        // can go on after a click.
        box->setFocusPolicy(Qt::NoFocus);
        bar->layout()->addWidget(box);
        connect(box, &QCheckBox::toggled, this, &TppPreviewWindow::searchFromBox);
    }
    m_findCount = new QLabel(bar);
    bar->layout()->addWidget(m_findCount);
    static_cast<QHBoxLayout*>(bar->layout())->addStretch(1);
    connect(m_findBox, &QLineEdit::textChanged, this, &TppPreviewWindow::searchFromBox);
    connect(m_findBox, &QLineEdit::returnPressed, this, &TppPreviewWindow::findNext);
    connect(previous, &QToolButton::clicked, this, &TppPreviewWindow::findPrevious);
    connect(next, &QToolButton::clicked, this, &TppPreviewWindow::findNext);
}

// Changes the list and the view only. The caller must then bring m_current, the matches and the
// controls in line with the new pages.
void TppPreviewWindow::replacePages(TppPageList pages)
{
    // The view points into the old list; let go of it before the pages are freed.
    m_view->setPage(nullptr);
    m_pages = std::move(pages);
}

// Dropping the source means nothing is left to resume. The old matches hold page indexes of the
// former list, so they are cleared before the new page is shown; a text still in the find box is
// then searched for again.
void TppPreviewWindow::setPages(TppPageList pages)
{
    m_source.reset();
    m_complete = true;
    replacePages(std::move(pages));
    m_current = m_pages.count() > 0 ? 1 : 0;
    m_matches.clear();
    m_match = -1;
    showCurrent();
    markMatches();
    if (!m_findBox->text().isEmpty())
        searchFromBox();
}

// From here until the source runs out the report counts as partial, so output has to ask first.
void TppPreviewWindow::startPages(const TppPageSetup& setup)
{
    replacePages(TppPageList(setup));
    m_current = 0;
    m_matches.clear();
    m_match = -1;
    m_complete = false;
    showCurrent();
}

// The source stays the caller's and is not kept, so after a cancel the rest cannot be made from
// this window.
bool TppPreviewWindow::generate(TppPageSource& source)
{
    m_source.reset();
    startPages(source.setup());
    return makePages(source);
}

// Takes over the source and keeps it after a cancel, so that finishPages() can go on from there. A
// null source answers false and leaves the window as it was.
bool TppPreviewWindow::generate(std::unique_ptr<TppPageSource> source)
{
    if (!source)
        return false;
    m_source = std::move(source);
    startPages(m_source->setup());
    return finishPages();
}

// Goes on after the pages already made, which stay in the list. Answers whether the report is
// whole now.
bool TppPreviewWindow::finishPages()
{
    if (m_complete || !m_source)
        return m_complete;
    // The source goes once it is done: a report is generating while its
    // generator lives.
    TppPageSource& source = *m_source;
    // An exception from makePages() skips the reset, so the source is still held after a failed
    // page.
    if (makePages(source))
        m_source.reset();
    return m_complete;
}

// Answers true once the source gives no more pages. A cancel is noticed between pages; if it
// arrives after the last page but before the source has answered null, the report still counts as
// cancelled.
bool TppPreviewWindow::makePages(TppPageSource& source)
{
    m_generating = true;
    m_cancel = false;
    m_noticeButton->hide();
    // processEvents() below also delivers clicks, so output is locked while the list is still
    // growing.
    m_printButton->setEnabled(false);
    m_pdfButton->setEnabled(false);
    m_statusLine->show();
    m_progress->show();
    m_cancelButton->show();
    m_status->setText(tr("Making pages..."));
    bool whole = false;
    try {
        while (!m_cancel) {
            std::unique_ptr<TppPage> page = source.nextPage();
            if (!page) {
                whole = true;
                break;
            }
            m_pages.append(std::move(page));
            // The first page is shown at once, so reading can begin while the rest is made; later
            // ones just raise the page count.
            if (m_pages.count() == 1) {
                m_current = 1;
                showCurrent();
            } else {
                updateControls();
            }
            m_status->setText(tr("Making pages: %1 done").arg(m_pages.count()));
            // The source works on this thread, so without this call the Cancel button, page
            // turning and closing would not respond. Slots run inside it, and m_generating tells
            // them that pages are still being made.
            QApplication::processEvents();
        }
    } catch (...) {
        // A failed page (a query cancelled, a table that cannot be read)
        // ends the making as a cancel would; the caller tells the error.
        endPages(false);
        throw;
    }
    endPages(whole);
    return whole;
}

// After a cancel the status line stays up as the sign that the list is partial; a whole report
// hides it.
void TppPreviewWindow::endPages(bool whole)
{
    m_generating = false;
    m_complete = whole;
    m_printButton->setEnabled(true);
    m_pdfButton->setEnabled(true);
    m_progress->hide();
    m_cancelButton->hide();
    m_status->setText(whole ? QString() : tr("Cancelled after %1 pages").arg(m_pages.count()));
    m_statusLine->setVisible(!whole);
    // A search made while pages were coming saw just those made by then, so it is run again over
    // all of them.
    if (!m_findBox->text().isEmpty())
        searchFromBox();
}

// Ignored while pages are made, because the status line shows progress then. An empty text hides
// the line, and the button appears only with a page number above 0.
void TppPreviewWindow::setNotice(const QString& text, int pageNo)
{
    if (m_generating)
        return;
    m_noticePage = pageNo;
    m_progress->hide();
    m_cancelButton->hide();
    m_status->setText(text);
    m_noticeButton->setVisible(!text.isEmpty() && pageNo > 0);
    m_statusLine->setVisible(!text.isEmpty());
}

// Answers whether print or export may go ahead: no while pages are made, yes for a whole report,
// and otherwise as the user decides.
bool TppPreviewWindow::readyForOutput()
{
    if (m_generating)
        return false;
    if (m_complete)
        return true;
    // Never a part of the report without a word: make the rest, or use the
    // pages made as the user chooses.
    const int made = m_pages.count();
    QMessageBox box(QMessageBox::Question, windowTitle(),
                    made == 1 ? tr("Making pages was cancelled after the first page: it is not the whole report.")
                              : tr("Making pages was cancelled after %1 pages: they are not the whole report.")
                                    .arg(made),
                    QMessageBox::NoButton, this);
    QPushButton* all = nullptr;
    if (m_source) {
        box.setInformativeText(tr("Make all pages first, or use only the pages made so far?"));
        all = box.addButton(tr("Make All Pages"), QMessageBox::AcceptRole);
    } else {
        box.setInformativeText(tr("The rest can no longer be made here. Use only the pages made so far?"));
    }
    QPushButton* some = box.addButton(made == 1 ? tr("Only This Page") : tr("Only These %1 Pages").arg(made),
                                      QMessageBox::AcceptRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    // Either default keeps a plain Enter from sending out a partial report.
    box.setDefaultButton(all != nullptr ? all : cancel);
    box.setObjectName(QStringLiteral("partialPagesQuestion"));
    box.exec();
    if (box.clickedButton() == some)
        return true;
    // This makes pages within the call; if it is cancelled once more the answer is false, and the
    // print or export is dropped with it.
    if (all != nullptr && box.clickedButton() == all)
        return finishPages();
    return false;
}

// isHidden() looks at the line's own flag, so the text is answered even before the window is on
// screen, when isVisible() would be false.
QString TppPreviewWindow::statusText() const { return m_statusLine->isHidden() ? QString() : m_status->text(); }

void TppPreviewWindow::closeEvent(QCloseEvent* event)
{
    // Closing while pages are made stops making them.
    m_cancel = true;
    QWidget::closeEvent(event);
}

bool TppPreviewWindow::findBarVisible() const { return !m_findBar->isHidden(); }

void TppPreviewWindow::showFindBar()
{
    m_findBar->show();
    m_findBox->setFocus();
    // With the old text selected, typing replaces it at once.
    m_findBox->selectAll();
}

// The text stays in the box for next time, but the matches go, so F3 does nothing until another
// search. The focus returns to the window so that its page keys work.
void TppPreviewWindow::hideFindBar()
{
    m_findBar->hide();
    m_matches.clear();
    m_match = -1;
    markMatches();
    setFocus();
}

void TppPreviewWindow::searchFromBox()
{
    find(m_findBox->text(), {m_matchCase->isChecked(), m_wholeWord->isChecked()});
}

// Takes the first match on the current page or later, else wraps to the first of all. With hits on
// pages 2, 3 and 7, page 4 leads to the one on 7, and page 8 to the one on 2. This relies on the
// matches being in page order.
void TppPreviewWindow::find(const QString& text, TppSearchOptions options)
{
    m_matches = FindInPages(m_pages, text, options);
    m_match = -1;
    const int from = m_current - 1;
    for (int i = 0; i < m_matches.size() && m_match < 0; ++i)
        if (m_matches[i].PageIndex >= from)
            m_match = i;
    if (m_match < 0 && !m_matches.isEmpty())
        m_match = 0;
    showMatch(m_match);
}

void TppPreviewWindow::findNext()
{
    if (!m_matches.isEmpty())
        showMatch((m_match + 1) % int(m_matches.size()));
}

// Adding the size less one steps back without a negative remainder: from match 0 of 5, (0 + 4) % 5
// gives 4, the last.
void TppPreviewWindow::findPrevious()
{
    if (!m_matches.isEmpty())
        showMatch((m_match + int(m_matches.size()) - 1) % int(m_matches.size()));
}

// An index of -1 means no match: the page stays and the marks are cleared. gotoPage() has to come
// first, because it scrolls to the top and widgetRect() measures on the page being shown.
void TppPreviewWindow::showMatch(int index)
{
    m_match = index;
    if (index >= 0)
        gotoPage(m_matches[index].PageIndex + 1);
    // Needed although gotoPage() marks as well: that returns early when the next match is on the
    // same page.
    markMatches();
    if (index >= 0)
        m_scroll->ensureVisible(int(m_view->widgetRect(m_matches[index].Rect).center().x()),
                                int(m_view->widgetRect(m_matches[index].Rect).center().y()), 40, 80);
}

// m_match counts over all pages, but the view needs an index among this page's boxes. With hits on
// pages 1, 2 and 2 and m_match at 2, page 2 gets two boxes and current 1, while page 1 gets one
// box and current -1.
void TppPreviewWindow::markMatches()
{
    QList<QRect> boxes;
    int current = -1;
    for (int i = 0; i < m_matches.size(); ++i) {
        if (m_matches[i].PageIndex != m_current - 1)
            continue;
        if (i == m_match)
            current = int(boxes.size());
        boxes.append(m_matches[i].Rect);
    }
    m_view->setHighlights(boxes, current);
    m_findCount->setText(findStatus());
}

QString TppPreviewWindow::findStatus() const
{
    if (m_findBox->text().isEmpty())
        return {};
    if (m_matches.isEmpty())
        return tr("No match");
    return tr("%1 of %2").arg(m_match + 1).arg(m_matches.size());
}

// The find box gets its keys before the window does. Answering true ends their handling, so Escape
// hides the bar here and does not go on to keyPressEvent(), where it closes the window.
bool TppPreviewWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_findBox && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape) {
            hideFindBar();
            return true;
        }
        if (key->key() == Qt::Key_F3) {
            key->modifiers().testFlag(Qt::ShiftModifier) ? findPrevious() : findNext();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void TppPreviewWindow::firstPage() { gotoPage(1); }
void TppPreviewWindow::priorPage() { gotoPage(m_current - 1); }
void TppPreviewWindow::nextPage() { gotoPage(m_current + 1); }
void TppPreviewWindow::lastPage() { gotoPage(m_pages.count()); }

// Takes any number and clamps it to the pages made so far, which is why the callers above need no
// checks. With no pages it does nothing.
void TppPreviewWindow::gotoPage(int pageNo)
{
    if (m_pages.count() == 0)
        return;
    pageNo = std::clamp(pageNo, 1, m_pages.count());
    // The page object is compared as well as the number, since a new list may show another page
    // under the same number. The controls are refreshed even so, which puts a clamped entry right
    // in the page box.
    if (pageNo == m_current && m_view->page() == m_pages.page(pageNo - 1).get()) {
        updateControls();
        return;
    }
    m_current = pageNo;
    showCurrent();
    markMatches();
    m_scroll->verticalScrollBar()->setValue(0);
    emit pageChanged(m_current);
}

// The page is set before the zoom because both fits are worked out from its paper size.
void TppPreviewWindow::showCurrent()
{
    m_view->setPage(m_pages.page(m_current - 1));
    applyZoom();
    updateControls();
}

int TppPreviewWindow::zoomPercent() const { return qRound(m_view->zoom() * 100); }

void TppPreviewWindow::setZoomMode(ZoomMode mode)
{
    m_zoomMode = mode;
    applyZoom();
    updateControls();
}

void TppPreviewWindow::setZoomPercent(int percent)
{
    m_percent = std::clamp(percent, kMinPercent, kMaxPercent);
    setZoomMode(ZoomMode::Percentage);
}

// Steps start from the zoom in effect, also when that came from a fit, and switch to a fixed
// percentage: 80 goes to 100, and 100 back to 80.
void TppPreviewWindow::zoomIn() { setZoomPercent(qRound(zoomPercent() * 1.25)); }
void TppPreviewWindow::zoomOut() { setZoomPercent(qRound(zoomPercent() / 1.25)); }

void TppPreviewWindow::applyZoom()
{
    // Fits are measured against the viewport without scroll bars.
    const QSize viewport = m_scroll->maximumViewportSize();
    switch (m_zoomMode) {
    case ZoomMode::WholePage: m_view->setZoom(m_view->wholePageZoom(viewport)); break;
    case ZoomMode::PageWidth:
        // Room for the vertical scroll bar is taken off beforehand; otherwise the bar would cover
        // part of the width and call up a horizontal one.
        m_view->setZoom(m_view->pageWidthZoom(viewport - QSize(m_scroll->verticalScrollBar()->sizeHint().width(), 0)));
        break;
    case ZoomMode::Percentage: m_view->setZoom(m_percent / 100.0); break;
    }
}

void TppPreviewWindow::zoomChosen(int index)
{
    if (index == 0)
        setZoomMode(ZoomMode::WholePage);
    else if (index == 1)
        setZoomMode(ZoomMode::PageWidth);
    else
        zoomTyped();
}

// Accepts whole numbers with or without a percent sign and spaces, such as " 150 %". Other text,
// such as "12.5%", puts the box back to the zoom in use. A figure out of range is clamped, so 5
// gives 10.
void TppPreviewWindow::zoomTyped()
{
    static const QRegularExpression number(QStringLiteral("^\\s*(\\d+)\\s*%?\\s*$"));
    const auto match = number.match(m_zoomBox->currentText());
    if (match.hasMatch())
        setZoomPercent(match.captured(1).toInt());
    else
        updateControls();
}

void TppPreviewWindow::updateControls()
{
    const int count = m_pages.count();
    // Setting the range or value would otherwise send valueChanged to gotoPage(), which calls back
    // into this method.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(count > 0 ? 1 : 0, count);
    m_pageBox->setValue(m_current);
    m_pageBox->setEnabled(count > 0);
    m_pageOf->setText(tr("of %1").arg(count));
    m_first->setEnabled(m_current > 1);
    m_prior->setEnabled(m_current > 1);
    m_next->setEnabled(m_current < count);
    m_last->setEnabled(m_current < count);

    const QSignalBlocker blockZoom(m_zoomBox);
    switch (m_zoomMode) {
    case ZoomMode::WholePage: m_zoomBox->setCurrentIndex(0); break;
    case ZoomMode::PageWidth: m_zoomBox->setCurrentIndex(1); break;
    // Written to the edit line because the percentage need not be one of the listed items.
    case ZoomMode::Percentage: m_zoomBox->setEditText(QStringLiteral("%1%").arg(m_percent)); break;
    }
}

void TppPreviewWindow::print()
{
    if (m_pages.count() == 0 || !readyForOutput())
        return;
    try {
        TppPrinterDevice printer;
        // print() returns before anything is notified, so a job that throws is not reported as
        // printed.
        if (printer.choosePrinter(m_pages.setup(), this))
            devices::notifyPrinted(devices::printedPagesOf(m_pages, printer.print(m_pages)), this);
    } catch (const draw::DeviceError& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

// Unlike print(), this goes on with an empty list, for which the PDF device writes one blank
// sheet. A preset m_exportFileName skips the dialog; an empty name from the dialog means the user
// cancelled.
void TppPreviewWindow::exportToPdf()
{
    if (!readyForOutput())
        return;
    QString fileName = m_exportFileName;
    if (fileName.isEmpty())
        fileName = AskPdfFileName(this, windowTitle());
    if (fileName.isEmpty())
        return;
    try {
        const int pages = TppPdfDevice(fileName).print(m_pages);
        // Reached only if the file was written, so a failed export does not change the remembered
        // folder.
        RememberPdfExportFolder(fileName);
        // In the plural text the count fills %1 first and leaves %2 for the shared arg() with the
        // path; in the singular text the path itself fills %1.
        sayWritten((pages == 1 ? tr("Wrote 1 page to %1") : tr("Wrote %1 pages to %2").arg(pages))
                       .arg(QDir::toNativeSeparators(fileName)));
        devices::notifyPrinted(devices::printedPagesOf(m_pages, pages), this);
    } catch (const draw::DeviceError& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

// Said in the status line, which stays until pages are made again.
void TppPreviewWindow::sayWritten(const QString& text)
{
    m_status->setText(text);
    m_progress->hide();
    m_cancelButton->hide();
    m_statusLine->show();
}

// Cases that break are accepted at the end; keys with no meaning here go to QWidget, which lets a
// parent widget have them. Left and Right turn pages only with Ctrl.
void TppPreviewWindow::keyPressEvent(QKeyEvent* event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    switch (event->key()) {
    case Qt::Key_PageDown: nextPage(); break;
    case Qt::Key_PageUp: priorPage(); break;
    case Qt::Key_Home: firstPage(); break;
    case Qt::Key_End: lastPage(); break;
    case Qt::Key_Right: if (ctrl) nextPage(); else QWidget::keyPressEvent(event); return;
    case Qt::Key_Left: if (ctrl) priorPage(); else QWidget::keyPressEvent(event); return;
    // On many keyboards plus is the shifted equals key, so either one zooms in.
    case Qt::Key_Plus:
    case Qt::Key_Equal: zoomIn(); break;
    case Qt::Key_Minus: zoomOut(); break;
    case Qt::Key_Down: m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    case Qt::Key_Up: m_scroll->verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Escape: close(); break;
    case Qt::Key_F:
        if (!ctrl) {
            QWidget::keyPressEvent(event);
            return;
        }
        showFindBar();
        break;
    case Qt::Key_F3: event->modifiers().testFlag(Qt::ShiftModifier) ? findPrevious() : findNext(); break;
    default: QWidget::keyPressEvent(event); return;
    }
    event->accept();
}

// Both fits depend on the viewport and are worked out anew. With a fixed percentage the zoom comes
// out the same, and setZoom() returns at once.
void TppPreviewWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    applyZoom();
}

}  // namespace devices
