// Where the program keeps its tables: its own directory when it can write
// there, else the per-user directory, laid out once and then left alone.
#include "datapath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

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

TEST(ProgramDataDirectory, AWritableProgramDirectoryIsKept)
{
    QTemporaryDir program, home;
    const QString perUser = home.filePath(QStringLiteral("korvel"));
    EXPECT_EQ(ProgramDataDirectory(program.path(), perUser), program.path() + QLatin1Char('/'));
    EXPECT_EQ(ProgramDataDirectory(program.path() + QLatin1Char('/'), perUser), program.path() + QLatin1Char('/'));
    EXPECT_FALSE(QFile::exists(perUser));
    EXPECT_TRUE(QDir(program.path()).isEmpty());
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
