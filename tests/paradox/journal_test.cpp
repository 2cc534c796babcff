// Fields changed where they lie: only their bytes (and the header's change
// count) change, the .MB never; refusals leave the table byte-identical; a
// change killed at any step or moment is rolled back by the next opener,
// reader or writer, to the table as it was.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <random>
#include <set>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using namespace paradox;
using paradox_test::readFile;
using paradox_test::TempDir;

// Seq (4 bytes), Text (20), Flag (1), When (4), Notes: Flag lies at 24, When at 25.
const std::vector<FieldDef> kFields = {{"Seq", FieldType::Long, 0},
                                       {"Text", FieldType::Alpha, 20},
                                       {"Flag", FieldType::Logical, 0},
                                       {"When", FieldType::Date, 0},
                                       {"Notes", FieldType::Memo, 11}};
// Positions in kFields, counted from 0, as FieldChange and Record use them; not byte offsets.
constexpr int kFlag = 2, kWhen = 3;
constexpr int kRecords = 300;
// Lies outside the January 2020 dates recordFor hands out, so setting it changes the When of any
// record.
const Date kDay = Date::fromYmd(2027, 1, 2);

// Depends on k alone, so a test can work out again what record k held. Flag cycles through blank,
// True and False, When is set for every fifth record and Notes for every fourth. Record 20 has
// Flag False, When 2020-01-21 and 220 times 'u' as Notes.
Record recordFor(int k) {
    const Value flag = k % 3 == 0 ? Value{} : Value{k % 3 == 1};
    const Value notes = k % 4 == 0 ? Value{std::string(200 + k, char('a' + k % 26))} : Value{};
    return {std::int64_t(k), "row " + std::to_string(k), flag, k % 5 ? Value{} : Value{Date::fromYmd(2020, 1, 1 + k % 28)},
            notes};
}

// A table of a few hundred records over many 1 KB blocks, with a .MB.
fs::path makeTable(const TempDir& dir) {
    const fs::path file = dir / "T.DB";
    // A record takes 4 + 20 + 1 + 4 + 11 = 40 bytes, so after the 6-byte block head at most 25 fit
    // in a block and 300 records need at least 12.
    Table t = Table::create(file, kFields, CreateOptions{1252, 1});
    std::vector<Record> rows;
    for (int k = 0; k < kRecords; ++k) rows.push_back(recordFor(k));
    t.appendAll(rows);
    return file;
}

// Ids come in cursor order, so ids[k] belongs to recordFor(k). This opens the table, and an open
// rolls back or removes a journal lying beside it, so it must not be called where a test wants to
// keep one.
std::vector<RecordId> recordIds(const fs::path& file) {
    const Table t = Table::open(file);
    std::vector<RecordId> ids;
    for (auto c = t.cursor(); c.next();) ids.push_back(c.id());
    return ids;
}

// The file offset of a record's first byte, walked from the raw bytes.
std::uint64_t recordOffset(const std::string& db, RecordId id) {
    const auto header = paradox_test::le16(db, 2);
    const auto blockSize = std::uint64_t(db[5]) * 1024;
    // Blocks count from 1 and slots from 0. With 40-byte records and 1 KB blocks, block 2, slot 3
    // lies at header + 1024 + 6 + 120.
    return header + (id.block - 1u) * blockSize + 6 + id.slot * std::uint64_t(paradox_test::le16(db, 0));
}

// Byte offsets of the file the changes may touch: the fields' bytes and the
// header's change count.
std::set<std::uint64_t> allowedOffsets(const std::string& db, const std::vector<Table::FieldChange>& changes) {
    // Both arrays are indexed by field and mirror kFields; each offset is the sum of the widths
    // before it. A change to kFields has to be carried over here.
    const int offsets[] = {0, 4, 24, 25, 29};
    const int widths[] = {4, 20, 1, 4, 11};
    // 0x2D is the header's change count, which may move with any change.
    std::set<std::uint64_t> out{0x2D};
    for (const auto& c : changes)
        for (int i = 0; i < widths[c.field]; ++i) out.insert(recordOffset(db, c.id) + std::uint64_t(offsets[c.field] + i));
    return out;
}

// Makes two changes for every step-th record, starting with the first: Flag to the given value,
// and When to kDay or, for false, to blank. The false form thus writes a Flag of False, not a
// blank one.
std::vector<Table::FieldChange> markEvery(const fs::path& file, int step, bool flag, bool lastFieldFirst = false) {
    const auto ids = recordIds(file);
    std::vector<Table::FieldChange> changes;
    for (std::size_t i = 0; i < ids.size(); i += std::size_t(step)) {
        changes.push_back({ids[i], kFlag, flag});
        changes.push_back({ids[i], kWhen, flag ? Value{kDay} : Value{}});
        // Swaps the pair just added, so When comes before Flag although it lies behind it in the
        // record.
        if (lastFieldFirst) std::swap(changes[changes.size() - 1], changes[changes.size() - 2]);
    }
    return changes;
}

TEST(ChangeFields, OnlyTheChangedFieldsBytesAndTheChangeCountDiffer) {
    struct Case {
        const char* name;
        int every;     // change every n-th record
        bool flag;
        bool lastFieldFirst = false;
    };
    for (const Case& c : {Case{"one record in each of many blocks", 7, true}, Case{"every record", 1, true},
                          Case{"set blank again", 2, false}, Case{"a record's fields given last first", 3, true, true}}) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = makeTable(dir);
        const std::string db = readFile(file), mb = readFile(dir / "T.MB");
        const auto changes = markEvery(file, c.every, c.flag, c.lastFieldFirst);
        {
            // The inner block closes the table before its bytes are read back.
            Table t = Table::open(file, OpenMode::ReadWrite);
            t.changeFields(changes);
        }
        const std::string now = readFile(file);
        ASSERT_EQ(now.size(), db.size());
        EXPECT_EQ(readFile(dir / "T.MB"), mb) << "the memo file changed";
        EXPECT_FALSE(fs::exists(journalPath(file)));
        // Worked out from the bytes before the change. The size was found equal above, so one
        // index serves both strings.
        const auto allowed = allowedOffsets(db, changes);
        for (std::size_t i = 0; i < db.size(); ++i)
            if (db[i] != now[i]) {
                ASSERT_TRUE(allowed.count(i)) << "byte " << i << " changed";
            }
        // The count goes up by one for the whole call, however many changes it carries. The casts
        // keep a wrap from 255 to 0 correct.
        EXPECT_EQ(std::uint8_t(now[0x2D]), std::uint8_t(db[0x2D] + 1));

        const Table t = Table::open(file);
        std::set<std::uint32_t> changed;
        const auto ids = recordIds(file);
        for (std::size_t i = 0; i < ids.size(); i += std::size_t(c.every)) changed.insert(std::uint32_t(i));
        std::uint32_t pos = 0;
        for (auto cur = t.cursor(); cur.next(); ++pos) {
            // Rebuilds the record from its position and lays the change over it, so untouched
            // records and untouched fields of changed records are checked too, memos included.
            Record want = recordFor(int(pos));
            if (changed.count(pos)) {
                want[kFlag] = c.flag;
                want[kWhen] = c.flag ? Value{kDay} : Value{};
            }
            ASSERT_EQ(paradox_test::compareRecords(kFields, {want}, {cur.record()}), "") << "record " << pos;
        }
    }
}

TEST(ChangeFields, ValuesAlreadyHeldWriteNothing) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    {   // records 1, 4, 7 ... hold Flag True already
        Table t = Table::open(file, OpenMode::ReadWrite);
        // Record 1 has k % 3 == 1, so its Flag is True already, and record 4 has no date because 4
        // % 5 is not 0. recordIds opens the table for reading while t holds it for writing, which
        // works as long as no journal lies beside it.
        t.changeFields({{recordIds(file)[1], kFlag, true}, {recordIds(file)[4], kWhen, Value{}}});
    }
    // The later comparison covers the whole file, so not even the change count may move.
    const std::string db = readFile(file);
    Table t = Table::open(file, OpenMode::ReadWrite);
    t.changeFields({{recordIds(file)[1], kFlag, true}});
    EXPECT_EQ(readFile(file), db);
}

// Writes `bytes` to `name` beside the table.
void put(const TempDir& dir, const std::string& name, const std::string& bytes = "x") {
    paradox_test::writeFile(dir / name, bytes);
}

TEST(ChangeFields, RefusedChangesLeaveTheTableByteIdentical) {
    struct Case {
        const char* name;
        const char* besides;   // a file laid beside the table first, or null
        int field;
        bool readOnly;
        ErrorKind kind;
        const char* named;     // the file the message names
    };
    // Field 4 is the memo Notes, and 9 lies past the last field. The index suffix counts fields
    // from 1, so X03 belongs to kFlag, which is 2 here.
    const Case cases[] = {
        {"the engine's directory lock", "PARADOX.LCK", kFlag, false, ErrorKind::Locked, "PARADOX.LCK"},
        {"the users' lock, lower case", "pdoxusrs.lck", kFlag, false, ErrorKind::Locked, "pdoxusrs.lck"},
        {"the table's own lock", "T.LCK", kFlag, false, ErrorKind::Locked, "T.LCK"},
        {"a blob field", nullptr, 4, false, ErrorKind::BadValue, "T.DB"},
        {"no such field", nullptr, 9, false, ErrorKind::BadValue, "T.DB"},
        {"a secondary index on the field", "T.X03", kFlag, false, ErrorKind::VersionNotSupported, "T.X03"},
        {"a composite secondary index", "T.XG0", kWhen, false, ErrorKind::VersionNotSupported, "T.XG0"},
        {"a table open for reading", nullptr, kFlag, true, ErrorKind::PermissionDenied, "T.DB"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const fs::path file = makeTable(dir);
        // Laid down after the table is complete, so the lock or index cannot get in the way of
        // creating it. Its content is a mere "x"; the name is what counts.
        if (c.besides) put(dir, c.besides);
        const std::string db = readFile(file), mb = readFile(dir / "T.MB");
        // Stands outside the try: reading has to work even with a lock file present.
        const RecordId first = recordIds(file).front();
        try {
            // Open and change share one try, so a refusal may come from either.
            Table t = Table::open(file, c.readOnly ? OpenMode::Read : OpenMode::ReadWrite);
            t.changeFields({{first, c.field, true}});
            ADD_FAILURE() << "not refused";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
        }
        EXPECT_EQ(readFile(file), db);
        EXPECT_EQ(readFile(dir / "T.MB"), mb);
        EXPECT_FALSE(fs::exists(journalPath(file)));
    }
}

TEST(ChangeFields, RecordsOutsideTheChainAreRefusedBeforeAnyWrite) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    const std::string db = readFile(file);
    const auto ids = recordIds(file);
    // One slot past the last record of the last block, and a block number far beyond the table.
    for (const RecordId bad : {RecordId{ids.back().block, std::uint16_t(ids.back().slot + 1)}, RecordId{999, 0}}) {
        Table t = Table::open(file, OpenMode::ReadWrite);
        // The valid change comes first, so the call must check the whole list before writing;
        // otherwise the first record would already differ.
        EXPECT_THROW(t.changeFields({{ids.front(), kFlag, true}, {bad, kFlag, true}}), Error);
        EXPECT_EQ(readFile(file), db);
        EXPECT_FALSE(fs::exists(journalPath(file)));
    }
}

// The hook receives only the step number, so the chosen step is kept here. It is set in the forked
// child alone; the parent's copy stays 0.
int killAtStep = 0;
void killAtChosenStep(int step) {
    // SIGKILL cannot be caught, so no destructor or cleanup runs and the files stay just as they
    // were at that step.
    if (step == killAtStep) ::raise(SIGKILL);
}

// Runs the change in a child killed at journal step `step`; true when the
// child got through without reaching it.
bool changeKilledAt(const fs::path& file, const std::vector<Table::FieldChange>& changes, int step) {
    const pid_t pid = fork();
    if (pid == 0) {
        killAtStep = step;
        setJournalStepHook(killAtChosenStep);
        try {
            Table t = Table::open(file, OpenMode::ReadWrite);
            t.changeFields(changes);
        } catch (...) {
            // _exit skips the exit handlers and the buffered output inherited from the parent,
            // which would otherwise run or appear twice. Status 2 marks an exception and fails the
            // check in the parent.
            _exit(2);
        }
        _exit(0);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    if (WIFEXITED(status)) {
        EXPECT_EQ(WEXITSTATUS(status), 0);
        // Also returned after a failed child, so the loops that call this come to an end.
        return true;
    }
    EXPECT_TRUE(WIFSIGNALED(status));
    return false;
}

TEST(ChangeFieldsKilled, AtEveryStepTheNextOpenerFindsTheTableWhollyBeforeOrAfter) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    const std::string before = readFile(file), mb = readFile(dir / "T.MB");
    const auto changes = markEvery(file, 3, true);
    std::string after;
    {
        TempDir other;
        // The wanted end state is made on a copy, .MB included, so the original stays at its first
        // bytes for the kills. Starting from the same bytes makes the change count come out the
        // same too.
        fs::copy_file(file, other / "T.DB");
        fs::copy_file(dir / "T.MB", other / "T.MB");
        Table t = Table::open(other / "T.DB", OpenMode::ReadWrite);
        t.changeFields(changes);
        after = readFile(other / "T.DB");
    }
    int kills = 0, rolledBack = 0;
    // Has no upper bound of its own: it ends at the first step number the change never reaches, so
    // added journal steps are covered without an edit here.
    for (int step = 1;; ++step) {
        // Each round starts from the same bytes. No journal is left over, since the open in the
        // round before had to remove it.
        paradox_test::writeFile(file, before);
        if (changeKilledAt(file, changes, step)) break;
        ++kills;
        const bool hot = fs::exists(journalPath(file));
        // Readers and writers alike roll back first.
        if (step % 2) Table::open(file);
        else Table::open(file, OpenMode::ReadWrite);
        EXPECT_FALSE(fs::exists(journalPath(file))) << "step " << step;
        const std::string now = readFile(file);
        // Either state is right: a kill may come before the first field write or after the change
        // is complete. Anything in between is the failure.
        EXPECT_TRUE(now == before || now == after) << "step " << step << ": neither before nor after";
        // Counts only kills that left a journal and ended at the old state, so the test cannot
        // pass merely because the kills fell outside the journalled part.
        if (hot && now == before) ++rolledBack;
        EXPECT_EQ(readFile(dir / "T.MB"), mb);
    }
    EXPECT_GE(kills, 10);
    EXPECT_GE(rolledBack, 5) << "no kill landed while the table was being written";
    // The last round ran to its end without a kill, so it must give the full change.
    EXPECT_EQ(readFile(file), after);
}

TEST(ChangeFieldsKilled, AtRandomMomentsOfRepeatedChangesTheMarkedRecordsAgree) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    const std::string original = readFile(file);
    // The fixed seed repeats the delays, but where a kill lands still depends on scheduling.
    std::mt19937 random(2027);
    std::uniform_int_distribution<int> us(0, 20000);
    const auto setTrue = markEvery(file, 2, true), setBlank = markEvery(file, 2, false);
    // setBlank touches the same fields of the same records, so one set of offsets serves both.
    const auto allowed = allowedOffsets(original, setTrue);
    {   // from a state where the records agree already
        // The original flags and dates differ from record to record. Without this, a child killed
        // before its first change would leave records that disagree with no fault in the journal.
        Table t = Table::open(file, OpenMode::ReadWrite);
        t.changeFields(setTrue);
    }
    int mixed = 0;
    for (int round = 0; round < 60; ++round) {
        const pid_t pid = fork();
        if (pid == 0) {
            try {
                Table t = Table::open(file, OpenMode::ReadWrite);
                // Runs until killed, switching between the two states; only an exception leaves
                // the loop, with status 2.
                for (int i = 0;; ++i) t.changeFields(i % 2 ? setBlank : setTrue);
            } catch (...) {
                _exit(2);
            }
        }
        usleep(useconds_t(us(random)));
        kill(pid, SIGKILL);
        int status = 0;
        // Waits for the child to be gone before the open below, so the open does not meet a writer
        // that is still alive.
        waitpid(pid, &status, 0);
        // This open performs any rollback that is due; the checks below look at its result.
        const Table t = Table::open(file);
        std::set<std::string> states;
        std::uint32_t pos = 0;
        // markEvery was given a step of 2, so the changed records are those at even positions.
        // They all share one Flag and When unless a change was left half done.
        for (auto c = t.cursor(); c.next(); ++pos)
            if (pos % 2 == 0) states.insert(paradox_test::describe(c.value(kFlag)) + paradox_test::describe(c.value(kWhen)));
        EXPECT_EQ(states.size(), 1u) << "round " << round << ": the records of one change disagree";
        mixed += states.size() != 1;
        const std::string now = readFile(file);
        // Bytes outside the changed fields and the change count must still equal the original
        // after any number of kills and rollbacks.
        for (std::size_t i = 0; i < now.size() && i < original.size(); ++i)
            if (now[i] != original[i]) {
                ASSERT_TRUE(allowed.count(i)) << "round " << round << ": byte " << i;
            }
    }
    EXPECT_EQ(mixed, 0);
}

TEST(ChangeFieldsKilled, AJournalFoundBesideTheTableIsRolledBackRemovedOrRefused) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    const std::string before = readFile(file);
    const auto changes = markEvery(file, 5, true);
    // Record 1 is not a multiple of 5, and Text starts 4 bytes into the record, after Seq.
    const std::uint64_t secondText = recordOffset(before, recordIds(file)[1]) + 4;   // not a changed record
    // Killed after the journal and the first field writes: a hot journal.
    int step = 1;
    // Goes on until a kill leaves both a journal and a table that differs from before, the state
    // in which a rollback has work to do.
    for (; !fs::exists(journalPath(file)) || readFile(file) == before; ++step) {
        paradox_test::writeFile(file, before);
        // A journal from the previous kill must go, or the next child would deal with it on
        // opening before making its own change.
        fs::remove(journalPath(file));
        ASSERT_FALSE(changeKilledAt(file, changes, step)) << "never caught mid-change";
    }
    // Kept as strings so that each case below can start again from the same interrupted state.
    const std::string half = readFile(file), journal = readFile(journalPath(file));

    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool refused;
        std::string expected;
    };
    const Case cases[] = {
        {"a hot journal is rolled back", [] {}, false, before},
        {"a journal cut off before its end is removed, the table kept",
         [&] {
             // A journal without its end belongs to a change that had not begun writing the table,
             // so the table is put back to its old bytes.
             paradox_test::writeFile(file, before);
             paradox_test::writeFile(journalPath(file), journal.substr(0, journal.size() - 5));
         },
         false, before},
        {"a table another program wrote since is left as it is",
         [&] {
             std::string edited = half;
             // The text there is "row 1", so 'R' really alters a byte, and one the interrupted
             // change had no part in. Rolling back over it would mix two programs' writes.
             edited[secondText] = 'R';
             paradox_test::writeFile(file, edited);
         },
         true, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        paradox_test::writeFile(file, half);
        paradox_test::writeFile(journalPath(file), journal);
        c.arrange();
        // Read after arrange, since a refused open must leave the table as the case set it up, not
        // as it was before.
        const std::string arranged = readFile(file);
        if (c.refused) {
            try {
                Table::open(file);
                ADD_FAILURE() << "opened";
            } catch (const Error& e) {
                EXPECT_EQ(e.kind(), ErrorKind::Damaged);
                EXPECT_NE(std::string(e.what()).find("T.DB-journal"), std::string::npos) << e.what();
            }
            EXPECT_EQ(readFile(file), arranged);
            // The journal stays as well; it is still the record of the old bytes.
            EXPECT_TRUE(fs::exists(journalPath(file)));
        } else {
            Table::open(file);
            EXPECT_EQ(readFile(file), c.expected);
            EXPECT_FALSE(fs::exists(journalPath(file)));
        }
    }
}

TEST(ChangeFieldsKilled, ATableCreatedInPlaceOfOneWithAJournalDropsTheJournal) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    const std::string before = readFile(file);
    const auto changes = markEvery(file, 5, true);
    // The table need not be rewritten between rounds, because the loop goes on only while it still
    // equals before.
    for (int step = 1; readFile(file) == before; ++step) {   // on until killed mid-change: a hot journal
        fs::remove(journalPath(file));
        ASSERT_FALSE(changeKilledAt(file, changes, step));
    }
    ASSERT_TRUE(fs::exists(journalPath(file)));
    Table fresh = Table::create(file, kFields);
    EXPECT_EQ(fresh.info().recordCount, 0u);
    // The old journal describes bytes of the replaced table, so left in place it would be met by
    // the next open of the new one.
    EXPECT_FALSE(fs::exists(journalPath(file)));
}

TEST(ChangeFieldsKilled, AReaderLeavesTheLiveJournalOfAWriterAlone) {
    TempDir dir;
    const fs::path file = makeTable(dir);
    // Has to stay open to the end of the test, since its lock is what tells a live journal from an
    // abandoned one.
    Table writer = Table::open(file, OpenMode::ReadWrite);   // holds the table's lock
    // Unfinished, like the cut-off journal that is removed when no writer is there. Here the
    // reader must report Locked and keep its hands off the file.
    paradox_test::writeFile(journalPath(file), "KRVJRNL1 not finished");
    try {
        Table::open(file);
        ADD_FAILURE() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Locked) << e.what();
    }
    EXPECT_TRUE(fs::exists(journalPath(file)));
}

}  // namespace
