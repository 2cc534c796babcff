// Starts korvel-reporter itself on a virtual X server and looks for its windows.
#include "datadir.h"

#include "engine/database.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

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
    SetUpDataDirectory(data.path(), false);
    Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));

    const XRun run = runUntilWindow(QStringLiteral("Korvel Reporter"));
    ASSERT_TRUE(run.appeared) << run.output.toStdString();
    // 577 x 72 client area, centred on the 1024 x 768 screen (no window manager, no frame).
    const QRegularExpression size(QStringLiteral("\"Korvel Reporter\".*\\b577x72\\+223\\+348\\b"));
    EXPECT_TRUE(size.match(run.output).hasMatch()) << run.output.toStdString();
}

TEST_F(RealProgram, FirstStartShowsTheNoticeBeforeTheMainWindow)
{
    const XRun run = runUntilWindow(QStringLiteral("korvel-reporter"));
    ASSERT_TRUE(run.appeared) << run.output.toStdString();
    EXPECT_FALSE(run.output.contains(QStringLiteral("\"Korvel Reporter\":"))) << run.output.toStdString();
    EXPECT_TRUE(Session().IsAlias(QStringLiteral("korvel")));
}

}  // namespace
