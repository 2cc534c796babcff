// The table copy killed at any point: lb.DB is never missing, and after the
// recovery step of the next copy the family is the old one or the new one,
// whole, with no temporary left behind.
#include "familycopy.h"
#include "support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <random>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

using paradox::FieldType;

namespace {

using Files = QMap<QString, QByteArray>;

int killAtStep = 0;

void killAtChosenStep(int step)
{
    if (step == killAtStep)
        ::raise(SIGKILL);
}

class CopyKill : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addKorvelAlias();
        ASSERT_TRUE(QDir(dir_->path()).mkpath(QStringLiteral("prog")));
        prog = QDir(dir_->path()).filePath(QStringLiteral("prog"));
        // Two logs of different shapes; alpha has one member more (.VAL), so
        // a swap from alpha to bravo also has a member to remove.
        std::vector<paradox::Record> a, b;
        for (int i = 0; i < 200; ++i)
            a.push_back({std::string("A") + std::to_string(i), std::string(300 + i, 'a')});
        for (int i = 0; i < 150; ++i)
            b.push_back({std::string("B") + std::to_string(i), std::string(900, 'b'), std::int64_t(i)});
        makeTable(QStringLiteral("alpha.db"), {{"Call", FieldType::Alpha, 15}, {"Notes", FieldType::Memo, 11}}, a);
        makeTable(QStringLiteral("bravo.db"),
                  {{"Call", FieldType::Alpha, 12}, {"Notes", FieldType::Memo, 20}, {"N", FieldType::Long, 0}}, b);
        QFile val(path(QStringLiteral("alpha.VAL")));
        ASSERT_TRUE(val.open(QIODevice::WriteOnly));
        val.write(QByteArray(700, 'v'));
        val.close();
        alpha = familyOf(QStringLiteral("alpha"));
        bravo = familyOf(QStringLiteral("bravo"));
        ASSERT_EQ(alpha.size(), 3);
        ASSERT_EQ(bravo.size(), 2);
        table.SetDatabaseName(QStringLiteral("korvel"));
        table.SetTableName(QStringLiteral("alpha.db"));
    }

    // The source's family as it must appear under the name lb.
    Files familyOf(const QString& base) const
    {
        Files files;
        for (const QString& name : QDir(path(QString())).entryList(QDir::Files)) {
            if (!name.startsWith(base + u'.'))
                continue;
            QFile f(path(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files.insert(QStringLiteral("lb") + name.mid(base.size()).replace(QLatin1String(".db"), QLatin1String(".DB")),
                         f.readAll());
        }
        return files;
    }

    // Every entry of the destination directory, a directory as "<dir>".
    Files inProg() const
    {
        Files files;
        const auto filter = QDir::Files | QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System;
        for (const QFileInfo& info : QDir(prog).entryInfoList(filter)) {
            QFile f(info.filePath());
            files.insert(info.fileName(), info.isDir() || !f.open(QIODevice::ReadOnly) ? QByteArray("<dir>") : f.readAll());
        }
        return files;
    }

    void copy(const char* source) const
    {
        engine::copyTable(table.DBHandle(), true, QString::fromLatin1(source), QString(),
                          QDir(prog).filePath(QStringLiteral("lb.DB")));
    }

    // Runs one copy in a child that is killed at step `step` (0: never);
    // answers whether it was killed.
    bool copyInChild(const char* source, int step) const
    {
        const pid_t pid = fork();
        if (pid == 0) {
            killAtStep = step;
            engine::setCopyStepHook(&killAtChosenStep);
            try {
                copy(source);
            } catch (...) {
                _exit(2);
            }
            _exit(0);
        }
        int status = 0;
        waitpid(pid, &status, 0);
        EXPECT_TRUE(WIFSIGNALED(status) || (WIFEXITED(status) && WEXITSTATUS(status) == 0)) << status;
        return WIFSIGNALED(status);
    }

    // The checks after a kill; answers whether the new family was in place.
    bool expectOldOrNew(const Files& old, const Files& fresh, const std::string& where) const
    {
        EXPECT_TRUE(inProg().contains(QStringLiteral("lb.DB"))) << where << ": lb.DB missing after the kill";
        engine::recoverInterruptedCopies(prog);
        const Files now = inProg();
        QString detail;
        for (auto it = now.cbegin(); it != now.cend(); ++it)
            detail += it.key() + (old.value(it.key()) == it.value() ? "=old " : fresh.value(it.key()) == it.value() ? "=new " : "=neither ") + QString::number(it.value().size()) + u' ';
        EXPECT_TRUE(now == old || now == fresh) << where << ": " << detail.toStdString();
        return now == fresh && now != old;
    }

    QString prog;
    Files alpha, bravo;
    engine::TTable table;
};

TEST_F(CopyKill, EveryStepOfTheCopyLeavesTheOldOrTheNewFamily)
{
    engine::initEngine();
    for (const bool exchange : {true, false}) {
        SCOPED_TRACE(exchange ? "with RENAME_EXCHANGE" : "with plain renames");
        engine::setRenameExchangeDisabled(!exchange);
        copy("alpha.db");
        const struct {
            const char* source;
            const Files* old;
            const Files* fresh;
        } turns[] = {{"bravo.db", &alpha, &bravo}, {"alpha.db", &bravo, &alpha}};
        for (const auto& turn : turns) {
            int landedNew = 0, step = 1;
            for (; copyInChild(turn.source, step); ++step)
                landedNew += expectOldOrNew(*turn.old, *turn.fresh, "step " + std::to_string(step));
            // Every step up to the last was hit, and kills after the commit
            // point still ended in the new family.
            EXPECT_GE(step, 9);
            EXPECT_GE(landedNew, 3);
            EXPECT_EQ(inProg(), *turn.fresh);
        }
    }
    engine::setRenameExchangeDisabled(false);
}

TEST_F(CopyKill, CopiesKilledAtRandomMomentsNeverLoseTheTable)
{
    engine::initEngine();
    copy("alpha.db");
    std::mt19937 random(20261218);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    int midCopy = 0;
    for (int round = 1; round <= 150; ++round) {
        const Files before = inProg();
        const bool toBravo = before == alpha;
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        if (pid == 0) {
            ::close(fds[0]);
            // Copies back and forth until killed, reporting each one done.
            for (bool b = toBravo;; b = !b) {
                try {
                    copy(b ? "bravo.db" : "alpha.db");
                } catch (...) {
                    _exit(2);
                }
                if (::write(fds[1], "x", 1) != 1)
                    _exit(3);
            }
        }
        ::close(fds[1]);
        usleep(useconds_t(delayUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "round " << round << ": the copier stopped by itself";
        std::size_t done = 0;
        char buf[256];
        for (ssize_t n; (n = ::read(fds[0], buf, sizeof buf)) > 0;)
            done += std::size_t(n);
        ::close(fds[0]);

        const Files atKill = inProg();
        midCopy += atKill != alpha && atKill != bravo;
        // After `done` copies the family is the last one completed; the copy
        // in flight may have landed too.
        const bool nextIsBravo = done % 2 == 0 ? toBravo : !toBravo;
        const Files& next = nextIsBravo ? bravo : alpha;
        const Files& last = done == 0 ? before : (nextIsBravo ? alpha : bravo);
        expectOldOrNew(last, next, "round " + std::to_string(round));
    }
    std::cout << "kills that found a copy under way: " << midCopy << "\n";
    EXPECT_GE(midCopy, 20);
}

// A reader that comes after a kill finishes the interrupted copy first: it
// reads the old rows or the new ones, never a table with another's memos.
TEST_F(CopyKill, ReadersAfterAKillSeeTheOldOrTheNewRows)
{
    engine::initEngine();
    const auto rowsOf = [](engine::TDataSet& data) {
        QStringList rows;
        for (data.First(); !data.Eof(); data.Next())
            rows.append(data.FieldByName(QStringLiteral("Call"))->AsString() + u' ' +
                        data.FieldByName(QStringLiteral("Notes"))->AsString());
        return rows;
    };
    engine::TTable source;
    source.SetDatabaseName(path(QString()));
    QStringList alphaRows, bravoRows;
    for (const auto& [name, rows] : {std::pair{"alpha.db", &alphaRows}, std::pair{"bravo.db", &bravoRows}}) {
        source.Close();
        source.SetTableName(QString::fromLatin1(name));
        source.Open();
        *rows = rowsOf(source);
    }
    copy("alpha.db");
    int step = 1;
    for (; step < 40; ++step) {
        SCOPED_TRACE("step " + std::to_string(step));
        const bool killed = copyInChild(step % 2 ? "bravo.db" : "alpha.db", step);
        engine::TTable lb;
        lb.SetDatabaseName(prog);
        lb.SetTableName(QStringLiteral("lb.DB"));
        engine::TQuery query;
        query.SetDatabaseName(prog);
        query.SQL() << QStringLiteral("select Call, Notes from lb.db");
        for (engine::TDataSet* reader : {static_cast<engine::TDataSet*>(&lb), static_cast<engine::TDataSet*>(&query)}) {
            QStringList rows;
            EXPECT_EQ(errorOf([&] {
                          reader->Open();
                          rows = rowsOf(*reader);
                      }),
                      QString());
            EXPECT_TRUE(rows == alphaRows || rows == bravoRows) << rows.size() << " rows";
            reader->Close();
        }
        if (!killed)
            break;
    }
    EXPECT_GE(step, 9);
}

// A directory where the table goes is refused, and nothing is left behind.
TEST_F(CopyKill, DirectoryInTheTablesPlaceIsRefused)
{
    engine::initEngine();
    ASSERT_TRUE(QDir(prog).mkpath(QStringLiteral("lb.DB/inside")));
    EXPECT_EQ(errorOf([&] { copy("alpha.db"); }),
              QStringLiteral("Cannot copy the table: %1 is not a file").arg(QDir(prog).filePath(QStringLiteral("lb.DB"))));
    EXPECT_EQ(inProg().keys(), QStringList{QStringLiteral("lb.DB")});
    EXPECT_TRUE(QFileInfo(QDir(prog).filePath(QStringLiteral("lb.DB/inside"))).isDir());
}

TEST_F(CopyKill, TemporariesOfEarlierCopiesAreRemoved)
{
    engine::initEngine();
    copy("alpha.db");
    for (const char* stale : {".lb.DB.4242-0badcafe.tmp", ".lb.MB.old.17-00c0ffee.tmp"}) {
        QFile f(QDir(prog).filePath(QString::fromLatin1(stale)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("stale");
    }
    ASSERT_TRUE(QDir(prog).mkpath(QStringLiteral(".korvel-copy-abc123")));   // staged, never committed
    QFile staged(QDir(prog).filePath(QStringLiteral(".korvel-copy-abc123/lb.DB")));
    ASSERT_TRUE(staged.open(QIODevice::WriteOnly));
    staged.write("half a table");
    staged.close();
    copy("bravo.db");
    EXPECT_EQ(inProg(), bravo);
}

}  // namespace
