// Tables whose block list is damaged, that change under a reader, or that are
// no regular files at all: a clear error, and nothing written.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#include <functional>

#include "fixtures.h"

using namespace paradox;
using fixtures::readFile;

namespace {

// 50-byte records: twenty to a 1 KB block.
const std::vector<FieldDef> kFields = {{"Call", FieldType::Alpha, 46}, {"N", FieldType::Long, 0}};

std::vector<Record> records(int n, const std::string& tag) {
    std::vector<Record> out;
    for (int i = 0; i < n; ++i) out.push_back({tag + std::to_string(i), std::int64_t(i)});
    return out;
}

void makeTable(const std::filesystem::path& db, int n, const std::string& tag) {
    auto t = Table::create(db, kFields, CreateOptions{1252, 1});
    t.appendAll(records(n, tag));
}

std::size_t walk(const Table& t) {
    std::size_t n = 0;
    for (auto c = t.cursor(); c.next(); ++n) c.record();
    return n;
}

}  // namespace

// 320 records whose chain ends after the fourth of its sixteen blocks: no
// reader takes the 80 it reaches for the whole table, and no writer reuses
// the blocks of the 240 it lost.
TEST(DamagedChain, NeitherReadNorWritten) {
    fixtures::TempDir dir;
    const auto db = dir / "CUT.DB";
    makeTable(db, 320, "K");
    std::string bytes = readFile(db);
    fixtures::put16(bytes, fixtures::get16(bytes, 0x02) + 3 * 1024, 0);
    fixtures::writeFile(db, bytes);

    const std::string message = db.string() + ": damaged: the table holds 320 records but its block list reaches 80";
    const std::vector<std::pair<const char*, std::function<void()>>> uses = {
        {"read", [&] { walk(Table::open(db)); }},
        {"open to write", [&] { Table::open(db, OpenMode::ReadWrite); }},
    };
    for (const auto& [name, use] : uses) {
        try {
            use();
            ADD_FAILURE() << name << ": no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::Damaged) << name;
            EXPECT_EQ(std::string(e.what()), message) << name;
        }
        EXPECT_EQ(readFile(db), bytes) << name << " changed the file";
    }
}

// A reader that goes on after another writer emptied and refilled the table
// stops with an error instead of mixing the two states.
TEST(ChangedWhileReading, ReaderStopsInsteadOfMixingStates) {
    fixtures::TempDir dir;
    const auto db = dir / "LIVE.DB";
    makeTable(db, 12000, "old");   // about 600 KB: more than one read-ahead
    const Table reader = Table::open(db);
    auto cursor = reader.cursor();
    ASSERT_TRUE(cursor.next());
    const RecordId first = cursor.id();
    {
        auto writer = Table::open(db, OpenMode::ReadWrite);
        writer.empty();
        writer.appendAll(records(12000, "new"));
    }
    std::size_t read = 1;
    try {
        for (; cursor.next(); ++read)
            ASSERT_EQ(std::get<std::string>(cursor.value(0)).rfind("old", 0), 0u) << "record " << read;
        ADD_FAILURE() << "walked to the end after the change";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Changed);
        EXPECT_EQ(std::string(e.what()), db.string() + ": table changed while reading");
    }
    EXPECT_LT(read, 12000u);
    EXPECT_THROW(reader.read(first), Error);
    // A reader opened after the change reads the new state.
    const auto fresh = fixtures::readAll(Table::open(db));
    ASSERT_EQ(fresh.size(), 12000u);
    EXPECT_EQ(std::get<std::string>(fresh.front()[0]), "new0");
}

TEST(ChangedWhileReading, OwnWritesAndUnchangedTablesReadOn) {
    fixtures::TempDir dir;
    const auto db = dir / "OWN.DB";
    makeTable(db, 50, "a");
    const Table reader = Table::open(db);
    EXPECT_EQ(walk(reader), 50u);
    EXPECT_EQ(walk(reader), 50u);
    auto writer = Table::open(db, OpenMode::ReadWrite);
    const RecordId id = writer.append({std::string("b"), std::int64_t(1)});
    EXPECT_EQ(walk(writer), 51u);
    EXPECT_EQ(std::get<std::string>(writer.read(id)[0]), "b");
}

namespace {

struct OddFile {
    const char* name;
    std::function<std::filesystem::path(const std::filesystem::path& dir)> make;
    ErrorKind kind;
    const char* cause;
    bool replaceable;   // whether a test may try to create a table over it
};

void PrintTo(const OddFile& c, std::ostream* os) { *os << c.name; }

std::filesystem::path fifo(const std::filesystem::path& dir) {
    const auto p = dir / "PIPE.DB";
    if (::mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo");
    return p;
}

std::filesystem::path socketFile(const std::filesystem::path& dir) {
    const auto p = dir / "SOCK.DB";
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::strncpy(addr.sun_path, p.c_str(), sizeof addr.sun_path - 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0 || ::bind(fd, reinterpret_cast<const sockaddr*>(&addr), sizeof addr) != 0)
        throw std::runtime_error("socket");
    ::close(fd);
    return p;
}

const OddFile kOddFiles[] = {
    {"NamedPipe", fifo, ErrorKind::NotRegular, "is a named pipe, not a regular file", true},
    {"Socket", socketFile, ErrorKind::NotRegular, "is a socket, not a regular file", true},
    {"Device", [](const std::filesystem::path&) { return std::filesystem::path("/dev/null"); }, ErrorKind::NotRegular,
     "is a device, not a regular file", false},
    {"Directory",
     [](const std::filesystem::path& dir) {
         std::filesystem::create_directory(dir / "DIR.DB");
         return dir / "DIR.DB";
     },
     ErrorKind::NotParadox, "is a directory, not a Paradox table", false},
};

class OddFiles : public testing::TestWithParam<OddFile> {};

}  // namespace

// Each open returns at once (a named pipe must not wait for a writer).
TEST_P(OddFiles, AreRefusedAtOnceAndNeverReplaced) {
    const OddFile& c = GetParam();
    fixtures::TempDir dir;
    const auto path = c.make(dir.path());
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);
    ::alarm(20);
    for (const OpenMode mode : {OpenMode::Read, OpenMode::ReadWrite}) {
        if (c.kind == ErrorKind::NotParadox && mode == OpenMode::ReadWrite) continue;   // no directory opens to write
        try {
            Table::open(path, mode);
            ADD_FAILURE() << "opened";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), c.kind) << e.what();
            EXPECT_EQ(std::string(e.what()), path.string() + ": " + c.cause);
        }
    }
    if (c.replaceable) {
        EXPECT_THROW(Table::create(path, kFields), Error);
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode & S_IFMT, before.st_mode & S_IFMT) << "replaced by the new table";
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
    ::alarm(0);
}

INSTANTIATE_TEST_SUITE_P(NotRegular, OddFiles, testing::ValuesIn(kOddFiles),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(InvalidPath, ANulInThePathIsRefusedByName) {
    fixtures::TempDir dir;
    makeTable(dir / "T.DB", 1, "x");
    const std::string cut = (dir / "T.DB").string() + std::string(1, '\0') + "junk";
    try {
        Table::open(cut);
        FAIL() << "opened";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::InvalidPath);
        EXPECT_EQ(e.cause(), "the path is invalid: it holds a NUL character");
    }
}
