// korvel-setup: the tables it lays, the sample log, and what it never replaces.
#include "datadir.h"
#include "samplelog.h"

#include "labels/records.h"
#include "reporting/labelreport.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <random>
#include <set>

namespace {

// The ready label reports a new repository holds.
std::uint64_t readyReports()
{
    // Counted from the lists themselves, so adding a ready report needs no change to the expected
    // numbers here.
    return std::uint64_t(reporting::ReadyLabelReports().size() + reporting::BureauLabelReports().size());
}


paradox::Table openTable(const QString& dir, const char* name)
{
    return paradox::Table::open(QDir(dir).filePath(QString::fromLatin1(name)).toStdString());
}

// The field must exist: the index is cast to an unsigned type unchecked, so a negative one would
// read far outside the list. Callers assert the index first.
paradox::FieldType typeOf(const paradox::Table& table, const char* field)
{
    return table.fields()[std::size_t(table.fieldIndex(field))].type;
}

TEST(DataDirectory, LaysEveryTableWithItsFields)
{
    QTemporaryDir dir;
    // Called directly, without force. The order of Created is compared too, with the sample log
    // last.
    const korvelsetup::TSetUpResult result = korvelsetup::SetUpDataDirectory(dir.path(), false);
    EXPECT_EQ(result.Created, (QStringList{"rbFolder.db", "rbItem.DB", "rbTable.db", "rbField.db",
                                           "rbJoin.DB", "QSLLabels.DB", "QSLLabelInfo.DB", "logSample.db"}));
    EXPECT_TRUE(result.Kept.isEmpty());

    using paradox::FieldType;
    // A selection of columns whose types are pinned, not the full layout of each table.
    struct Column {
        const char* table;
        const char* field;
        FieldType type;
    };
    const Column columns[] = {
        {"rbFolder.db", "FolderId", FieldType::AutoInc}, {"rbFolder.db", "Name", FieldType::Alpha},
        {"rbFolder.db", "ParentId", FieldType::Long},    {"rbItem.DB", "ItemId", FieldType::AutoInc},
        {"rbItem.DB", "FolderId", FieldType::Long},      {"rbItem.DB", "ItemType", FieldType::Long},
        {"rbItem.DB", "Modified", FieldType::Timestamp}, {"rbItem.DB", "Size", FieldType::Long},
        {"rbItem.DB", "Template", FieldType::Memo},      {"rbItem.DB", "Deleted", FieldType::Timestamp},
        {"rbTable.db", "TableAlias", FieldType::Alpha},  {"rbField.db", "Selectable", FieldType::Alpha},
        {"rbField.db", "DataType", FieldType::Alpha},    {"rbJoin.DB", "Operators", FieldType::Alpha},
    };
    for (const Column& c : columns) {
        const paradox::Table table = openTable(dir.path(), c.table);
        ASSERT_GE(table.fieldIndex(c.field), 0) << c.table << " " << c.field;
        EXPECT_EQ(typeOf(table, c.field), c.type) << c.table << " " << c.field;
        // The library call leaves the folder and item tables empty. The ready label reports appear
        // only after the korvel-setup program has run, which is why expectOnlyWholeTables expects
        // rows in both.
        EXPECT_EQ(table.info().recordCount, 0u) << c.table;
    }

    // The label table and its companion, each with its record's fields.
    for (const auto& [name, record] : {std::pair{"QSLLabels.DB", &labels::LabelRecord()}, std::pair{"QSLLabelInfo.DB", &labels::LabelInfoRecord()}}) {
        const paradox::Table labels = openTable(dir.path(), name);
        // Fields must match the record in number and in order. The assertion also keeps the loop
        // below from indexing past the table's fields.
        ASSERT_EQ(labels.fields().size(), std::size_t(record->size())) << name;
        for (qsizetype i = 0; i < record->size(); ++i)
            EXPECT_EQ(QString::fromStdString(labels.fields()[std::size_t(i)].name), (*record)[i].Name) << name;
        EXPECT_EQ(labels.info().recordCount, 0u) << name;
    }
}

TEST(DataDirectory, SampleLogIsARealisticKorvelLog)
{
    QTemporaryDir dir;
    korvelsetup::SetUpDataDirectory(dir.path(), false);
    paradox::Table log = openTable(dir.path(), "logSample.db");
    ASSERT_EQ(log.fields().size(), std::size_t(labels::QsoRecord().size()));
    const int call = log.fieldIndex("Call");
    const int sent = log.fieldIndex("QSent");
    const int route = log.fieldIndex("Route");
    const int notes = log.fieldIndex("Notes");

    int qsos = 0, sentCount = 0, routes = 0, withNotes = 0;
    std::map<std::string, int> unsentByCall;
    std::set<std::string> calls;
    // The cursor starts before the first record, so next() has to be called before any value is
    // read; it returns false at the end.
    for (auto cursor = log.cursor(); cursor.next();) {
        ++qsos;
        const std::string c = std::get<std::string>(cursor.value(call));
        calls.insert(c);
        // std::get throws if the value is not a bool, so a record whose QSent holds anything else
        // ends the test here.
        if (std::get<bool>(cursor.value(sent)))
            ++sentCount;
        else
            ++unsentByCall[c];
        if (!paradox::isBlank(cursor.value(route)))
            ++routes;
        if (!paradox::isBlank(cursor.value(notes)))
            ++withNotes;
    }
    EXPECT_GE(qsos, 200);
    EXPECT_LE(qsos, 600);
    EXPECT_GT(sentCount, 0);
    EXPECT_LT(sentCount, qsos);
    // At least three callsigns need five or more unsent QSOs each; one with exactly four does not
    // count.
    EXPECT_GE(std::count_if(unsentByCall.begin(), unsentByCall.end(), [](auto& e) { return e.second > 4; }), 3);
    EXPECT_GT(routes, 0);
    EXPECT_GT(withNotes, 0);
    // Thirteen characters is one more than the label table's Call field holds, so the sample
    // contains a callsign that has to be cut.
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](auto& c) { return c.size() == 13; }));
    // Upper-casing merges spellings that differ only in case: "DL1ABC" and "dl1abc" are two
    // entries in calls but one in folded. A smaller folded set therefore proves that such a pair
    // exists.
    std::set<std::string> folded;
    for (const std::string& c : calls)
        folded.insert(QString::fromStdString(c).toUpper().toStdString());
    EXPECT_LT(folded.size(), calls.size()) << "callsigns differing only in letter case";
}

TEST(DataDirectory, NeverReplacesATableUnlessForced)
{
    QTemporaryDir dir;
    korvelsetup::SetUpDataDirectory(dir.path(), false);
    {
        // The inner block destroys the table object, so it is no longer open when the set-up runs
        // again on the same directory.
        paradox::Table folders = paradox::Table::open(
            QDir(dir.path()).filePath("rbFolder.db").toStdString(), paradox::OpenMode::ReadWrite);
        // One record marks the table as used: it must survive the run without force and be gone
        // after the forced one. The autoincrement column is given a blank value.
        folders.append({paradox::Value{}, std::string("Labels"), std::int64_t(0)});
    }
    // The rename tests how existing tables are looked up. It needs a case-sensitive file system;
    // elsewhere the check below would find rbItem.DB under its other spelling.
    ASSERT_TRUE(QFile::rename(dir.filePath("rbItem.DB"), dir.filePath("RBITEM.DB")));

    const korvelsetup::TSetUpResult again = korvelsetup::SetUpDataDirectory(dir.path(), false);
    EXPECT_TRUE(again.Created.isEmpty());
    EXPECT_EQ(again.Kept.size(), 8);
    EXPECT_EQ(openTable(dir.path(), "rbFolder.db").info().recordCount, 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("rbItem.DB"))) << "a table in other letter case counts";

    const korvelsetup::TSetUpResult forced = korvelsetup::SetUpDataDirectory(dir.path(), true);
    EXPECT_EQ(forced.Created.size(), 8);
    EXPECT_EQ(openTable(dir.path(), "rbFolder.db").info().recordCount, 0u);
}

TEST(DataDirectory, TheCommand)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int exitCode;
    };
    // The rows share one directory and run in order: the first lays the tables, the second
    // replaces them by force. A call without a directory exits with 2, and one naming a directory
    // that does not exist exits with 1.
    const Case cases[] = {
        {{dir.path()}, 0},
        {{dir.path(), "--force"}, 0},
        {{}, 2},
        {{dir.filePath("missing")}, 1},
    };
    for (const Case& c : cases) {
        QProcess setup;
        setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), c.args);
        ASSERT_TRUE(setup.waitForFinished(60000));
        EXPECT_EQ(setup.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("logSample.db")));
}

// What a run leaves: every table there opens whole, and nothing but tables
// is left behind.
void expectOnlyWholeTables(const QString& dir, const std::string& context)
{
    // Hidden entries and subdirectories are listed as well, so a leftover working file or
    // directory is caught whatever its name.
    const QStringList names = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : names) {
        EXPECT_TRUE(name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive)
                    || name.endsWith(QLatin1String(".mb"), Qt::CaseInsensitive))
            << context << ": left behind " << name.toStdString();
        // Blob files may be present but are not opened on their own; only the tables are opened
        // and counted.
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        // A table that fails to open is recorded as a failure with its context, and the remaining
        // tables are still checked.
        try {
            const paradox::Table table = openTable(dir, name.toLatin1().constData());
            // The sample log with all its QSOs, a new repository with its
            // ready label reports (one folder, the plain and the bureau-order
            // ones), the rest empty.
            std::uint64_t expected = 0;
            if (name == QLatin1String("logSample.db"))
                expected = korvelsetup::SampleLogRecords().size();
            else if (name == QLatin1String("rbFolder.db"))
                expected = 1;
            else if (name == QLatin1String("rbItem.DB"))
                expected = readyReports();
            EXPECT_EQ(table.info().recordCount, expected) << context << ": " << name.toStdString();
        } catch (const std::exception& e) {
            ADD_FAILURE() << context << ": " << e.what();
        }
    }
}

// korvel-setup on a small file system of its own, in a mount namespace of
// its own so that no one else sees it; the files are copied out to `out`.
struct FullDiskRun {
    // These defaults describe a run that never got going, for instance because unshare could not
    // be started; the caller then skips the test.
    bool mounted = false;
    int exitCode = -1;
    QString err;
};

FullDiskRun setUpOnSmallDisk(const QString& size, const QString& mountPoint, const QString& out)
{
    // $1 is the size, $2 the mount point, $3 the output directory and $4 the program. Exit code 99
    // is kept for a failed mount. The program's code is saved before cp runs, which would
    // otherwise replace it. The copy is made inside the script because the mount is visible only
    // in this namespace.
    const QString script = QStringLiteral(
        "mount -t tmpfs -o size=\"$1\" korvel-test \"$2\" || exit 99\n"
        "\"$4\" \"$2\" > /dev/null; code=$?\n"
        "cp -a \"$2\"/. \"$3\"/\n"
        "exit $code\n");
    QProcess process;
    // The "sh" after the script fills $0, so that size arrives as $1; without it every argument
    // would shift by one.
    process.start(QStringLiteral("unshare"), {QStringLiteral("--mount"), QStringLiteral("sh"), QStringLiteral("-c"),
                                              script, QStringLiteral("sh"), size, mountPoint, out,
                                              QStringLiteral(KORVEL_SETUP_PROGRAM)});
    FullDiskRun run;
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = process.exitCode();
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    // A refusal by unshare itself never reaches the script, so it cannot give 99 and is recognised
    // by its message instead.
    run.mounted = run.exitCode != 99 && !run.err.startsWith(QLatin1String("unshare:"));
    return run;
}

// The disk fills at different points: in the repository tables, in the
// label table, in the sample log's blob file and in its records.
TEST(DataDirectory, AFullDiskIsNamedAndLeavesOnlyWholeTables)
{
    for (const char* size : {"16k", "32k", "64k", "100k"}) {
        QTemporaryDir mountPoint, out;
        const FullDiskRun run = setUpOnSmallDisk(QString::fromLatin1(size), mountPoint.path(), out.path());
        // Lacking the right to mount says nothing about korvel-setup, so the test is skipped
        // rather than failed.
        if (!run.mounted)
            GTEST_SKIP() << "cannot mount a small file system here (needs root and mount namespaces): "
                         << run.err.toStdString();
        EXPECT_EQ(run.exitCode, 1) << size;
        EXPECT_TRUE(run.err.contains(QLatin1String("No space left on device"))) << run.err.toStdString();
        EXPECT_FALSE(run.err.contains(QLatin1String(".korvel-setup"))) << run.err.toStdString();
        // The sample log is laid last, so at none of these sizes may it appear under its final
        // name, not even in part.
        EXPECT_FALSE(QFile::exists(out.filePath(QStringLiteral("logSample.db")))) << size;
        expectOnlyWholeTables(out.path(), size);
    }
}

// Killed at any moment, a run leaves whole tables only; the next run lays the
// rest and clears what the killed one was working on.
TEST(DataDirectory, KilledAtAnyMomentLeavesOnlyWholeTables)
{
    QTemporaryDir dir;
    // The fixed seed gives the same sequence of delays on each run with the same standard library,
    // which helps to repeat a failure.
    std::mt19937 random(7);
    for (int round = 0; round < 12; ++round) {
        QProcess setup;
        // With --force each round writes the tables anew; otherwise later rounds would keep the
        // finished ones and the kill would find little to interrupt.
        setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {QStringLiteral("--force"), dir.path()});
        ASSERT_TRUE(setup.waitForStarted());
        QThread::msleep(std::uniform_int_distribution<int>(0, 400)(random));
        ::kill(pid_t(setup.processId()), SIGKILL);
        // The directory is listed only once the process is gone, so nothing changes while the
        // files are copied.
        setup.waitForFinished();
        const QStringList names = QDir(dir.path()).entryList(QDir::Files);
        // Only plain, visible files are copied and judged. Whatever else the killed run left stays
        // in the original directory for the next run to deal with, and expectOnlyWholeTables would
        // report it there.
        QTemporaryDir tablesOnly;
        for (const QString& name : names)
            QFile::copy(dir.filePath(name), tablesOnly.filePath(name));
        expectOnlyWholeTables(tablesOnly.path(), "round " + std::to_string(round));
    }
    // The last run has no --force, so it keeps the finished tables and adds the missing ones. Now
    // the directory itself is checked, hidden entries included.
    QProcess setup;
    setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {dir.path()});
    ASSERT_TRUE(setup.waitForFinished(60000));
    EXPECT_EQ(setup.exitCode(), 0);
    expectOnlyWholeTables(dir.path(), "after a whole run");
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("logSample.db"))));
}

// Runs on one directory at the same time take turns: each ends well, and
// what they leave is whole.
TEST(DataDirectory, RunsAtTheSameTimeTakeTurns)
{
    QTemporaryDir dir;
    int failed = 0;
    for (int round = 0; round < 15; ++round) {
        QProcess first, second;
        // Both processes are started before either is waited for, so that they overlap on the same
        // directory.
        for (QProcess* setup : {&first, &second})
            setup->start(QStringLiteral(KORVEL_SETUP_PROGRAM), {QStringLiteral("--force"), dir.path()});
        for (QProcess* setup : {&first, &second}) {
            ASSERT_TRUE(setup->waitForFinished(60000));
            // The comparison adds 1 for each run that fails, so the total over the 30 runs must
            // stay 0.
            failed += setup->exitCode() != 0;
        }
    }
    EXPECT_EQ(failed, 0);
    expectOnlyWholeTables(dir.path(), "after the runs");
}

// A run cut short between the folder and the item table: the next run lays
// the item table with the ready reports in the folder that was kept, and
// only in a "QSL Labels" folder at the top.
TEST(DataDirectory, AnItemTableLaidBesideAKeptFolderTableGetsTheReadyReportsOnlyInTheirFolder)
{
    auto run = [](const QString& dir) {
        QProcess setup;
        setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), {dir});
        EXPECT_TRUE(setup.waitForFinished(60000));
        EXPECT_EQ(setup.exitCode(), 0);
    };
    auto items = [](const QString& dir) {
        return openTable(dir, "rbItem.DB").info().recordCount;
    };
    QTemporaryDir dir;
    run(dir.path());
    ASSERT_EQ(items(dir.path()), readyReports());
    // The item table goes together with its blob file, while the folder table stays: the state
    // that an interrupted run would leave.
    QFile::remove(dir.filePath(QStringLiteral("rbItem.DB")));
    QFile::remove(dir.filePath(QStringLiteral("rbItem.MB")));
    run(dir.path());
    EXPECT_EQ(items(dir.path()), readyReports());
    const paradox::Table table = openTable(dir.path(), "rbItem.DB");
    // The new items must point to the kept folder, whose id is 1, and not to a second one made for
    // them.
    for (paradox::Table::Cursor c = table.cursor(); c.next();)
        EXPECT_EQ(std::get<std::int64_t>(c.value(table.fieldIndex("FolderId"))), 1);

    // A repository of the user's own, without that folder: no items are laid.
    QTemporaryDir own;
    // The first repository table is written here as the folder table, with a single top-level
    // folder called "Cards". The run then keeps that table and finds no "QSL Labels" folder in it.
    korvelsetup::WriteTable(own.path(), korvelsetup::RepositoryTables().front(), {{paradox::Value{}, std::string("Cards"), std::int64_t(0)}});
    run(own.path());
    // The item table must still have been laid, since opening it would otherwise fail; it just
    // holds no records.
    EXPECT_EQ(items(own.path()), 0u);
}

}  // namespace
