// A slow query under the watch: its window after half a second, Cancel that
// stops it with its reason, a program that goes on, and what happens
// meanwhile kept off the running query.
#include "report/querywatch/querywait.h"
#include "report/querywatch/querywatch.h"

#include "dberror.h"
#include "engine/errors.h"
#include "engine/query.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Counts to a billion: minutes of work, unless it is stopped.
const QString slowCount = QStringLiteral(
    "with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000000000) select count(*) from c");
// Its first row at once, the second after the whole count.
const QString slowSecondRow = QStringLiteral(
    "with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000000000) "
    "select n from c where n = 1 or n = 1000000000");

using korvel_test::errorOf;

QString labelText(const QDialog& window, const char* name)
{
    const auto* label = window.findChild<QLabel*>(QString::fromLatin1(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QString::fromLatin1(name));
}

// While the event loop runs (inside the query's wait), calls `act` on the
// wait window once it shows, until `act` answers true.
class WhenWindowShows {
public:
    explicit WhenWindowShows(std::function<bool(QDialog&)> act) : m_act(std::move(act))
    {
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (QDialog* window = report::QueryWaitWindow(); window && !m_done)
                m_done = m_act(*window);
        });
        m_timer.start(10);
    }
    bool done() const { return m_done; }

private:
    std::function<bool(QDialog&)> m_act;
    QTimer m_timer;
    bool m_done = false;
};

void clickCancel(QDialog& window)
{
    auto* cancel = window.findChild<QPushButton*>(QStringLiteral("queryCancel"));
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
}

class QueryWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        saved = engine::sqlWatch();
        query.setObjectName(QStringLiteral("wwQuery1"));
        query.SetDatabaseName(dir.path());
    }
    void TearDown() override { engine::setSqlWatch(saved); }

    QString open(const QString& sql)
    {
        query.Close();
        query.SetSQL({sql});
        return errorOf([&] { query.Open(); });
    }

    QTemporaryDir dir;
    engine::SqlWatch saved;
    engine::TQuery query;
};

// A grid of the current row: each paint reads the dataset as any data view
// of a window would, and notes what it got.
class RowGrid : public QWidget {
public:
    explicit RowGrid(engine::TDataSet& rows) : m_rows(rows) { resize(200, 40); }
    QStringList read, refused;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QString text;
        const QString error = errorOf([&] { text = m_rows.Fields().front()->AsString(); });
        (error.isEmpty() ? read : refused) << (error.isEmpty() ? text : error);
        QPainter(this).drawText(rect(), text);
    }

private:
    engine::TDataSet& m_rows;
};

}  // namespace

TEST_F(QueryWatch, ASlowQueryShowsItsWindowAndItsCancelStopsIt)
{
    const report::TppQueryWatch watch;
    QElapsedTimer clock;
    qint64 shownAfter = -1;
    QStringList shown;
    bool modal = false;
    // Cancel once the window has counted its first second.
    WhenWindowShows cancel([&](QDialog& window) {
        if (shownAfter < 0) {
            shownAfter = clock.elapsed();
            shown << window.windowTitle() << labelText(window, "queryText") << labelText(window, "queryElapsed");
            modal = window.windowModality() == Qt::ApplicationModal && QApplication::activeModalWidget() == &window;
        }
        if (labelText(window, "queryElapsed") != QLatin1String("Elapsed: 0:01"))
            return false;
        clickCancel(window);
        return true;
    });
    clock.start();
    EXPECT_EQ(open(slowCount), QStringLiteral("wwQuery1: The query was cancelled"));
    EXPECT_TRUE(cancel.done());
    EXPECT_GE(shownAfter, report::kQueryWindowDelayMs);
    EXPECT_EQ(shown, (QStringList{QStringLiteral("Running the query"), QStringLiteral("Running the query..."),
                                  QStringLiteral("Elapsed: 0:00")}));
    EXPECT_TRUE(modal);
    // No half answer: the query is closed, the window gone.
    EXPECT_FALSE(query.Active());
    EXPECT_EQ(report::QueryWaitWindow(), nullptr);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The next query runs and answers; a quick one shows no window.
    EXPECT_EQ(open(QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c where n < 1000) "
                                  "select count(*) from c")),
              QString());
    EXPECT_EQ(query.Fields().front()->AsInteger(), 1000);
    EXPECT_EQ(report::QueryWaitWindow(), nullptr);
}

// Escape in the window is its Cancel, as is closing it.
TEST_F(QueryWatch, EscapeOrClosingTheWindowCancelsToo)
{
    const report::TppQueryWatch watch;
    for (const bool escape : {true, false}) {
        WhenWindowShows cancel([&](QDialog& window) {
            if (escape)
                QTest::keyClick(&window, Qt::Key_Escape);
            else
                window.close();
            return true;
        });
        EXPECT_EQ(open(slowCount), QStringLiteral("wwQuery1: The query was cancelled")) << escape;
        EXPECT_EQ(report::QueryWaitWindow(), nullptr);
    }
}

// A repaint during the wait reads the running query: the read is refused
// and never enters SQLite again on the query's connection; the query goes
// on to its Cancel, and once it is over the same read succeeds.
TEST_F(QueryWatch, ARepaintDuringTheQueryDoesNotReadItAgain)
{
    const report::TppQueryWatch watch;
    ASSERT_EQ(open(slowSecondRow), QString());
    RowGrid grid(query);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    grid.read.clear();
    grid.repaint();
    ASSERT_EQ(grid.read, QStringList{QStringLiteral("1")});
    grid.read.clear();
    bool busy = false;
    WhenWindowShows repaintThenCancel([&](QDialog& window) {
        busy = query.Busy();
        grid.repaint();
        grid.update();
        if (grid.refused.size() < 3)
            return false;
        clickCancel(window);
        return true;
    });
    EXPECT_EQ(errorOf([&] { query.Next(); }), QStringLiteral("wwQuery1: The query was cancelled"));
    EXPECT_TRUE(busy);
    EXPECT_TRUE(grid.read.isEmpty()) << grid.read.join(u',').toStdString();
    ASSERT_GE(grid.refused.size(), 3);
    EXPECT_EQ(grid.refused, QStringList(grid.refused.size(), QStringLiteral("wwQuery1: The query is still running")));
    EXPECT_FALSE(query.Busy());
    grid.refused.clear();
    grid.read.clear();
    grid.repaint();
    EXPECT_EQ(grid.read, QStringList{QStringLiteral("1")});
    EXPECT_TRUE(grid.refused.isEmpty());
}

// A query opened before the watch is watched by it from its next call; once
// the watch has gone, the watch before it holds again, time limit and all.
TEST_F(QueryWatch, QueriesOpenBeforeOrAfterTheWatchFollowTheWatchOfTheirCall)
{
    engine::setSqlWatch({1000, {}, {}});
    ASSERT_EQ(open(slowSecondRow), QString());
    {
        const report::TppQueryWatch watch;
        WhenWindowShows cancel([&](QDialog& window) {
            clickCancel(window);
            return true;
        });
        EXPECT_EQ(errorOf([&] { query.Next(); }), QStringLiteral("wwQuery1: The query was cancelled"));
        EXPECT_TRUE(cancel.done());
        query.First();
    }
    EXPECT_EQ(errorOf([&] { query.Next(); }), QStringLiteral("wwQuery1: The query took longer than 1 second and was stopped"));
    EXPECT_EQ(report::QueryWaitWindow(), nullptr);
}
