/*
 * Follows page making that is cancelled part way, first into a PDF file and then in the preview
 * window. Counting sources record how many pages were asked for and how many were alive at once,
 * and a derived source cancels from inside the page request, so the stopping point does not depend
 * on timing. The last tests export from the preview: a cancelled one has to ask what to do, and a
 * timer presses the answer while the question blocks the caller; a complete one must not ask at
 * all.
 */
#include "report/draw/errors.h"
#include "report/devices/pdfdevice.h"
#include "report/devices/previewwindow.h"
#include "report/devices/progress.h"

#include "pdftext.h"
#include "samplepages.h"

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

TEST(Progress, ACancelledPdfLeavesNoFileAndAnOlderOneAsItWas)
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.pdf"));
    const QString older = dir.filePath(QStringLiteral("older.pdf"));
    {
        // The inner scope closes the file, so its text is on disk before the device is given the
        // same path.
        QFile f(older);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("an older report");
    }
    // The same cancelled run is made against a path with no file and against one with an older
    // report.
    for (const QString& path : {fresh, older}) {
        sample::CountingSource pages(20);
        QList<int> told;
        devices::TppProgressSource source(pages, [&](int done) {
            told.append(done);
            // Returning false cancels. The callback hears 1 to 4 and goes on; at 5 the test 5 < 5
            // fails, so no sixth page is made.
            return done < 5;
        });
        EXPECT_THROW(devices::TppPdfDevice(path).print(source), draw::Cancelled);
        EXPECT_EQ(told, (QList<int>{1, 2, 3, 4, 5}));
        EXPECT_EQ(pages.made(), 5);
        EXPECT_EQ(pages.mostAlive(), 1);
    }
    EXPECT_FALSE(QFile::exists(fresh));
    QFile f(older);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("an older report"));

    // Not cancelled: every page, and the file.
    sample::CountingSource pages(3);
    devices::TppProgressSource source(pages, [](int) { return true; });
    // Writes to the path the cancelled run left empty, so the file found afterwards comes from
    // this run.
    EXPECT_EQ(devices::TppPdfDevice(fresh).print(source), 3);
    EXPECT_TRUE(QFile::exists(fresh));
}

// Cancels the preview once it has made `after` pages, as a click on Cancel would.
class CancellingSource : public sample::CountingSource {
public:
    // The window is held by reference and must outlive the source.
    CancellingSource(int pages, int after, devices::TppPreviewWindow& window)
        : CountingSource(pages), m_after(after), m_window(window) {}
    std::unique_ptr<TppPage> nextPage() override
    {
        // Checked before the page is made. With after = 7 the cancel comes during the eighth
        // request, and that page is still returned, so the preview ends with 8 pages. The equality
        // holds for one request only, so a source taken up again later runs to its end.
        if (made() == m_after)
            m_window.cancelGeneration();
        return CountingSource::nextPage();
    }

private:
    int m_after;
    devices::TppPreviewWindow& m_window;
};

TEST(Progress, ThePreviewShowsPagesAsTheyAreMadeAndKeepsThemWhenCancelled)
{
    devices::TppPreviewWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

    sample::CountingSource all(30);
    EXPECT_TRUE(window.generate(all));
    EXPECT_EQ(window.pageCount(), 30);
    EXPECT_EQ(window.currentPage(), 1);
    EXPECT_TRUE(window.statusText().isEmpty());
    // It keeps every page, but only a window of them in memory (and the
    // one shown, and the one being made).
    EXPECT_LE(all.mostAlive(), TppPageList::kDefaultWindow + 2);
    for (int i = 0; i < 30; ++i)
        EXPECT_EQ(window.pages().page(i)->PageNo(), i + 1);

    CancellingSource some(30, 7, window);
    // A second run replaces the pages of the first: the count below is 8, not 38.
    EXPECT_FALSE(window.generate(some));
    EXPECT_EQ(window.pageCount(), 8);  // the page being made when Cancel came
    EXPECT_EQ(window.currentPage(), 1);
    EXPECT_EQ(window.statusText(), QStringLiteral("Cancelled after 8 pages"));
    window.lastPage();
    EXPECT_EQ(window.currentPage(), 8);
}

// Answers the question a cancelled preview asks before output with the
// button of that text, once it shows; the text it asked is kept.
void answerPartialQuestion(const QString& button, QString* asked)
{
    // The timer fires once an event loop runs, normally the one of the question box. Until that
    // box is the active modal widget the function queues itself again, so it waits as long as it
    // has to. The string behind asked must still exist when the box shows.
    QTimer::singleShot(0, [button, asked] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (box == nullptr || box->objectName() != QStringLiteral("partialPagesQuestion")) {
            answerPartialQuestion(button, asked);
            return;
        }
        *asked = box->text();
        // Matches the button's text exactly. If none matches, nothing is clicked and the box stays
        // open.
        for (QAbstractButton* b : box->buttons())
            if (b->text() == button)
                b->click();
    });
}

TEST(Progress, OutputFromACancelledPreviewMakesTheWholeReportOrAsksFirst)
{
    QTemporaryDir dir;
    struct Case {
        const char* answer;
        bool ownsSource;
        int pdfPages;  // 0: no file
        int pagesAfter;
    };
    // "Make All Pages" appears only with a kept source. In the borrowed cases the preview is left
    // at 8 pages whatever the answer.
    const Case cases[] = {
        {"Make All Pages", true, 30, 30},
        {"Only These 8 Pages", true, 8, 8},
        {"Cancel", true, 0, 8},
        // A source the preview does not keep cannot be taken up again.
        {"Only These 8 Pages", false, 8, 8},
        {"Cancel", false, 0, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.answer) + (c.ownsSource ? " (kept source)" : " (borrowed source)"));
        devices::TppPreviewWindow window;
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Declared after the window it refers to, so it is destroyed first.
        CancellingSource borrowed(30, 7, window);
        // Passing a unique_ptr hands the source to the window, which can then go on with it;
        // passing a reference leaves it with the test.
        if (c.ownsSource)
            EXPECT_FALSE(window.generate(std::make_unique<CancellingSource>(30, 7, window)));
        else
            EXPECT_FALSE(window.generate(borrowed));
        EXPECT_FALSE(window.complete());
        ASSERT_EQ(window.pageCount(), 8);

        // Answer and ownership are both in the name, so the file of one case cannot satisfy or
        // spoil the check of another.
        const QString pdf = dir.filePath(QStringLiteral("%1-%2.pdf").arg(c.answer).arg(c.ownsSource));
        window.setExportFileName(pdf);
        QString asked;
        // Has to be queued before exportToPdf, which does not return until the question is
        // answered.
        answerPartialQuestion(QString::fromLatin1(c.answer), &asked);
        window.exportToPdf();
        EXPECT_EQ(asked, QStringLiteral("Making pages was cancelled after 8 pages: they are not the whole report."));
        EXPECT_EQ(window.pageCount(), c.pagesAfter);
        // Only the run that went on to all 30 pages counts as complete; exporting 8 pages by
        // choice leaves the preview partial.
        EXPECT_EQ(window.complete(), c.pagesAfter == 30);
        if (c.pdfPages == 0)
            EXPECT_FALSE(QFile::exists(pdf));
        else
            EXPECT_EQ(pdftest::pageCount(pdf), c.pdfPages);
    }
}

TEST(Progress, OutputFromAWholePreviewAsksNothing)
{
    QTemporaryDir dir;
    devices::TppPreviewWindow window;
    EXPECT_TRUE(window.generate(std::make_unique<sample::CountingSource>(4)));
    EXPECT_TRUE(window.complete());
    const QString pdf = dir.filePath(QStringLiteral("whole.pdf"));
    window.setExportFileName(pdf);
    window.exportToPdf();  // a question here would never be answered
    EXPECT_EQ(pdftest::pageCount(pdf), 4);
}

}  // namespace
