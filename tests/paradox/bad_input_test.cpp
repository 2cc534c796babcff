// Damaged, foreign or unreachable files give the right error kind and a
// message naming the file, never a crash.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using namespace paradox;
using paradox_test::readFile;
using paradox_test::TempDir;
using paradox_test::writeFile;

// A real table of several 2 KB blocks whose memos partly live in its .MB,
// copied under a new name (its index files stay behind: reading needs none).
void makeTable(const fs::path& file) {
    const fs::path real = paradox_test::corpusDir() / "db" / "CUSTOMER";
    fs::copy_file(real.string() + ".DB", file);
    fs::copy_file(real.string() + ".MB", fs::path(file).replace_extension(".MB"));
}

// Opens the table and decodes every value, blobs included.
void openAndReadAll(const fs::path& file) {
    const Table table = Table::open(file);
    for (auto cursor = table.cursor(); cursor.next();) cursor.record();
}

struct BadCase {
    const char* name;
    ErrorKind kind;
    // Turns a good table at the given .DB path into the damaged one.
    std::function<void(const fs::path& db)> damage;
};

void patch(const fs::path& file, const std::function<void(std::string&)>& edit) {
    std::string bytes = readFile(file);
    edit(bytes);
    writeFile(file, bytes);
}

// Offset in the file of the descriptor after the leader of the first memo
// field, in the second record of the first block.
std::size_t memoDescriptorOfRecord2(const std::string& db) {
    std::size_t offset = 0;
    for (int i = 0; i < paradox_test::le16(db, 0x21); ++i) {
        const auto type = FieldType(db.at(0x78 + 2 * i));
        const int size = std::uint8_t(db.at(0x78 + 2 * i + 1));
        if (type == FieldType::Memo)
            return paradox_test::le16(db, 0x02) + 6 + paradox_test::le16(db, 0) + offset + size - 10;
        offset += type == FieldType::BCD ? 17 : std::size_t(size);
    }
    throw std::runtime_error("no memo field");
}

void PrintTo(const BadCase& c, std::ostream* out) { *out << c.name; }

const BadCase kCases[] = {
    {"missing", ErrorKind::FileNotFound, [](const fs::path& db) { fs::remove(db); }},
    {"garbage", ErrorKind::NotParadox,
     [](const fs::path& db) {
         std::string junk(8192, '\0');
         for (std::size_t i = 0; i < junk.size(); ++i) junk[i] = char(i * 131 % 256 ^ 0x5A);
         writeFile(db, junk);
     }},
    {"text file", ErrorKind::NotParadox,
     [](const fs::path& db) { writeFile(db, std::string(3000, 'x') + "\nnot a table\n"); }},
    {"truncated header", ErrorKind::Truncated,
     [](const fs::path& db) { fs::resize_file(db, 300); }},
    {"truncated in the data blocks", ErrorKind::Truncated,
     [](const fs::path& db) {
         const std::string bytes = readFile(db);
         fs::resize_file(db, paradox_test::le16(bytes, 0x02) + 2048 + 100);
     }},
    {"first block out of range", ErrorKind::BlockOutOfRange,
     [](const fs::path& db) { patch(db, [](std::string& b) { paradox_test::putLe16(b, 0x0E, 0x7000); }); }},
    {"next block out of range", ErrorKind::BlockOutOfRange,
     [](const fs::path& db) {
         patch(db, [](std::string& b) { paradox_test::putLe16(b, paradox_test::le16(b, 0x02), 0x7000); });
     }},
    {"blob pointer out of range", ErrorKind::BlobOutOfRange,
     [](const fs::path& db) {
         patch(db, [](std::string& b) {
             paradox_test::putLe32(b, memoDescriptorOfRecord2(b), 0x00F00000 | 0xFF);
         });
     }},
    {"unknown field type", ErrorKind::UnknownFieldType,
     [](const fs::path& db) { patch(db, [](std::string& b) { b.at(0x78 + 2) = 0x07; }); }},
    {"version not supported", ErrorKind::VersionNotSupported,
     [](const fs::path& db) { patch(db, [](std::string& b) { b.at(0x39) = 0x02; }); }},
};

class BadInput : public testing::TestWithParam<BadCase> {};

TEST_P(BadInput, GivesItsErrorKindNamingTheFile) {
    KORVEL_REQUIRE_CORPUS();
    const auto& c = GetParam();
    TempDir dir;
    const fs::path db = dir / "DAMAGED.DB";
    makeTable(db);
    ASSERT_NO_THROW(openAndReadAll(db));
    c.damage(db);
    try {
        openAndReadAll(db);
        FAIL() << c.name << ": read without error";
    } catch (const Error& e) {
        EXPECT_EQ(int(e.kind()), int(c.kind)) << c.name << ": " << e.what();
        EXPECT_NE(std::string(e.what()).find("DAMAGED"), std::string::npos) << e.what();
        EXPECT_NE(e.file().filename().string().find("DAMAGED"), std::string::npos) << e.file();
    }
}

INSTANTIATE_TEST_SUITE_P(Damaged, BadInput, testing::ValuesIn(kCases), [](const auto& info) {
    std::string name = info.param.name;
    for (char& ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
    return name;
});

// Root reads any file, so the check runs as an unprivileged user when the
// suite runs as root.
TEST(BadInputPermission, UnreadableFileIsPermissionDenied) {
    KORVEL_REQUIRE_CORPUS();
    TempDir dir;
    const fs::path db = dir / "LOCKED.DB";
    makeTable(db);
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
    fs::permissions(db, fs::perms::none);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(10);
        try {
            Table::open(db);
            _exit(11);
        } catch (const Error& e) {
            const bool named = std::string(e.what()).find("LOCKED.DB") != std::string::npos;
            _exit(e.kind() == ErrorKind::PermissionDenied ? (named ? 0 : 12) : 13);
        } catch (...) {
            _exit(14);
        }
    }
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0)
        << "10 no user switch, 11 opened, 12 message without the name, 13 other kind, 14 other error";
}

}  // namespace
