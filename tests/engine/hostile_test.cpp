// Tables and aliases that cannot be used as they are: the engine's message
// says what is wrong with which one, and nothing is read half.
#include "support.h"

#include "sql/scan.h"

#include <QDir>
#include <QFile>

#include <chrono>
#include <csignal>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using paradox::FieldType;

namespace {

class Hostile : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        query.setObjectName(QStringLiteral("wwQuery1"));
        query.SetDatabaseName(path(QString()));
    }
    QString openQuery(const QString& sql)
    {
        query.Close();
        query.SQL().clear();
        query.SQL() << sql;
        return errorOf([&] { query.Open(); });
    }
    std::vector<paradox::Record> calls(int n, const char* tag)
    {
        std::vector<paradox::Record> out;
        for (int i = 0; i < n; ++i)
            out.push_back({std::string(tag) + std::to_string(1000 + i)});
        return out;
    }
    engine::TwwQuery query;
};

}  // namespace

TEST_F(Hostile, LocalSqlNamesWhatIsWrongWithTheTable)
{
    // Our writer refuses such names; other programs wrote tables with them.
    makeTable(QStringLiteral("alike.db"), {{"Call", FieldType::Alpha, 10}, {"CALX", FieldType::Alpha, 10}});
    QFile alike(path(QStringLiteral("alike.db")));
    ASSERT_TRUE(alike.open(QIODevice::ReadWrite));
    QByteArray header = alike.read(0x800);
    // The closing NUL is part of the search, so only a whole name matches, and the explicit length
    // keeps it in the byte array. Not finding the name must stop the test here: replace would
    // change nothing and the table would stay a valid one.
    ASSERT_GT(header.indexOf(QByteArray("CALX\0", 5)), 0);
    // Both names have the same length, so nothing after them in the header moves.
    header.replace(QByteArray("CALX\0", 5), QByteArray("CALL\0", 5));
    ASSERT_TRUE(alike.seek(0));
    ASSERT_EQ(alike.write(header), header.size());
    alike.close();
    // Opening a pipe for reading normally waits until somebody opens it for writing, which never
    // happens here.
    ASSERT_EQ(::mkfifo(stdPath(QStringLiteral("pipe.db")).c_str(), 0644), 0);
    // At 16 records to a block, the 40 records fill two blocks and put 8 in a third.
    makeTable(QStringLiteral("cut.db"), {{"Call", FieldType::Alpha, 255}}, calls(40, "K"));   // 16 to a block
    QFile cut(path(QStringLiteral("cut.db")));
    ASSERT_TRUE(cut.open(QIODevice::ReadWrite));
    const QByteArray head = cut.read(4);
    // Bytes 2 and 3 of the file hold the header's size, low byte first, and the first block starts
    // right behind the header. The shift binds tighter than the bitwise or: bytes 00 08 give 0 | 8
    // << 8 = 2048.
    ASSERT_TRUE(cut.seek(quint8(head[2]) | quint8(head[3]) << 8));   // the first block's link: the chain ends there
    // A zero link makes the first block the last one. The header still counts 40 records while the
    // chain yields 16, the two numbers the message must give.
    ASSERT_EQ(cut.write(QByteArray(2, '\0')), 2);
    cut.close();

    const struct {
        const char* sql;
        QString message;
    } cases[] = {
        {"select * from alike.db",
         QStringLiteral("wwQuery1: Table %1 has two fields whose names differ only in letter case: \"Call\" and \"CALL\"")
             .arg(path(QStringLiteral("alike.db")))},
        {"select * from pipe.db",
         QStringLiteral("wwQuery1: %1: is a named pipe, not a regular file").arg(path(QStringLiteral("pipe.db")))},
        {"select * from cut.db order by Call",
         QStringLiteral("wwQuery1: Not a Paradox table or damaged: %1 (damaged: the table holds 40 records but its "
                        "block list reaches 16)")
             .arg(path(QStringLiteral("cut.db")))},
    };
    ::alarm(20);   // a named pipe must not block the open
    // Nothing handles SIGALRM here, so an open that hangs ends the whole test program after 20
    // seconds instead of waiting forever.
    for (const auto& c : cases)
        EXPECT_EQ(openQuery(QString::fromLatin1(c.sql)), c.message) << c.sql;
    ::alarm(0);
}

// Root reads every directory, so the query runs as an unprivileged user in a
// child process; the data directory is closed to everyone.
TEST_F(Hostile, UnreadableDirectoryIsPermissionDenied)
{
    makeTable(QStringLiteral("contacts.db"), {{"Call", FieldType::Alpha, 10}});
    // The parent directory stays passable for other users, so the refusal comes from the data
    // directory itself, which loses all its permissions next.
    ASSERT_EQ(::chmod(dir_->path().toLocal8Bit().constData(), 0711), 0);
    ASSERT_EQ(::chmod(path(QString()).toLocal8Bit().constData(), 0), 0);
    const QString expected = QStringLiteral("wwQuery1: Permission denied: %1").arg(path(QStringLiteral("contacts.db")));
    // The child leaves only through _exit. Returning would run the rest of the tests twice and
    // destroy the fixture's objects in both processes.
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // The group goes first, because a process that has given up root may no longer change it.
        // A run that is not root to begin with skips both calls.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            _exit(10);
        if (::geteuid() == 0)
            _exit(11);
        const QString message = openQuery(QStringLiteral("select * from contacts.db"));
        // A failed expectation in the child would not reach the parent's test result, so the
        // outcome travels as the exit code.
        _exit(message == expected ? 0 : 12);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ::chmod(path(QString()).toLocal8Bit().constData(), 0755);
    // The directory's mode is put back before this check can leave the test, so the temporary
    // files can still be removed.
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "10 no user switch, 11 still root, 12 another message than: "
                                      << expected.toStdString();
}

TEST_F(Hostile, ANulInAnAliasPathSaysThePathIsInvalid)
{
    const QString withNul = path(QString()) + QChar(u'\0') + QStringLiteral("x");
    EXPECT_EQ(errorOf([&] { engine::Session().AddStandardAlias(QStringLiteral("korvel"), withNul, QStringLiteral("PARADOX")); }),
              QStringLiteral("Invalid path of alias korvel: the path holds a NUL character"));
    EXPECT_FALSE(engine::Session().IsAlias(QStringLiteral("korvel")));

    // The same path in a configuration file written by hand.
    QDir().mkpath(QFileInfo(engine::Session().ConfigFileName()).path());
    QFile config(engine::Session().ConfigFileName());
    ASSERT_TRUE(config.open(QIODevice::WriteOnly));
    config.write("[korvel]\nTYPE=STANDARD\nPATH=" + withNul.toUtf8() + "\nDEFAULT DRIVER=PARADOX\n");
    config.close();
    makeTable(QStringLiteral("contacts.db"), {{"Call", FieldType::Alpha, 10}});
    engine::TTable table;
    table.setObjectName(QStringLiteral("Table1"));
    table.SetDatabaseName(QStringLiteral("korvel"));
    table.SetTableName(QStringLiteral("contacts.db"));
    EXPECT_EQ(errorOf([&] { table.Open(); }), QStringLiteral("Invalid path of alias korvel: the path holds a NUL character"));
}

// A sorted query reads its table once per sort chunk; a writer that empties
// and refills the table between two chunks makes it stop, not mix rows.
TEST_F(Hostile, SortedQueryStopsWhenTheTableChangesUnderIt)
{
    makeTable(QStringLiteral("log.db"), {{"Call", FieldType::Alpha, 10}}, calls(40, "OLD"));
    const std::size_t saved = engine::sql::sortChunkBytes;
    // With a limit of one byte each chunk holds a single record, so the rows behind the first need
    // further passes over the table.
    engine::sql::sortChunkBytes = 1;
    ASSERT_EQ(openQuery(QStringLiteral("select Call from log.db order by Call desc")), QString());
    // Descending order puts the highest number first. This row is read before the writer starts,
    // so it belongs to the old state.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("OLD1039"));
    {
        // The scope closes the writer before the query reads on. It puts back the same number of
        // equally long records, so the record count gives no hint of the change.
        paradox::Table writer = paradox::Table::open(stdPath(QStringLiteral("log.db")), paradox::OpenMode::ReadWrite);
        writer.empty();
        writer.appendAll(calls(40, "NEW"));
    }
    QStringList seen;
    const QString message = errorOf([&] {
        // The loop starts with Next because the first row was checked above. Rows collected before
        // the error stay in seen, which lets the test look for new rows handed out ahead of it.
        for (query.Next(); !query.Eof(); query.Next())
            seen.append(query.FieldByName(QStringLiteral("Call"))->AsString());
    });
    engine::sql::sortChunkBytes = saved;
    EXPECT_EQ(message, QStringLiteral("wwQuery1: Table changed while reading: %1").arg(path(QStringLiteral("log.db"))));
    EXPECT_TRUE(seen.filter(QStringLiteral("NEW")).isEmpty()) << seen.join(u' ').toStdString();
}

TEST_F(Hostile, OpenTableStopsWhenAnotherWriterChangesIt)
{
    makeTable(QStringLiteral("log.db"), {{"Call", FieldType::Alpha, 10}}, calls(5, "OLD"));
    engine::TTable table;
    table.setObjectName(QStringLiteral("Table1"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("log.db"));
    table.Open();
    {
        paradox::Table writer = paradox::Table::open(stdPath(QStringLiteral("log.db")), paradox::OpenMode::ReadWrite);
        writer.empty();
        writer.appendAll(calls(5, "NEW"));
    }
    QStringList seen;
    const QString message = errorOf([&] {
        for (table.Next(); !table.Eof(); table.Next())
            seen.append(table.FieldByName(QStringLiteral("Call"))->AsString());
    });
    EXPECT_EQ(message, QStringLiteral("Table changed while reading: %1").arg(path(QStringLiteral("log.db"))));
    EXPECT_TRUE(seen.filter(QStringLiteral("NEW")).isEmpty()) << seen.join(u' ').toStdString();
}

// Another process empties and refills the table again and again while sorted
// queries larger than the sort's chunk read it: every answer is one whole
// state of the table, or the error that says it changed; never a mix.
TEST_F(Hostile, SortedQueriesUnderAnotherProcessWritingGiveOneStateOrStop)
{
    constexpr int rows = 2000;
    // The generation number stands in every record, as in G3-0000 to G3-1999, so an answer mixed
    // from two states betrays itself by its prefixes.
    const auto generation = [](int g) {
        std::vector<paradox::Record> out;
        for (int i = 0; i < rows; ++i)
            out.push_back({QStringLiteral("G%1-%2").arg(g).arg(i, 4, 10, QChar(u'0')).toStdString()});
        return out;
    };
    // In memory where the system has it: the writer's flushes then cost
    // nothing, so the two processes meet often however busy the disk is.
    QTemporaryDir memory(QStringLiteral("/dev/shm/korvel-hostile-XXXXXX"));
    const QString directory = memory.isValid() ? memory.path() : path(QString());
    query.SetDatabaseName(directory);
    const QString table = QDir(directory).filePath(QStringLiteral("log.db"));
    const std::string file = table.toStdString();
    // Generation 0 is complete before the fork, so the first query finds a table however the two
    // processes are scheduled.
    paradox::Table::create(file, {{"Call", FieldType::Alpha, 40}}).appendAll(generation(0));
    const pid_t writer = fork();
    ASSERT_GE(writer, 0);
    // The child must not let an exception escape into the test framework, so failure becomes exit
    // code 1. The alarm ends a writer that hangs, and with it the parent's loop.
    if (writer == 0) {
        ::alarm(30);
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2500);
        try {
            for (int g = 1; std::chrono::steady_clock::now() < until; ++g) {
                paradox::Table t = paradox::Table::open(file, paradox::OpenMode::ReadWrite);
                // Between this call and the next the table holds no records, so a reader may
                // rightly get an empty answer.
                t.empty();
                t.appendAll(generation(g));
            }
        } catch (...) {
            _exit(1);
        }
        _exit(0);
    }
    const std::size_t saved = engine::sql::sortChunkBytes;
    // 2000 records of 40 bytes make 80000, and 80000 / 8192 is just under ten.
    engine::sql::sortChunkBytes = 8 * 1024;   // about ten passes over the table per query
    const QString changed = QStringLiteral("wwQuery1: Table changed while reading: %1").arg(table);
    int whole = 0, stopped = 0, status = 0;
    QStringList wrong;
    // With WNOHANG, waitpid gives 0 while the writer runs. Once it has ended, the call collects it
    // and fills status, which the last checks use.
    while (waitpid(writer, &status, WNOHANG) == 0 && wrong.isEmpty()) {
        QStringList calls;
        QString message = openQuery(QStringLiteral("select Call from log.db order by Call desc"));
        // The change can be noticed during the open or later while walking; both count as stopped.
        if (message.isEmpty())
            message = errorOf([&] {
                for (; !query.Eof(); query.Next())
                    calls.append(query.FieldByName(QStringLiteral("Call"))->AsString());
            });
        if (message == changed) {
            ++stopped;
            continue;
        }
        const QString first = calls.isEmpty() ? QString() : calls.first().section(u'-', 0, 0);
        // The dash closes the prefix: "G1-" does not match "G12-0001". A result is whole when it
        // is empty or when all 2000 rows share the first row's generation.
        const bool oneState = calls.isEmpty() || (calls.size() == rows && calls.filter(first + u'-').size() == rows);
        if (!message.isEmpty() || !oneState)
            wrong.append(message.isEmpty() ? QStringLiteral("%1 rows, first %2").arg(calls.size()).arg(calls.value(0)) : message);
        else
            ++whole;
    }
    engine::sql::sortChunkBytes = saved;
    // A wrong answer ends the loop with the writer possibly still at work, so it is killed and
    // collected here.
    if (!wrong.isEmpty()) {
        ::kill(writer, SIGKILL);
        waitpid(writer, &status, 0);
    }
    EXPECT_TRUE(wrong.isEmpty()) << wrong.join(u'\n').toStdString();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the writer failed";
    // Without one interrupted query the two processes never met, and the whole answers would prove
    // nothing.
    EXPECT_GT(stopped, 0) << "no query met the writer (" << whole << " whole answers)";
}

// A header whose size field was raised would have the blocks read at the
// wrong places (a blank row, as if all was well): the size is checked
// against the file, and the table and the query name what is wrong.
TEST_F(Hostile, HeaderSizeRaisedPastTheFileIsTruncation)
{
    makeTable(QStringLiteral("raised.db"), {{"Call", FieldType::Alpha, 10}}, calls(1, "K"));
    QFile file(path(QStringLiteral("raised.db")));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray head = file.read(4);
    const int size = quint8(head[2]) | quint8(head[3]) << 8;
    head[2] = char((size + 2048) & 0xFF);
    head[3] = char((size + 2048) >> 8);
    ASSERT_TRUE(file.seek(0));
    ASSERT_EQ(file.write(head), 4);
    file.close();

    const QString expected = QStringLiteral("Not a Paradox table or damaged: %1 (truncated: the header counts 1 blocks of")
                                 .arg(path(QStringLiteral("raised.db")));
    EXPECT_TRUE(openQuery(QStringLiteral("select * from raised.db")).contains(expected)) << openQuery(QStringLiteral("select * from raised.db")).toStdString();
    engine::TTable table;
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("raised.db"));
    const QString message = errorOf([&] { table.Open(); });
    EXPECT_TRUE(message.startsWith(expected)) << message.toStdString();
}

// Memos of megabytes, one after another, plain ASCII and not: each reads
// back whole through a table and through SQL (large values are handed over
// without their buffer being kept for the next).
TEST_F(Hostile, LargeMemosReadBackWhole)
{
    const std::string ascii(2u << 20, 'a');
    std::string accented(3u << 19, 'e');
    for (std::size_t i = 0; i < accented.size(); i += 1000)
        accented[i] = "\xc3\xa9"[0], accented[i + 1] = "\xc3\xa9"[1];   // é in UTF-8
    makeTable(QStringLiteral("memos.db"), {{"N", FieldType::Long, 0}, {"Notes", FieldType::Memo, 11}},
              {{std::int64_t(1), ascii}, {std::int64_t(2), accented}, {std::int64_t(3), std::string("short")},
               {std::int64_t(4), ascii + "b"}});
    const QStringList expected = {QString::fromStdString(ascii), QString::fromStdString(accented), QStringLiteral("short"),
                                  QString::fromStdString(ascii + "b")};
    engine::TTable table;
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("memos.db"));
    table.Open();
    QStringList read;
    for (; !table.Eof(); table.Next())
        read.append(table.FieldByName(QStringLiteral("Notes"))->AsString());
    EXPECT_TRUE(read == expected);
    ASSERT_EQ(openQuery(QStringLiteral("select length(Notes) len, substr(Notes, -2) e from memos.db order by N")), QString());
    QStringList lengths;
    for (; !query.Eof(); query.Next())
        lengths.append(query.FieldByName(QStringLiteral("len"))->AsString() + u' ' + query.FieldByName(QStringLiteral("e"))->AsString());
    EXPECT_EQ(lengths, (QStringList{QStringLiteral("2097152 aa"), QStringLiteral("1571291 ee"), QStringLiteral("5 rt"),
                                    QStringLiteral("2097153 ab")}));
}
