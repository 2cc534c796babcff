// The installed program started from its prefix: the first start lays out
// the per-user directory and points the alias at it, the second start uses
// that directory as it is; an alias left on a folder without the tables is
// reported in a box that can lay the folder out.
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

// Screenshots go where the other driven tests leave theirs.
QString outputFile(const QString& name)
{
    const QString dir = QStringLiteral(KORVEL_BUILD_DIR "/test-output/install");
    QDir().mkpath(dir);
    return dir + QLatin1Char('/') + name;
}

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
class InstalledProgram : public testing::Test {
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
    void startProgram(QProcess& program, bool readOnly = true)
    {
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        const QString binary = prefix.path(QStringLiteral("bin/korvel-reporter"));
        if (!readOnly) {
            program.start(binary, {});
        } else if (::geteuid() == 0) {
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

TEST_F(InstalledProgram, FirstStartLaysOutThePerUserDirectoryAndTheSecondUsesIt)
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

// Installed where the user can write, as into ~/.local: the tables still go
// to the per-user directory, never among the programs of the bin folder.
TEST_F(InstalledProgram, AWritablePrefixStillKeepsTheTablesInThePerUserDirectory)
{
    const QStringList programs = QDir(prefix.path(QStringLiteral("bin"))).entryList(QDir::Files);
    QProcess program;
    startProgram(program, false);
    const QString notice = findWindow(env, QStringLiteral("korvel-reporter"), 30);
    ASSERT_FALSE(notice.isEmpty()) << "no \"BDE Alias Added\" notice";
    runProcess(QStringLiteral("import"), {QStringLiteral("-window"), notice, outputFile(QStringLiteral("first-start-notice.png"))},
               env, 10000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), notice}, env, 5000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, env, 5000);
    EXPECT_FALSE(findWindow(env, QStringLiteral("Korvel Reporter"), 30).isEmpty()) << "the main window did not open";
    EXPECT_TRUE(findWindow(env, QStringLiteral("korvel-reporter"), 1).isEmpty()) << "an error box instead";
    stop(program);

    EXPECT_EQ(QDir(prefix.path(QStringLiteral("bin"))).entryList(QDir::Files), programs);
    EXPECT_EQ(files().count(QStringLiteral("rbItem.DB")), 1u);
    EXPECT_EQ(QDir(aliasPath()).canonicalPath(), QDir(dataDir()).canonicalPath()) << aliasPath().toStdString();
}

// What an earlier start left: the alias on the bin folder. The start reports
// it in a box instead of ending on a missing table; "Close" ends it with
// nothing written, Enter ("Lay Out Folder") lays the folder out and goes on.
TEST_F(InstalledProgram, AnAliasOnTheBinFolderIsReportedWithABoxThatLaysItOut)
{
    const QString bin = prefix.path(QStringLiteral("bin"));
    {
        QDir().mkpath(home.filePath(QStringLiteral("config/korvel")));
        QFile conf(home.filePath(QStringLiteral("config/korvel/engine.conf")));
        ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
        conf.write("[korvel]\nTYPE=STANDARD\nPATH=" + QFile::encodeName(bin) + "/\nDEFAULT DRIVER=PARADOX\n");
    }
    ASSERT_EQ(QDir(aliasPath()).canonicalPath(), QDir(bin).canonicalPath()) << "the alias as the engine keeps it";
    const QStringList programs = QDir(bin).entryList(QDir::Files);

    QProcess closed;
    startProgram(closed, false);
    const QString box = findWindow(env, QStringLiteral("korvel-reporter"), 30);
    ASSERT_FALSE(box.isEmpty()) << "no box about the alias";
    runProcess(QStringLiteral("import"), {QStringLiteral("-window"), box, outputFile(QStringLiteral("alias-box.png"))},
               env, 10000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), box}, env, 5000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Escape")}, env, 5000);
    ASSERT_TRUE(closed.waitForFinished(20000)) << "the program did not end after Close";
    EXPECT_EQ(closed.exitCode(), 1);
    EXPECT_EQ(QDir(bin).entryList(QDir::Files), programs) << "nothing laid out after Close";

    QProcess laid;
    startProgram(laid, false);
    const QString again = findWindow(env, QStringLiteral("korvel-reporter"), 30);
    ASSERT_FALSE(again.isEmpty());
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("windowfocus"), QStringLiteral("--sync"), again}, env, 5000);
    runProcess(QStringLiteral("xdotool"), {QStringLiteral("key"), QStringLiteral("Return")}, env, 5000);
    EXPECT_FALSE(findWindow(env, QStringLiteral("Korvel Reporter"), 30).isEmpty()) << "the main window did not open";
    EXPECT_TRUE(findWindow(env, QStringLiteral("korvel-reporter"), 1).isEmpty()) << "an error box instead";
    stop(laid);
    EXPECT_TRUE(QFile::exists(QDir(bin).filePath(QStringLiteral("rbItem.DB"))));
    EXPECT_EQ(QDir(aliasPath()).canonicalPath(), QDir(bin).canonicalPath()) << "the alias is never changed";
}

}  // namespace
