// Where the program keeps its tables: its own directory when it can write
// there, else the per-user directory, laid out once and then left alone.
#include "datadir.h"
#include "datapath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace app;

namespace {

const char* const kTables[] = {"rbFolder.db", "rbItem.DB", "rbTable.db", "rbField.db",
                               "rbJoin.DB",   "QSLLabels.DB", "logSample.db"};

void expectPerUserDirectoryUse(const QString& readOnlyProgramDir)
{
    QTemporaryDir home;
    const QString perUser = home.filePath(QStringLiteral("data/korvel"));
    EXPECT_EQ(ProgramDataDirectory(readOnlyProgramDir, perUser), perUser + QLatin1Char('/'));
    for (const char* table : kTables)
        EXPECT_TRUE(QFile::exists(QDir(perUser).filePath(QString::fromLatin1(table)))) << table;
    EXPECT_EQ(QDir(home.filePath(QStringLiteral("data"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("korvel")})
        << "the directory was laid out beside its place and renamed in";
    EXPECT_TRUE(QDir(readOnlyProgramDir).isEmpty()) << "nothing written to the program directory";

    // What the user changed stays as it is: nothing is laid again.
    ASSERT_TRUE(QFile::remove(QDir(perUser).filePath(QStringLiteral("rbJoin.DB"))));
    EXPECT_EQ(ProgramDataDirectory(readOnlyProgramDir, perUser), perUser + QLatin1Char('/'));
    EXPECT_FALSE(QFile::exists(QDir(perUser).filePath(QStringLiteral("rbJoin.DB"))));
}

// A program directory is kept only when it holds the program's tables; a
// folder of programs such as ~/.local/bin is never strewn with them.
TEST(ProgramDataDirectory, AWritableProgramDirectoryIsKeptOnlyWhenItHoldsTheTables)
{
    struct Case {
        const char* what;
        QStringList files;   // in the program directory before the start
        bool kept;
    };
    const Case cases[] = {
        {"a development build or portable copy", {}, true},
        {"a copy holding one table in another letter case", {QStringLiteral("RBITEM.db")}, true},
        {"an empty folder", {}, false},
        {"a bin folder", {QStringLiteral("korvel-reporter"), QStringLiteral("loggen")}, false},
        {"a folder with a log but no repository", {QStringLiteral("log2024.db"), QStringLiteral("QSLLabels.DB")},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir program, home;
        const QString perUser = home.filePath(QStringLiteral("korvel"));
        if (c.kept && c.files.isEmpty())
            korvelsetup::SetUpDataDirectory(program.path(), false);
        for (const QString& name : c.files) {
            QFile file(QDir(program.path()).filePath(name));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        const QStringList before = QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
        const QString expected = (c.kept ? program.path() : perUser) + QLatin1Char('/');
        EXPECT_EQ(ProgramDataDirectory(program.path(), perUser), expected);
        EXPECT_EQ(ProgramDataDirectory(program.path() + QLatin1Char('/'), perUser), expected);
        EXPECT_EQ(QFile::exists(perUser), !c.kept);
        if (!c.kept) {
            EXPECT_TRUE(HoldsProgramTables(perUser));
        }
        EXPECT_EQ(QDir(program.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before)
            << "nothing written to the program directory";
    }
}

// Laying out a directory the alias points at: a new one whole; one that
// exists gets the tables it lacks and keeps what it has.
TEST(LayOutDataDirectory, CreatesWhatIsMissingAndKeepsTheRest)
{
    QTemporaryDir base;
    const QString fresh = base.filePath(QStringLiteral("a/b/korvel"));
    LayOutDataDirectory(fresh);
    for (const char* table : kTables)
        EXPECT_TRUE(QFile::exists(QDir(fresh).filePath(QString::fromLatin1(table)))) << table;

    const QString existing = base.filePath(QStringLiteral("bin"));
    ASSERT_TRUE(QDir().mkpath(existing));
    QFile program(QDir(existing).filePath(QStringLiteral("korvel-reporter")));
    ASSERT_TRUE(program.open(QIODevice::WriteOnly));
    program.write("#!");
    program.close();
    EXPECT_FALSE(HoldsProgramTables(existing));
    LayOutDataDirectory(existing);
    EXPECT_TRUE(HoldsProgramTables(existing));
    EXPECT_EQ(program.size(), 2) << "what was there stays";
}

// Root writes wherever permission bits say no, so for root the program
// directory is made read-only by a read-only bind mount, in a mount
// namespace of its own, and this test runs again inside it.
TEST(ProgramDataDirectory, AReadOnlyProgramDirectoryGivesWayToThePerUserDirectory)
{
    const QString inside = qEnvironmentVariable("KORVEL_TEST_READ_ONLY_DIR");
    if (!inside.isEmpty()) {
        ASSERT_NE(::access(QFile::encodeName(inside).constData(), W_OK), 0) << "still writable";
        expectPerUserDirectoryUse(inside);
        return;
    }
    QTemporaryDir program;
    if (::geteuid() != 0) {
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::ExeOwner);
        expectPerUserDirectoryUse(program.path());
        QFile::setPermissions(program.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        return;
    }
    const QString script = QStringLiteral(
        "mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\" || exit 99\n"
        "KORVEL_TEST_READ_ONLY_DIR=\"$1\" exec \"$2\" "
        "--gtest_filter=ProgramDataDirectory.AReadOnlyProgramDirectoryGivesWayToThePerUserDirectory\n");
    QProcess again;
    again.setProcessChannelMode(QProcess::MergedChannels);
    again.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"), script,
                                            QStringLiteral("sh"), program.path(),
                                            QCoreApplication::applicationFilePath()});
    ASSERT_TRUE(again.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(again.readAll());
    if (again.exitCode() == 99 || output.startsWith(QLatin1String("unshare:")))
        GTEST_SKIP() << "cannot make a read-only directory here (needs mount namespaces): " << output.toStdString();
    EXPECT_EQ(again.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(QLatin1String("[  PASSED  ] 1 test"))) << output.toStdString();
}

}  // namespace
