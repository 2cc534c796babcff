/*
 * Drives a real preview window through its buttons, page box, zoom box, keys and mouse, and checks
 * the page and zoom it ends on. The fixture loads five sample pages and waits until the window is
 * on screen, so the tests start from the same state and measure a laid-out viewport. Child widgets
 * are found by type, and buttons by their text. Geometry is computed from the sample pages'
 * micrometre positions and the view's screen resolution, which keeps the expected pixels
 * independent of the machine's dpi.
 */
#include "report/devices/previewwindow.h"

#include "pdftext.h"
#include "samplepages.h"

#include <QComboBox>
#include <QLineEdit>
#include <QScrollArea>
#include <QSignalSpy>
#include <QSpinBox>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// GoogleTest builds a new fixture for each test, so page, zoom and focus changes never carry over
// from one test to the next.
class Preview : public testing::Test {
protected:
    void SetUp() override
    {
        m_window.setPages(sample::pages(5));
        m_window.resize(1000, 800);
        m_window.show();
        // Viewport sizes and key delivery depend on a shown window. An ASSERT that fails in SetUp
        // also keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
    }

    // Returns the first tool button with exactly this text. The tests use the result unchecked, so
    // renaming a button in the window makes them dereference nullptr here.
    QToolButton* button(const QString& text)
    {
        for (auto* b : m_window.findChildren<QToolButton*>()) {
            if (b->text() == text)
                return b;
        }
        return nullptr;
    }
    QSpinBox* pageBox() { return m_window.findChild<QSpinBox*>(); }
    QComboBox* zoomBox() { return m_window.findChild<QComboBox*>(); }
    // The maximum viewport size is the one without scroll bars, so the result is the same whether
    // or not a bar is showing.
    QSize viewport() { return m_window.findChild<QScrollArea*>()->maximumViewportSize(); }
    double paperWidthAt100() const
    {
        // Width of the landscape Letter sheet in pixels: 279401 / 25400 is about 11 inches, so
        // 1056 pixels on a 96 dpi screen.
        return 279401 / 25400.0 * m_window.pageView()->screenDpiX();
    }

    devices::TppPreviewWindow m_window;
};

TEST_F(Preview, OpensOnTheFirstPage)
{
    EXPECT_EQ(m_window.pageCount(), 5);
    EXPECT_EQ(m_window.currentPage(), 1);
    EXPECT_EQ(m_window.pageView()->page()->PageNo(), 1);
    EXPECT_EQ(pageBox()->value(), 1);
    EXPECT_FALSE(button("First")->isEnabled());
    EXPECT_FALSE(button("Prior")->isEnabled());
    EXPECT_TRUE(button("Next")->isEnabled());
}

TEST_F(Preview, ButtonsMoveThroughThePages)
{
    QSignalSpy changed(&m_window, &devices::TppPreviewWindow::pageChanged);
    QTest::mouseClick(button("Next"), Qt::LeftButton);
    EXPECT_EQ(m_window.currentPage(), 2);
    QTest::mouseClick(button("Last"), Qt::LeftButton);
    EXPECT_EQ(m_window.currentPage(), 5);
    EXPECT_EQ(m_window.pageView()->page()->PageNo(), 5);
    EXPECT_FALSE(button("Next")->isEnabled());
    EXPECT_FALSE(button("Last")->isEnabled());
    QTest::mouseClick(button("Prior"), Qt::LeftButton);
    EXPECT_EQ(m_window.currentPage(), 4);
    QTest::mouseClick(button("First"), Qt::LeftButton);
    EXPECT_EQ(m_window.currentPage(), 1);
    // Four clicks, four moves (1 to 2, 5, 4, 1), and one signal for each.
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(pageBox()->value(), 1);
}

TEST_F(Preview, PageNumberBoxGoesToThePageAndStaysInRange)
{
    QSpinBox* box = pageBox();
    box->setFocus();
    // Selecting the old number lets the typed 3 replace it; otherwise the digit would be added to
    // the 1 already there.
    box->selectAll();
    QTest::keyClicks(box, "3");
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(m_window.currentPage(), 3);
    EXPECT_EQ(box->maximum(), 5);
    // Numbers outside 1 to 5 are clamped to the nearest end, not ignored: 99 gives 5 and -2 gives
    // 1.
    m_window.gotoPage(99);
    EXPECT_EQ(m_window.currentPage(), 5);
    m_window.gotoPage(-2);
    EXPECT_EQ(m_window.currentPage(), 1);
}

TEST_F(Preview, KeyboardNavigates)
{
    struct Step {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int page;
    };
    // The steps build on one another, so each expected page depends on the one before. The fifth
    // presses Page Down on the last page and must stay on 5.
    const Step steps[] = {{Qt::Key_PageDown, {}, 2}, {Qt::Key_PageDown, {}, 3}, {Qt::Key_PageUp, {}, 2},
                          {Qt::Key_End, {}, 5},      {Qt::Key_PageDown, {}, 5}, {Qt::Key_Home, {}, 1},
                          {Qt::Key_Right, Qt::ControlModifier, 2}, {Qt::Key_Left, Qt::ControlModifier, 1}};
    m_window.setFocus();
    for (const Step& s : steps) {
        QTest::keyClick(&m_window, s.key, s.modifiers);
        EXPECT_EQ(m_window.currentPage(), s.page) << "after key " << s.key;
    }
}

TEST_F(Preview, WholePageFitsTheViewport)
{
    m_window.setZoomMode(devices::TppPreviewWindow::ZoomMode::WholePage);
    const QRectF paper = m_window.pageView()->paperRect();
    const QSize view = viewport();
    // One pixel of slack absorbs rounding of the scaled paper. The desk margin counts twice, once
    // for each side.
    EXPECT_LE(paper.width() + 2 * devices::TppPageView::kDeskMargin, view.width() + 1);
    EXPECT_LE(paper.height() + 2 * devices::TppPageView::kDeskMargin, view.height() + 1);
    // ... and touches it on one side.
    const bool fitsWidth = std::abs(paper.width() + 2 * devices::TppPageView::kDeskMargin - view.width()) < 2;
    const bool fitsHeight = std::abs(paper.height() + 2 * devices::TppPageView::kDeskMargin - view.height()) < 2;
    // Which side touches depends on the proportions of paper and viewport, so either one will do.
    EXPECT_TRUE(fitsWidth || fitsHeight);
    EXPECT_EQ(zoomBox()->currentText(), "Whole Page");
}

TEST_F(Preview, PageWidthFillsTheWidth)
{
    zoomBox()->setCurrentIndex(1);
    // Changing the index from code does not emit activated, which Qt keeps for a user's choice, so
    // the test emits it itself.
    emit zoomBox()->activated(1);
    EXPECT_EQ(m_window.zoomMode(), devices::TppPreviewWindow::ZoomMode::PageWidth);
    const QRectF paper = m_window.pageView()->paperRect();
    // The paper may fall up to 30 pixels short of the viewport but, by the next check, may not
    // exceed it.
    EXPECT_GT(paper.width() + 2 * devices::TppPageView::kDeskMargin, viewport().width() - 30);
    EXPECT_LE(paper.width() + 2 * devices::TppPageView::kDeskMargin, viewport().width());
}

TEST_F(Preview, PercentagesSizeThePaperFromTheScreenResolution)
{
    struct Case {
        QString typed;
        int percent;
    };
    // The percent sign and surrounding blanks are optional, and values are clamped to 10 through
    // 800: 5000 becomes 800 and 2 becomes 10.
    const Case cases[] = {{"100%", 100}, {"150", 150}, {" 40 % ", 40}, {"5000%", 800}, {"2%", 10}};
    for (const Case& c : cases) {
        zoomBox()->lineEdit()->setText(c.typed);
        QTest::keyClick(zoomBox()->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(m_window.zoomMode(), devices::TppPreviewWindow::ZoomMode::Percentage) << c.typed.toStdString();
        EXPECT_EQ(m_window.zoomPercent(), c.percent) << c.typed.toStdString();
        EXPECT_NEAR(m_window.pageView()->paperRect().width(), paperWidthAt100() * c.percent / 100, 1.0);
        // The box shows the value in use, not what was typed: " 40 % " turns into "40%".
        EXPECT_EQ(zoomBox()->currentText(), QString("%1%").arg(c.percent));
    }
    // Text that is not a percentage leaves the zoom as it was.
    zoomBox()->lineEdit()->setText("big");
    QTest::keyClick(zoomBox()->lineEdit(), Qt::Key_Return);
    // 10 is what the last case, "2%", left behind, so reordering the cases changes this number.
    EXPECT_EQ(m_window.zoomPercent(), 10);
}

TEST_F(Preview, TheZoomListRunsFromSmallToLarge)
{
    QList<int> percents;
    // Entries such as "Whole Page" do not end in a percent sign and are skipped; only the numeric
    // ones have to be in order.
    for (int i = 0; i < zoomBox()->count(); ++i)
        if (const QString item = zoomBox()->itemText(i); item.endsWith(QLatin1Char('%')))
            percents << item.chopped(1).toInt();
    ASSERT_GE(percents.size(), 3);
    QList<int> sorted = percents;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(percents, sorted);
    EXPECT_TRUE(percents.contains(100));
}

TEST_F(Preview, PlusAndMinusZoom)
{
    m_window.setZoomPercent(100);
    m_window.setFocus();
    QTest::keyClick(&m_window, Qt::Key_Plus);
    // The step up from 100 is 125, and the step down returns to exactly 100.
    EXPECT_EQ(m_window.zoomPercent(), 125);
    QTest::keyClick(&m_window, Qt::Key_Minus);
    EXPECT_EQ(m_window.zoomPercent(), 100);
}

TEST_F(Preview, ShowsThePageDrawnOnTheScreen)
{
    m_window.setZoomPercent(100);
    const QImage shot = m_window.pageView()->grab().toImage();
    const QRectF paper = m_window.pageView()->paperRect();
    // The navy rule: 1.5 points thick, 20 mm from the top of the paper.
    const int y = qRound(paper.top() + 20000 / 25400.0 * m_window.pageView()->screenDpiY()) + 1;
    // 100 mm from the left edge lies on the rule, which runs from 3.863 mm to 275.591 mm.
    const int x = qRound(paper.left() + 100000 / 25400.0 * m_window.pageView()->screenDpiX());
    // On a high-density screen the grabbed image has more pixels than the widget has units, so
    // positions are multiplied by the ratio before a pixel is read.
    const double ratio = shot.devicePixelRatio();
    EXPECT_EQ(QColor(shot.pixel(int(x * ratio), int(y * ratio))), QColor(0, 0, 128));
    // 20 units further down is below the thin rule, and at this x no other command draws, so the
    // bare paper shows.
    EXPECT_EQ(QColor(shot.pixel(int(x * ratio), int((y + 20) * ratio))), QColor(Qt::white));
}

TEST_F(Preview, ClickOnADrawCommandIsPassedOn)
{
    m_window.setZoomPercent(100);
    QSignalSpy clicked(&m_window, &devices::TppPreviewWindow::drawCommandClicked);
    // The sample page adds its title first, so the front command is the title.
    const TppDrawCommand* title = m_window.pageView()->page()->drawCommands().front();
    QSignalSpy own(title, &TppDrawCommand::clicked);
    const QRectF paper = m_window.pageView()->paperRect();
    const double dpi = m_window.pageView()->screenDpiX();
    // Aims 1 mm inside the title's top left corner, converted from micrometres to view pixels.
    const QPoint at(qRound(paper.left() + (sample::kTitleLeft + 1000) / 25400.0 * dpi),
                    qRound(paper.top() + (sample::kTitleTop + 1000) / 25400.0 * dpi));
    QTest::mouseClick(m_window.pageView(), Qt::LeftButton, {}, at);
    ASSERT_EQ(clicked.count(), 1);
    EXPECT_EQ(clicked.at(0).at(0).value<TppDrawCommand*>(), title);
    // The command emits its own signal too, besides the one the window passes on.
    EXPECT_EQ(own.count(), 1);
}

TEST_F(Preview, ExportsTheKeptPagesToPdf)
{
    QTemporaryDir dir;
    const QString out = dir.filePath("preview.pdf");
    m_window.setExportFileName(out);
    // Chosen by position, as the second tool button among the window's children. A button inserted
    // ahead of it would make this click something else.
    QTest::mouseClick(m_window.findChildren<QToolButton*>().at(1), Qt::LeftButton);
    EXPECT_EQ(pdftest::pageCount(out), 5);
    EXPECT_EQ(m_window.statusText(), QStringLiteral("Wrote 5 pages to ") + QDir::toNativeSeparators(out))
        << "says the file was written";
    // The preview still has its pages.
    EXPECT_EQ(m_window.pageCount(), 5);
    // Going to the last page shows that the export did not use up the pages the window holds.
    m_window.lastPage();
    EXPECT_EQ(m_window.pageView()->page()->PageNo(), 5);
}

}  // namespace
