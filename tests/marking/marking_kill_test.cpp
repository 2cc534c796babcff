// A marking killed at every step of its write and at random moments: the next
// opener of the log finds it wholly as before or wholly marked, and the undo
// record agrees with what the log holds.
#include "markfixture.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <functional>
#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace marktest;

namespace {

const QDate kToday(2027, 1, 2);

int killAtStep = 0;
void killAtChosenStep(int step)
{
    if (step == killAtStep)
        ::raise(SIGKILL);
}

// Every file under `dir` by its relative path.
QMap<QString, QByteArray> filesUnder(const QString& dir)
{
    QMap<QString, QByteArray> out;
    for (QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        out.insert(QDir(dir).relativeFilePath(file), readBytes(file));
    }
    return out;
}

void putFilesUnder(const QString& dir, const QMap<QString, QByteArray>& files)
{
    QDir(dir).removeRecursively();
    for (auto it = files.begin(); it != files.end(); ++it) {
        const QString file = QDir(dir).filePath(it.key());
        QDir().mkpath(QFileInfo(file).absolutePath());
        writeBytes(file, it.value());
    }
}

class MarkingKilled : public MarkingTest {
protected:
    void SetUp() override
    {
        MarkingTest::SetUp();
        makeLog(400);
        for (const marking::TQsoIdentity& q : identities())
            if (q.RecNo % 3 == 0)
                printed.append(q);
        before = logFiles();
        // The marked log, from an uninterrupted run on a copy.
        QTemporaryDir other;
        const QString copy = QDir(other.path()).filePath(QStringLiteral("LOG.DB"));
        ASSERT_TRUE(QFile::copy(logPath(), copy));
        ASSERT_TRUE(QFile::copy(QDir(logDir()).filePath(QStringLiteral("LOG.MB")), QDir(other.path()).filePath(QStringLiteral("LOG.MB"))));
        ASSERT_TRUE(QDir(other.path()).mkpath(QStringLiteral("data")));
        markedCount = marking::MarkQslSent(copy, printed, kToday, QDir(other.path()).filePath(QStringLiteral("data"))).Marked;
        ASSERT_GT(markedCount, 50);
        after = readBytes(copy);
    }

    void restoreLog()
    {
        QDir(logDir()).removeRecursively();
        QDir().mkpath(logDir());
        for (auto it = before.begin(); it != before.end(); ++it)
            writeBytes(QDir(logDir()).filePath(it.key()), it.value());
        QDir(dataDir()).removeRecursively();
        QDir().mkpath(dataDir());
    }

    bool markKilled(int step, int delayUs = 0)
    {
        return killed([this] { marking::MarkQslSent(logPath(), printed, kToday, dataDir()); }, step, delayUs);
    }

    // Runs `work` in a child, killed at journal step `step` (0: by the
    // parent after `delayUs`); true when it finished before that.
    bool killed(const std::function<void()>& work, int step, int delayUs = 0)
    {
        const pid_t pid = fork();
        if (pid == 0) {
            killAtStep = step;
            paradox::setJournalStepHook(step ? killAtChosenStep : nullptr);
            try {
                work();
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        if (!step) {
            usleep(useconds_t(delayUs));
            kill(pid, SIGKILL);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (WIFEXITED(status)) {
            EXPECT_EQ(WEXITSTATUS(status), 0);
            return true;
        }
        return false;
    }

    // Opens the log as any reader does and checks it is whole: before or
    // after, its memo file untouched, no journal left. True when marked.
    bool checkWhole(const std::string& when)
    {
        SCOPED_TRACE(when);
        paradox::Table::open(QFile::encodeName(logPath()).toStdString());
        const QMap<QString, QByteArray> now = logFiles();
        EXPECT_EQ(now.keys(), before.keys()) << "a journal or another file is left";
        EXPECT_EQ(now.value(QStringLiteral("LOG.MB")), before.value(QStringLiteral("LOG.MB")));
        const QByteArray db = now.value(QStringLiteral("LOG.DB"));
        const bool marked = db == after;
        EXPECT_TRUE(marked || db == before.value(QStringLiteral("LOG.DB"))) << "the log is neither as before nor marked";
        // Whatever the record of the marking says can be undone is right.
        if (marked) {
            EXPECT_TRUE(marking::CanUndoLastMarking(dataDir()));
        }
        return marked;
    }

    QList<marking::TQsoIdentity> printed;
    QMap<QString, QByteArray> before;
    QByteArray after;
    qint64 markedCount = 0;
};

TEST_F(MarkingKilled, AtEveryStepTheLogIsWhollyBeforeOrAfter)
{
    int kills = 0, unmarked = 0, marked = 0;
    for (int step = 1;; ++step) {
        restoreLog();
        if (markKilled(step))
            break;
        ++kills;
        const bool landed = checkWhole("killed at step " + std::to_string(step));
        (landed ? marked : unmarked)++;
        if (!marking::CanUndoLastMarking(dataDir()))
            continue;
        // Undo after a kill: puts back a marking that landed, touches nothing
        // of one that did not.
        const marking::TUndoOutcome undo = marking::UndoLastMarking(dataDir());
        EXPECT_EQ(undo.Restored, landed ? markedCount : 0);
    }
    EXPECT_GE(kills, 8);
    EXPECT_GE(unmarked, 1);
    EXPECT_GE(marked, 1) << "no kill came after the commit";
    EXPECT_EQ(readBytes(logPath()), after);
}

TEST_F(MarkingKilled, AtRandomMomentsTheLogIsWhollyBeforeOrAfter)
{
    restoreLog();
    QElapsedTimer timer;
    timer.start();
    marking::MarkQslSent(logPath(), printed, kToday, dataDir());
    const int took = int(std::max<qint64>(timer.nsecsElapsed() / 1000, 1000));
    std::mt19937 random(22);
    std::uniform_int_distribution<int> delay(0, took * 3 / 2);
    for (int round = 0; round < 40; ++round) {
        restoreLog();
        markKilled(0, delay(random));
        checkWhole("round " + std::to_string(round));
    }
}

TEST_F(MarkingKilled, UndoKilledAtEveryStepLeavesTheLogMarkedOrWhollyUndone)
{
    restoreLog();
    ASSERT_EQ(marking::MarkQslSent(logPath(), printed, kToday, dataDir()).Marked, markedCount);
    ASSERT_EQ(readBytes(logPath()), after);
    const QMap<QString, QByteArray> data = filesUnder(dataDir());
    ASSERT_EQ(marking::UndoLastMarking(dataDir()).Restored, markedCount);
    const QByteArray undone = readBytes(logPath());
    // Undone is the log as it was, but for the change count.
    EXPECT_EQ(outsideChangedRecords(before.value(QStringLiteral("LOG.DB")), undone, {}), "");

    int kills = 0, stillMarked = 0, wasUndone = 0;
    for (int step = 1;; ++step) {
        writeBytes(logPath(), after);
        putFilesUnder(dataDir(), data);
        if (killed([this] { marking::UndoLastMarking(dataDir()); }, step))
            break;
        ++kills;
        paradox::Table::open(QFile::encodeName(logPath()).toStdString());
        const QByteArray now = readBytes(logPath());
        EXPECT_TRUE(now == after || now == undone) << "step " << step << ": neither marked nor undone";
        EXPECT_FALSE(QFile::exists(logPath() + QStringLiteral("-journal")));
        (now == after ? stillMarked : wasUndone)++;
        // The undo can be run again and finishes the job.
        ASSERT_TRUE(marking::CanUndoLastMarking(dataDir())) << "step " << step;
        EXPECT_EQ(marking::UndoLastMarking(dataDir()).Restored, now == after ? markedCount : 0);
        EXPECT_EQ(outsideChangedRecords(before.value(QStringLiteral("LOG.DB")), readBytes(logPath()), {}), "");
    }
    EXPECT_GE(kills, 8);
    EXPECT_GE(stillMarked, 1);
    EXPECT_GE(wasUndone, 1);
}

}  // namespace
