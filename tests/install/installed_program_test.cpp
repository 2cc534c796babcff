// The installed program started from a prefix it cannot write: the first
// start lays out the per-user directory and points the alias at it, the
// second start uses that directory as it is.
#include "support.h"

#include <QDir>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QThread>

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>

namespace {

// A virtual X server on a free display, for this test only.
class VirtualScreen {
public:
    VirtualScreen()
    {
        server_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                                QStringLiteral("0"), QStringLiteral("1024x768x24"), QStringLiteral("-nolisten"),
                                                QStringLiteral("tcp")});
        if (!server_.waitForStarted())
            return;
        while (display_.isEmpty() && server_.waitForReadyRead(10000)) {
            const QByteArray line = server_.readAllStandardOutput().trimmed();
            if (!line.isEmpty())
                display_ = QStringLiteral(":") + QString::fromLatin1(line);
        }
    }
    ~VirtualScreen()
    {
        server_.terminate();
        if (!server_.waitForFinished(5000))
            server_.kill();
        server_.waitForFinished();
    }
    const QString& display() const { return display_; }

private:
    QProcess server_;
    QString display_;
};

struct Start {
    QString program;
    QProcessEnvironment env;
};

// xdotool over the virtual screen: the id of the visible window named
// exactly `title`, waiting up to `seconds` for it.
QString findWindow(const QProcessEnvironment& env, const QString& title, int seconds)
{
    for (int tries = 0; tries < seconds * 5; ++tries) {
        const ProcessRun run = runProcess(QStringLiteral("xdotool"),
                                          {QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
                                           QStringLiteral("^%1$").arg(title)},
                                          env, 5000);
        const QString id = run.out.section(QLatin1Char('\n'), 0, 0).trimmed();
        if (!id.isEmpty())
            return id;
        QThread::msleep(200);
    }
    return {};
}

// The program as a user meets it: a notice is answered with Enter.
class ReadOnlyInstall : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(prefix.ok()) << prefix.failure().toStdString();
        ASSERT_TRUE(home.isValid());
        ASSERT_FALSE(screen.display().isEmpty()) << "Xvfb did not start";
        env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("DISPLAY"), screen.display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.remove(QStringLiteral("XAUTHORITY"));
    }

    // The program from the prefix, made read-only: for root (whom permission
    // bits do not stop) by a read-only bind mount in a mount namespace of
    // its own, for anyone else by taking away the write permission.
    void startProgram(QProcess& program)
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString binary = prefix.path(QStringLiteral("bin/korvel-reporter"));
        if (::geteuid() == 0) {
            const QString script = QStringLiteral(
                "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 99\n"
                "touch \"$1/bin/probe\" 2>/dev/null && exit 98\n"
                "exec \"$2\"\n");
            program.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                                      script, QStringLiteral("sh"), prefix.path(), binary});
        } else {
            QFile::setPermissions(prefix.path(QStringLiteral("bin")),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther);
            program.start(binary, {});
        }
        program.waitForStarted();
    }

    void stop(QProcess& program)
    {
        program.terminate();
        if (!program.waitForFinished(10000))
            program.kill();
        program.waitForFinished();
    }

    QString dataDir() const { return home.filePath(QStringLiteral("data/korvel")); }

    // The alias as the engine keeps it.
    QString aliasPath() const
    {
        QSettings conf(home.filePath(QStringLiteral("config/korvel/engine.conf")), QSettings::IniFormat);
        for (const QString& key : conf.allKeys())
            if (key.startsWith(QLatin1String("korvel"), Qt::CaseInsensitive) && key.endsWith(QLatin1String("PATH")))
                return conf.value(key).toString();
        return {};
    }

    std::map<QString, QDateTime> files() const
    {
        std::map<QString, QDateTime> found;
        for (const QFileInfo& f : QDir(dataDir()).entryInfoList(QDir::Files | QDir::Hidden))
            found[f.fileName()] = f.lastModified();
        return found;
    }

    InstalledPrefix prefix;
    QTemporaryDir home;
    VirtualScreen screen;
    QProcessEnvironment env;
};

TEST_F(ReadOnlyInstall, FirstStartLaysOutThePerUserDirectoryAndTheSecondUsesIt)
{
    QProcess first;
    startProgram(first);
    const QString notice = findWindow(env, QStringLiteral("korvel-reporter"), 30);
    if (notice.isEmpty() && first.state() == QProcess::NotRunning && first.exitCode() == 99)
        GTEST_SKIP() << "cannot make the prefix read-only here (needs mount namespaces)";
    ASSERT_NE(first.exitCode(), 98) << "the prefix is still writable";
    ASSERT_FALSE(notice.isEmpty()) << "no \"BDE Alias Added\" notice";
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), notice}, env, 5000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, env, 5000);
    const QString window = findWindow(env, QStringLiteral("Korvel Reporter"), 30);
    EXPECT_FALSE(window.isEmpty()) << "the main window did not open";
    EXPECT_TRUE(findWindow(env, QStringLiteral("korvel-reporter"), 1).isEmpty()) << "an error box instead";
    stop(first);

    const auto laid = files();
    for (const char* table : {"rbFolder.db", "rbItem.DB", "rbTable.db", "rbField.db", "rbJoin.DB", "QSLLabels.DB",
                              "logSample.db"})
        EXPECT_EQ(laid.count(QString::fromLatin1(table)), 1u) << table;
    EXPECT_EQ(QDir(aliasPath()).canonicalPath(), QDir(dataDir()).canonicalPath()) << aliasPath().toStdString();
    EXPECT_TRUE(QDir(home.filePath(QStringLiteral("data"))).entryList({QStringLiteral(".korvel.new*")},
                                                                     QDir::AllEntries | QDir::Hidden).isEmpty());

    // A file of the user's own in the directory, and one table removed: the
    // second start must use the directory as it is, not lay it again.
    QFile note(QDir(dataDir()).filePath(QStringLiteral("note.txt")));
    ASSERT_TRUE(note.open(QIODevice::WriteOnly));
    note.close();
    ASSERT_TRUE(QFile::remove(QDir(dataDir()).filePath(QStringLiteral("logSample.db"))));
    ASSERT_TRUE(QFile::remove(QDir(dataDir()).filePath(QStringLiteral("logSample.MB"))));
    const auto before = files();

    QProcess second;
    startProgram(second);
    EXPECT_FALSE(findWindow(env, QStringLiteral("Korvel Reporter"), 30).isEmpty()) << "the main window did not open";
    EXPECT_TRUE(findWindow(env, QStringLiteral("korvel-reporter"), 1).isEmpty()) << "a notice or error box";
    stop(second);
    EXPECT_EQ(files(), before);
}

}  // namespace
