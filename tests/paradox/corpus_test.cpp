// Every table of the real-file corpus must read exactly as its expected dump
// says, through the library and through the paradox-dump command.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "support.h"
#include "tsv.h"

// POSIX leaves it to the program to declare this. It is handed to posix_spawn so that the tool
// runs with the environment of the test.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using paradox_test::corpusDir;
using paradox_test::readFile;

struct CorpusTable {
    fs::path table;
    // Built from the table's folder and stem: db/ORDERS.DB is checked against
    // expected/db/ORDERS.tsv.
    fs::path expected;
};

// gtest finds this by argument lookup and prints the path for a parameter instead of its raw
// bytes.
void PrintTo(const CorpusTable& t, std::ostream* out) { *out << t.table; }

// Expected values that break the dump form's own rule. These Currency values
// are sums the engine stored one unit in the last place away from the cent
// value; the expected file shows them rounded to cents, which does not read
// back as the stored double. Our reading keeps the exact stored value.
struct Correction {
    const char* table;        // SUBFOLDER/FILE
    std::size_t line;         // 1-based, header included
    std::size_t field;        // 1-based
    const char* expected;     // as the expected file has it
    const char* exact;        // the shortest text of the stored double
};

const Correction kCorrections[] = {
    {"db/ORDERS.DB", 15, 6, "134.85", "134.85000000000002"},
    {"db/ORDERS.DB", 80, 6, "8036.65", "8036.650000000001"},
    {"db/ORDERS.DB", 110, 6, "2514.65", "2514.6499999999996"},
    {"db/ORDERS.DB", 168, 6, "1305.1", "1305.1000000000001"},
    {"db/ORDERS.DB", 183, 6, "8305.95", "8305.949999999999"},
};

// Takes .DB and .db alike and leaves out the .MB, .PX and other family files in the same folder.
bool isTableFile(const fs::path& p) {
    std::string ext = p.extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    return ext == ".db";
}

std::vector<CorpusTable> corpusTables() {
    std::vector<CorpusTable> tables;
    for (const char* sub : {"fields", "db"}) {
        const fs::path dir = corpusDir() / sub;
        // directory_iterator throws on a missing folder, and this runs while the tests are being
        // registered, before a test body could skip. Without a corpus the list is therefore just
        // empty.
        if (!fs::is_directory(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir))
            if (isTableFile(entry.path()))
                tables.push_back({entry.path(), corpusDir() / "expected" / sub /
                                                    (entry.path().stem().string() + ".tsv")});
    }
    // A directory is listed in no fixed order; sorting keeps the order of the cases the same from
    // run to run.
    std::sort(tables.begin(), tables.end(),
              [](const auto& a, const auto& b) { return a.table < b.table; });
    return tables;
}

// Keeps empty parts, so joinOn gives back exactly the same text: "a\n" splits into "a" and "", and
// an empty text yields one empty part. expectedDump relies on this to leave the uncorrected bytes
// alone.
std::vector<std::string> splitOn(const std::string& text, char sep) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at; (at = text.find(sep, start)) != std::string::npos; start = at + 1)
        parts.push_back(text.substr(start, at - start));
    parts.push_back(text.substr(start));
    return parts;
}

// Names the first line, record and field where `actual` departs from `expected`.
std::string firstDifference(const std::string& expected, const std::string& actual) {
    const auto want = splitOn(expected, '\n');
    const auto got = splitOn(actual, '\n');
    const auto header = splitOn(want.front(), '\t');
    // Runs to the longer of the two, so a dump that stops early or goes on too long is reported as
    // a missing line rather than as identical.
    for (std::size_t line = 0; line < std::max(want.size(), got.size()); ++line) {
        const std::string w = line < want.size() ? want[line] : "<missing line>";
        const std::string g = line < got.size() ? got[line] : "<missing line>";
        if (w == g) continue;
        std::ostringstream out;
        out << "line " << line + 1;
        // The header is line index 0, so the index is also the record number.
        if (line > 0) out << " (record " << line << ")";
        const auto wf = splitOn(w, '\t');
        const auto gf = splitOn(g, '\t');
        for (std::size_t f = 0; f < std::max(wf.size(), gf.size()); ++f) {
            const std::string a = f < wf.size() ? wf[f] : "<none>";
            const std::string b = f < gf.size() ? gf[f] : "<none>";
            if (a == b) continue;
            out << ", field " << f + 1;
            if (f < header.size()) out << " [" << header[f] << "]";
            // Cut to 200 characters each, since a memo field can be very long. Two values that
            // differ only beyond that look alike in the message.
            out << ": expected '" << a.substr(0, 200) << "' but read '" << b.substr(0, 200) << "'";
            break;
        }
        return out.str();
    }
    return "identical";
}

std::string joinOn(const std::vector<std::string>& parts, char sep) {
    std::string text;
    for (std::size_t i = 0; i < parts.size(); ++i) text += (i ? std::string(1, sep) : "") + parts[i];
    return text;
}

std::string relativeName(const fs::path& table) {
    return table.parent_path().filename().string() + "/" + table.filename().string();
}

// The expected dump with the corrections above put in; each correction must
// find the value it replaces.
std::string expectedDump(const CorpusTable& t) {
    auto lines = splitOn(readFile(t.expected), '\n');
    for (const auto& c : kCorrections) {
        if (relativeName(t.table) != c.table) continue;
        auto fields = splitOn(lines.at(c.line - 1), '\t');
        // Non-fatal on purpose of the return type: gtest's ASSERT macros work only in functions
        // returning void.
        EXPECT_EQ(fields.at(c.field - 1), c.expected) << c.table << " line " << c.line;
        fields.at(c.field - 1) = c.exact;
        lines.at(c.line - 1) = joinOn(fields, '\t');
    }
    return joinOn(lines, '\n');
}

class Corpus : public testing::TestWithParam<CorpusTable> {};

TEST_P(Corpus, ReadsAsExpected) {
    const auto& table = GetParam().table;
    const std::string expected = expectedDump(GetParam());
    std::ostringstream text;
    try {
        paradoxdump::tsv::dump(paradox::Table::open(table), text);
    } catch (const paradox::Error& e) {
        FAIL() << table << ": " << e.what();
    }
    // EXPECT_TRUE keeps both whole dumps out of the failure output, and firstDifference runs only
    // when the comparison fails.
    EXPECT_TRUE(text.str() == expected) << table << ": " << firstDifference(expected, text.str());
}

struct ToolRun {
    // Stays -1 when the tool could not be started, which no exit status or signal number can
    // produce.
    int status = -1;
    std::string out, err;
};

// Sends the output to two files and reads them after the child has ended. With pipes, a child
// filling one while the parent waited on the other could hang.
ToolRun runTool(const std::vector<std::string>& args) {
    paradox_test::TempDir dir;
    const std::string outFile = (dir / "out").string(), errFile = (dir / "err").string();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    std::vector<std::string> argv = {PARADOX_DUMP_EXE};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> cargv;
    // These pointers lead into the strings of argv, so argv must not grow or change between here
    // and the spawn.
    for (auto& a : argv) cargv.push_back(a.data());
    cargv.push_back(nullptr);
    pid_t pid;
    ToolRun run;
    if (posix_spawn(&pid, PARADOX_DUMP_EXE, &actions, nullptr, cargv.data(), environ) == 0) {
        int status = 0;
        waitpid(pid, &status, 0);
        // A death by signal becomes 128 plus its number, as in a shell: signal 11 gives 139, so a
        // crash is not taken for an ordinary exit status.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
    posix_spawn_file_actions_destroy(&actions);
    run.out = readFile(outFile);
    run.err = readFile(errFile);
    return run;
}

TEST_P(Corpus, DumpCommandPrintsExpectedBytes) {
    const ToolRun run = runTool({GetParam().table.string()});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const std::string expected = expectedDump(GetParam());
    EXPECT_TRUE(run.out == expected) << firstDifference(expected, run.out);
}

// gtest takes only letters, digits and underscores in a case name, and names must be unique. The
// folder goes in front to keep equal stems in fields and db apart.
std::string caseName(const testing::TestParamInfo<CorpusTable>& info) {
    std::string name = info.param.table.parent_path().filename().string() + "_" +
                       info.param.table.stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(RealTables, Corpus, testing::ValuesIn(corpusTables()), caseName);
// Without the corpus there is no table to test; CorpusLayout says why.
GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(Corpus);

// The check in the other direction: the Corpus tests go from table to dump, so a dump whose table
// is gone would pass unnoticed there.
TEST(CorpusLayout, EveryExpectedDumpHasItsTable) {
    KORVEL_REQUIRE_CORPUS();
    const auto tables = corpusTables();
    ASSERT_FALSE(tables.empty()) << "no corpus under " << corpusDir();
    for (const char* sub : {"fields", "db"})
        for (const auto& entry : fs::directory_iterator(corpusDir() / "expected" / sub)) {
            // Plain path equality is enough because both sides are put together from corpusDir(),
            // "expected" and the folder.
            const bool covered = std::any_of(tables.begin(), tables.end(), [&](const auto& t) {
                return t.expected == entry.path();
            });
            EXPECT_TRUE(covered) << entry.path() << " has no table beside it";
        }
}

// Each corrected value is the cent value off by rounding only: the text in
// the expected file reads back as a different double than the one stored,
// and ours is the shortest text of the stored one rounded to cents.
TEST(CorpusCorrections, DifferOnlyByTheRoundingToCents) {
    for (const auto& c : kCorrections) {
        const double stored = std::strtod(c.exact, nullptr);
        EXPECT_NE(std::strtod(c.expected, nullptr), stored) << c.exact;
        // For the first row, 134.85000000000002 * 100 rounds to 13485, and 13485 / 100 is the
        // double that "134.85" reads as.
        EXPECT_EQ(std::round(stored * 100) / 100, std::strtod(c.expected, nullptr)) << c.exact;
        EXPECT_EQ(paradoxdump::tsv::formatDouble(stored), c.exact);
    }
}

// Checks the kind as well as the failure, so that an encrypted table is not reported merely as
// damaged or foreign.
TEST(CorpusEncrypted, IsRefusedWithItsOwnError) {
    KORVEL_REQUIRE_CORPUS();
    const fs::path table = corpusDir() / "encrypt" / "encrypted.db";
    try {
        paradox::Table::open(table);
        FAIL() << "an encrypted table opened";
    } catch (const paradox::Error& e) {
        EXPECT_EQ(e.kind(), paradox::ErrorKind::Encrypted) << e.what();
        EXPECT_NE(std::string(e.what()).find("encrypted.db"), std::string::npos) << e.what();
    }
}

struct ToolFailure {
    const char* what;
    fs::path table;
};

TEST(DumpCommand, FailsWithOneLineNamingTheFile) {
    const ToolFailure cases[] = {
        {"missing", corpusDir() / "db" / "NO_SUCH_TABLE.DB"},
        {"encrypted", corpusDir() / "encrypt" / "encrypted.db"},
        {"not a table", corpusDir() / "expected" / "README.md"},
    };
    for (const auto& c : cases) {
        const ToolRun run = runTool({c.table.string()});
        EXPECT_EQ(run.status, 1) << c.what;
        EXPECT_EQ(run.out, "") << c.what;
        ASSERT_FALSE(run.err.empty()) << c.what;
        // The first newline must be the last character, which proves one complete line and nothing
        // after it.
        EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << c.what << ": " << run.err;
        EXPECT_NE(run.err.find(c.table.filename().string()), std::string::npos) << run.err;
    }
    // Status 2 for a call without arguments keeps misuse apart from a table that cannot be read,
    // which gives 1.
    EXPECT_EQ(runTool({}).status, 2) << "a usage error";
}

}  // namespace
