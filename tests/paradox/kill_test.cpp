// A writer killed at any moment leaves a table that opens, whose records
// all read whole, holding the state before or after the write in flight.
#include <fstream>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using namespace paradox;

const std::vector<FieldDef> kFields = {{"Seq", FieldType::Long, 0},
                                       {"Text", FieldType::Alpha, 30},
                                       {"Notes", FieldType::Memo, 20},
                                       {"Check", FieldType::Number, 0}};

std::string memoFor(std::int64_t k) {
    switch (k % 5) {
    case 0: return std::string(3000 + std::size_t(k % 1000), char('a' + k % 26));  // own block
    case 1: return {};                                                               // blank
    case 2: return std::string("k").append(std::to_string(k));                       // in the record
    default: return std::string(20 + std::size_t(k * 37 % 500), char('A' + k % 26));  // sub-allocated
    }
}

Record recordFor(std::int64_t k) {
    const std::string memo = memoFor(k);
    return {k, "record " + std::to_string(k), memo.empty() ? Value{} : Value{memo}, double(k) * 0.5};
}

// The writes of one child, derived from the table's state when it starts.
struct Op {
    bool append;
    std::size_t position;   // for an update
    std::int64_t seq;
};

Op opFor(std::size_t size, std::int64_t seq, std::uint64_t round, std::uint64_t i) {
    const std::uint64_t h = (round * 0x9E3779B97F4A7C15ull) ^ (i * 0xBF58476D1CE4E5B9ull);
    if (size < 120 && (size == 0 || h % 4 != 0)) return {true, 0, seq};
    return {false, std::size_t(h >> 8) % size, seq};
}

void applyOp(std::vector<std::int64_t>& model, const Op& op) {
    if (op.append) model.push_back(op.seq);
    else model[op.position] = op.seq;
}

[[noreturn]] void runWriter(const fs::path& file, std::vector<std::int64_t> model, std::int64_t nextSeq,
                            std::uint64_t round, int done) {
    try {
        Table table = Table::open(file, OpenMode::ReadWrite);
        for (std::uint64_t i = 0; i < 100'000; ++i) {
            const Op op = opFor(model.size(), nextSeq++, round, i);
            if (op.append) {
                table.append(recordFor(op.seq));
            } else {
                auto cursor = table.cursor();
                for (std::size_t p = 0; p <= op.position; ++p) cursor.next();
                table.update(cursor.id(), recordFor(op.seq));
            }
            applyOp(model, op);
            const char tick = 1;
            if (write(done, &tick, 1) != 1) _exit(3);
        }
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

// Reads every record of `file` after a kill: each must read whole. `found`
// gets their sequence numbers, `headerCount` what the header counts.
void readAfterKill(const fs::path& file, std::uint64_t round, std::vector<std::int64_t>& found,
                   std::uint32_t& headerCount) {
    try {
        const Table table = Table::open(file);
        for (auto cursor = table.cursor(); cursor.next();) {
            const Record r = cursor.record();
            ASSERT_TRUE(std::holds_alternative<std::int64_t>(r[0])) << "round " << round;
            const std::int64_t k = std::get<std::int64_t>(r[0]);
            ASSERT_EQ(paradox_test::compareRecords(kFields, {recordFor(k)}, {r}), "")
                << "round " << round << ": torn record";
            found.push_back(k);
        }
        headerCount = table.info().recordCount;
    } catch (const Error& e) {
        FAIL() << "round " << round << ": " << e.what();
    }
}

TEST(KillTest, TableSurvivesAWriterKilledAtAnyPoint) {
    paradox_test::TempDir dir;
    const fs::path file = dir / "KILLED.DB";
    Table::create(file, kFields);

    std::vector<std::int64_t> model;
    std::int64_t nextSeq = 1;
    std::mt19937 random(12345);
    // Half the kills fall early (opening, the first write), half later.
    std::uniform_int_distribution<int> earlyUs(0, 3000), laterUs(3000, 25000);
    int midWrite = 0, beforeFirst = 0, landedAfterWrite = 0;
    // The header's record count must agree with the block chain: other
    // readers reject a table where they differ.
    int countMismatches = 0;
    std::string firstMismatch;
    // At least 220 kills, and on until 60 of them have hit a writer past its
    // first write, however fast or slow this machine is.
    for (std::uint64_t round = 1; round <= 220 || (midWrite < 60 && round <= 1000); ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runWriter(file, model, nextSeq, round, fds[1]);
        }
        close(fds[1]);
        usleep(useconds_t(round % 2 ? earlyUs(random) : laterUs(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        std::size_t completed = 0;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) completed += std::size_t(n);
        close(fds[0]);

        // The states after `completed` writes, and after one more.
        std::vector<std::int64_t> before = model;
        std::int64_t seq = nextSeq;
        for (std::size_t i = 0; i < completed; ++i) applyOp(before, opFor(before.size(), seq++, round, i));
        std::vector<std::int64_t> after = before;
        applyOp(after, opFor(after.size(), seq, round, completed));

        std::vector<std::int64_t> found;
        std::uint32_t headerCount = 0;
        readAfterKill(file, round, found, headerCount);
        if (HasFatalFailure()) return;
        if (headerCount != found.size() && countMismatches++ == 0)
            firstMismatch = "round " + std::to_string(round) + ": header says " + std::to_string(headerCount) +
                            ", blocks hold " + std::to_string(found.size());
        if (found == before) {
            model = before;
            nextSeq = seq;
        } else {
            ASSERT_EQ(found, after) << "round " << round << ": neither the old nor the new state after "
                                    << completed << " completed writes";
            model = after;
            nextSeq = seq + 1;
            ++landedAfterWrite;
        }
        (completed == 0 ? beforeFirst : midWrite)++;
    }
    std::cout << "kills before the first write: " << beforeFirst << ", later: " << midWrite
              << ", write finished but not yet reported: " << landedAfterWrite
              << ", records at the end: " << model.size() << "\n";
    EXPECT_EQ(countMismatches, 0) << "first: " << firstMismatch;
    // The kills must have hit a writer at work, or the test proved nothing.
    EXPECT_GE(midWrite, 60);
}

// A bulk fill is flushed only at its end: a writer killed in the middle
// leaves a table that opens and reads whole, holding the records of the
// appends that were done (each whole or not at all), in their order.
[[noreturn]] void runBulkWriter(const fs::path& file, int done) {
    try {
        Table table = Table::open(file, OpenMode::ReadWrite);
        table.beginBulk();
        std::int64_t seq = 0;
        for (int chunk = 0; chunk < 100'000; ++chunk) {
            std::vector<Record> records;
            for (int i = 0; i < 50; ++i) records.push_back(recordFor(seq++));
            table.appendAll(records);
            const char tick = 1;
            if (write(done, &tick, 1) != 1) _exit(3);
        }
        table.endBulk();
    } catch (...) {
        _exit(2);
    }
    _exit(0);
}

TEST(KillTest, ABulkFillKilledAtAnyPointKeepsWholeAppendsInOrder) {
    paradox_test::TempDir dir;
    const fs::path file = dir / "BULK.DB";
    std::mt19937 random(777);
    std::uniform_int_distribution<int> us(0, 20000);
    int midFill = 0;
    for (int round = 1; round <= 60; ++round) {
        fs::remove(file);
        fs::remove(dir / "BULK.MB");
        Table::create(file, kFields);
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            runBulkWriter(file, fds[1]);
        }
        close(fds[1]);
        usleep(useconds_t(us(random)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "writer stopped by itself, status " << status;
        std::size_t completed = 0;
        char buf[4096];
        for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) completed += std::size_t(n);
        close(fds[0]);
        std::vector<std::int64_t> found;
        std::uint32_t headerCount = 0;
        readAfterKill(file, std::uint64_t(round), found, headerCount);
        if (HasFatalFailure()) return;
        EXPECT_EQ(headerCount, found.size()) << "round " << round;
        for (std::size_t i = 0; i < found.size(); ++i)
            ASSERT_EQ(found[i], std::int64_t(i)) << "round " << round << ": records out of order";
        EXPECT_EQ(found.size() % 50, 0u) << "round " << round << ": part of an append";
        EXPECT_GE(found.size(), completed * 50) << "round " << round;
        EXPECT_LE(found.size(), (completed + 1) * 50) << "round " << round;
        if (completed > 0) ++midFill;
    }
    EXPECT_GE(midFill, 20) << "the kills must hit a fill at work";
}

// Ended, a bulk fill is the table as one append of every record would be.
TEST(BulkFill, EndsWithTheHeaderCountingEveryRecord) {
    paradox_test::TempDir dir;
    const fs::path file = dir / "BULK.DB";
    Table::create(file, kFields);
    {
        Table table = Table::open(file, OpenMode::ReadWrite);
        table.beginBulk();
        for (int chunk = 0; chunk < 7; ++chunk) {
            std::vector<Record> records;
            for (int i = 0; i < 33; ++i) records.push_back(recordFor(chunk * 33 + i));
            table.appendAll(records);
        }
        table.endBulk();
        table.endBulk();   // a second end does nothing
    }
    const Table table = Table::open(file);
    EXPECT_EQ(table.info().recordCount, 231u);
    std::int64_t k = 0;
    for (auto cursor = table.cursor(); cursor.next(); ++k)
        ASSERT_EQ(paradox_test::compareRecords(kFields, {recordFor(k)}, {cursor.record()}), "");
    EXPECT_EQ(k, 231);
}

}  // namespace

namespace {

// A writer killed inside the write of a new block past the end of the file
// leaves part of that block: the kernel stops a write to a file at a page
// boundary when the writer is killed. The next writer must not count that
// part as a block, or the table it leaves is refused as truncated.
TEST(KillTest, APartBlockLeftByAKilledWriterIsNotCountedByTheNextOne) {
    paradox_test::TempDir dir;
    const fs::path file = dir / "TORN.DB";
    Table::create(file, kFields);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        try {
            Table table = Table::open(file, OpenMode::ReadWrite);
            table.beginBulk();
            std::vector<Record> records;
            for (int i = 0; i < 500; ++i) records.push_back(recordFor(i));
            table.appendAll(records);
        } catch (...) {
            _exit(2);
        }
        _exit(0);   // as if killed: the bulk never ended
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    {
        std::ofstream torn(file, std::ios::binary | std::ios::app);
        const std::string part(1000, '\x5a');
        torn.write(part.data(), std::streamsize(part.size()));
    }
    {
        Table table = Table::open(file, OpenMode::ReadWrite);
        table.append(recordFor(500));
    }
    for (int reopen = 0; reopen < 2; ++reopen) {
        std::vector<std::int64_t> found;
        std::uint32_t headerCount = 0;
        readAfterKill(file, 0, found, headerCount);
        if (HasFatalFailure()) return;
        ASSERT_EQ(found.size(), 501u);
        EXPECT_EQ(headerCount, 501u);
        for (std::size_t i = 0; i < found.size(); ++i) ASSERT_EQ(found[i], std::int64_t(i));
        Table table = Table::open(file, OpenMode::ReadWrite);   // a writer opens it too
        EXPECT_EQ(fs::file_size(file) % 1024, 0u);
    }
}

}  // namespace
