// Starts korvel-reporter itself on a virtual X server and looks for its windows.
#include "datadir.h"
#include "shots.h"

#include "engine/database.h"

#include <paradox/table.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSize>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

struct XRun {
    bool appeared;
    QString output;
};

// Runs the program under xvfb-run until a window named `title` shows.
XRun runUntilWindow(const QString& title)
{
    QProcess xvfb;
    xvfb.setProcessChannelMode(QProcess::MergedChannels);
    xvfb.start(QStringLiteral("xvfb-run"),
               {QStringLiteral("-a"), QStringLiteral("-n"),
                QString::number(100 + QCoreApplication::applicationPid() % 400), QStringLiteral("-s"), QStringLiteral("-screen 0 1024x768x24"),
                QStringLiteral(KORVEL_SHOW_WINDOW_SCRIPT), QStringLiteral(KORVEL_REPORTER_PROGRAM), title});
    const bool finished = xvfb.waitForFinished(120000);
    if (!finished)
        xvfb.kill();
    const QString output = QString::fromLocal8Bit(xvfb.readAll());
    return {finished && xvfb.exitCode() == 0, output};
}

// Whether the window named `title` in the tree lies in the middle of the
// 1024 x 768 screen (no window manager, so no frame), within a pixel.
bool centredOnScreen(const QString& output, const QString& title, QSize* size = nullptr)
{
    const QRegularExpression line(QRegularExpression::escape("\"" + title + "\": (")
                                  + QStringLiteral("[^)]*\\)\\s+(\\d+)x(\\d+)\\+(-?\\d+)\\+(-?\\d+)"));
    const QRegularExpressionMatch m = line.match(output);
    if (!m.hasMatch())
        return false;
    const int w = m.captured(1).toInt(), h = m.captured(2).toInt();
    const int x = m.captured(3).toInt(), y = m.captured(4).toInt();
    if (size)
        *size = QSize(w, h);
    return std::abs(2 * x + w - 1024) <= 2 && std::abs(2 * y + h - 768) <= 2;
}

class RealProgram : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(config.isValid());
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
    }
    QTemporaryDir config;
    QTemporaryDir data;
};

TEST_F(RealProgram, MainWindowAppearsWithItsCaptionAndSize)
{
    korvelsetup::SetUpDataDirectory(data.path(), false);
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));

    const XRun run = runUntilWindow(QStringLiteral("Korvel Reporter"));
    ASSERT_TRUE(run.appeared) << run.output.toStdString();
    QSize client;
    EXPECT_TRUE(centredOnScreen(run.output, QStringLiteral("Korvel Reporter"), &client))
        << run.output.toStdString();
    EXPECT_EQ(client, QSize(577, 72));
}

TEST_F(RealProgram, FirstStartShowsTheNoticeBeforeTheMainWindow)
{
    const XRun run = runUntilWindow(QStringLiteral("korvel-reporter"));
    ASSERT_TRUE(run.appeared) << run.output.toStdString();
    EXPECT_TRUE(centredOnScreen(run.output, QStringLiteral("korvel-reporter"))) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("\"Korvel Reporter\":"))) << run.output.toStdString();
    EXPECT_TRUE(engine::Session().IsAlias(QStringLiteral("korvel")));
}

// A user opens the sample log, presses "Reporter", sees the explorer, closes
// it and reads the status line; the script drives the program with xdotool
// and reads the status line from a screenshot.
TEST_F(RealProgram, ReporterOpensTheExplorerAndReportsItsLaunch)
{
    korvelsetup::SetUpDataDirectory(data.path(), false);
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    script.start(QStringLiteral("sh"), {QStringLiteral(KORVEL_PRESS_REPORTER_SCRIPT), QStringLiteral(KORVEL_REPORTER_PROGRAM),
                                        data.path() + QStringLiteral("/logSample.db"), shots.path()});
    ASSERT_TRUE(script.waitForFinished(180000));
    const QString output = QString::fromLocal8Bit(script.readAll());
    keepShots(shots.path(), QStringLiteral(KORVEL_TEST_OUTPUT_DIR), QStringLiteral("reporter"));
    EXPECT_EQ(script.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QStringLiteral("explorer: shown\n"))) << output.toStdString();
    // The status text, and beside it the counts of the labels built.
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("status: Explorer Launch Successful\\.( |\n)"))))
        << output.toStdString();
    EXPECT_TRUE(output.contains(QRegularExpression(QStringLiteral("status: .*\\b320 QSOs read\\b.*\\b184 selected\\b"))))
        << output.toStdString();
    const paradox::Table labels = paradox::Table::open((data.path() + QStringLiteral("/QSLLabels.DB")).toStdString());
    EXPECT_GT(labels.info().recordCount, 0u);
    EXPECT_TRUE(QFileInfo::exists(data.path() + QStringLiteral("/lb.DB")));
}

// The label road: a data directory as korvel-setup lays it (with its ready
// label reports), the sample log, "Reporter", the 3 x 10 labels previewed
// from the explorer, a callsign found in the preview, and the labels as PDF.
// The log's rows, and those the label query takes (QSent false, a call).
std::vector<paradox::Record> logRows(const QString& path)
{
    std::vector<paradox::Record> rows;
    const paradox::Table table = paradox::Table::open(path.toStdString());
    for (auto c = table.cursor(); c.next();)
        rows.push_back(c.record());
    return rows;
}

TEST_F(RealProgram, TheReadyLabelReportPreviewsFindsACallAndPrintsToPdf)
{
    QProcess setup;
    setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {data.path()});
    ASSERT_TRUE(setup.waitForFinished(60000));
    ASSERT_EQ(setup.exitCode(), 0) << setup.readAllStandardError().toStdString();
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
    QTemporaryDir shots;
    ASSERT_TRUE(shots.isValid());
    const QString pdf = shots.filePath(QStringLiteral("labels.pdf"));
    QProcess script;
    script.setProcessChannelMode(QProcess::MergedChannels);
    const QString log = data.path() + QStringLiteral("/logSample.db");
    const std::vector<paradox::Record> before = logRows(log);
    script.start(QStringLiteral("sh"), {QStringLiteral(KORVEL_PRINT_LABELS_SCRIPT), QStringLiteral(KORVEL_REPORTER_PROGRAM),
                                        log, shots.path(), QStringLiteral("DL1ABC"), pdf, QStringLiteral("mark")});
    ASSERT_TRUE(script.waitForFinished(240000));
    const QString output = QString::fromLocal8Bit(script.readAll());
    keepShots(shots.path(), QStringLiteral(KORVEL_TEST_OUTPUT_DIR), QStringLiteral("labels"));
    EXPECT_EQ(script.exitCode(), 0) << output.toStdString();
    for (const char* line : {"explorer: shown\n", "preview: shown\n", "pdf: written\n", "mark: asked\n", "mark: done\n",
                             "status: Explorer Launch Successful. "})
        EXPECT_TRUE(output.contains(QLatin1String(line))) << line << output.toStdString();
    // The find bar counts the matches of the callsign ("2 of N" after one Return).
    EXPECT_TRUE(QRegularExpression(QStringLiteral("find: .*\\b2 of \\d+")).match(output).hasMatch()) << output.toStdString();

    QProcess text;
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(60000));
    const QString labels = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(labels.contains(QStringLiteral("DL1ABC"))) << labels.left(2000).toStdString();
    EXPECT_GE(labels.count(QStringLiteral("To Radio")), 30);
    EXPECT_TRUE(labels.contains(QStringLiteral("QSL Rcvd THX")) || labels.contains(QStringLiteral("-Please QSL-")));

    // Marked as sent: every QSO the labels held (the whole report printed),
    // with today's date; every other field and row as it was.
    const std::vector<paradox::Record> after = logRows(log);
    ASSERT_EQ(after.size(), before.size());
    const paradox::Table layout = paradox::Table::open(log.toStdString());
    const std::size_t sent = std::size_t(layout.fieldIndex("QSent")), date = std::size_t(layout.fieldIndex("QslSentDate")),
                      call = std::size_t(layout.fieldIndex("Call"));
    const QDate today = QDateTime::currentDateTimeUtc().date();
    int marked = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        paradox::Record expected = before[i];
        const auto* wasSent = std::get_if<bool>(&before[i][sent]);
        const auto* theCall = std::get_if<std::string>(&before[i][call]);
        if (wasSent && !*wasSent && theCall && !theCall->empty()) {
            expected[sent] = true;
            expected[date] = paradox::Date::fromYmd(today.year(), today.month(), today.day());
            ++marked;
        }
        EXPECT_TRUE(after[i] == expected) << "row " << i;
    }
    EXPECT_GT(marked, 0);
}

}  // namespace
