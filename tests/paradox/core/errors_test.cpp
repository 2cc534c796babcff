/*
 * Checks that the library reports bad files, refused access and refused writes as an Error with
 * the right kind and message. The parameterised test takes the bytes of a corpus table, damages
 * them in memory and reads the result twice, once from a temporary directory and once through
 * openMemory(), expecting the same kind from both. The remaining tests cover a missing file,
 * missing permission, a second writer and tables that cannot be written to.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "fixtures.h"

using namespace paradox;
using fixtures::corpus;
using fixtures::readFile;

namespace {

// One way to spoil a good table. The damage function edits the bytes of both files in place; the
// blob bytes are empty when the table has no .MB file.
struct BadInput {
    std::string name;
    std::string table;                          // corpus table the bytes come from
    std::function<void(std::string&, std::string&)> damage;   // .DB bytes, .MB bytes
    ErrorKind kind;
    std::string words;                          // part of the message
};

// Walks to the end and decodes each record, because damage in a later block or in a blob need not
// show when the table is opened.
void openAndWalk(const std::filesystem::path& db) {
    const auto t = Table::open(db);
    auto c = t.cursor();
    while (c.next()) c.record();
}

class BadInputTest : public testing::TestWithParam<BadInput> {};

}  // namespace

TEST_P(BadInputTest, GivesAnErrorNamingTheFileAndTheCause) {
    KORVEL_REQUIRE_CORPUS();
    const BadInput& c = GetParam();
    fixtures::TempDir dir;
    auto src = corpus(c.table);
    std::string db = readFile(src);
    auto mbSrc = src;
    // The blob file follows the letter case of its table's extension, which matters on file
    // systems that tell the cases apart.
    mbSrc.replace_extension(src.extension() == ".db" ? ".mb" : ".MB");
    std::string mb = std::filesystem::exists(mbSrc) ? readFile(mbSrc) : "";
    c.damage(db, mb);
    const auto path = dir / "T.DB";
    fixtures::writeFile(path, db);
    // Empty blob bytes write no file at all, which is how the BlobFileMissing case gets a table
    // whose .MB is absent.
    if (!mb.empty()) fixtures::writeFile(dir / "T.MB", mb);
    try {
        openAndWalk(path);
        // FAIL() returns from the test instead of throwing, so the handler below does not swallow
        // it and the memory half is not run.
        FAIL() << "no error";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), c.kind) << e.what();
        EXPECT_NE(std::string(e.what()).find(c.words), std::string::npos) << e.what();
        // The file once, then what is wrong with it.
        const std::string what = e.what();
        // rfind() with position 0 can match only at the start, so this reads as "begins with the
        // path and a colon".
        EXPECT_EQ(what.rfind(e.file().string() + ": ", 0), 0u) << what;
        // The search starts behind the leading path, so a second mention of the file name anywhere
        // in the cause is found.
        EXPECT_EQ(what.find(e.file().filename().string(), e.file().string().size()), std::string::npos) << what;
        EXPECT_EQ(what, e.file().string() + ": " + e.cause());
    }
    // The same bytes read from memory fail the same way.
    try {
        // The damaged strings are still as they were written to disk, so a different kind here
        // would mean that the two ways of reading disagree.
        const auto t = Table::openMemory(db, mb, "T.DB");
        auto cur = t.cursor();
        while (cur.next()) cur.record();
        FAIL() << "no error from memory";
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), c.kind) << e.what();
    }
}

// The offsets build on a 2048-byte header and 2048-byte blocks, each starting with its next-block
// number and, at byte 4, the offset of its last record. BlockCut thus keeps the first block and
// 100 bytes of the second; Loop points the second block back to block 1; TooManyRecords claims a
// last record at 30 * 75 = 2250, beyond the block. ChainCutShort ends the list after the first
// block with a 0. The blob cases patch the descriptor 244 bytes into the first record, behind the
// 6-byte block header. Encrypted changes nothing, as that table is already protected.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadInputTest,
    testing::Values(
        BadInput{"Empty", "db/CONTACTS.DB", [](std::string& d, std::string&) { d.clear(); }, ErrorKind::NotParadox,
                 "not a Paradox table"},
        BadInput{"Text", "db/CONTACTS.DB", [](std::string& d, std::string&) { d = std::string(3000, 'x'); },
                 ErrorKind::NotParadox, "not a Paradox table"},
        BadInput{"IndexFile", "db/CONTACTS.DB", [](std::string& d, std::string&) { d[4] = 1; }, ErrorKind::NotParadox,
                 "index"},
        BadInput{"HeaderCut", "db/CONTACTS.DB", [](std::string& d, std::string&) { d.resize(1000); },
                 ErrorKind::Truncated, "truncated"},
        BadInput{"BlockCut", "db/CONTACTS.DB", [](std::string& d, std::string&) { d.resize(2048 + 2048 + 100); },
                 ErrorKind::Truncated, "truncated"},
        BadInput{"Version", "db/CONTACTS.DB", [](std::string& d, std::string&) { d[0x39] = 14; },
                 ErrorKind::VersionNotSupported, "version 14"},
        BadInput{"FieldType", "db/CONTACTS.DB", [](std::string& d, std::string&) { d[0x78 + 2] = 0x07; },
                 ErrorKind::UnknownFieldType, "unknown field type 0x07"},
        BadInput{"NextBlock", "db/CONTACTS.DB", [](std::string& d, std::string&) { fixtures::put16(d, 2048, 999); },
                 ErrorKind::BlockOutOfRange, "block pointer out of range"},
        BadInput{"Loop", "db/CONTACTS.DB", [](std::string& d, std::string&) { fixtures::put16(d, 2048 + 2048, 1); },
                 ErrorKind::BlockOutOfRange, "loops"},
        BadInput{"TooManyRecords", "db/CONTACTS.DB",
                 [](std::string& d, std::string&) { fixtures::put16(d, 2048 + 4, 30 * 75); }, ErrorKind::BlockOutOfRange,
                 "more records"},
        BadInput{"ChainCutShort", "db/CONTACTS.DB", [](std::string& d, std::string&) { fixtures::put16(d, 2048, 0); },
                 ErrorKind::Damaged, "damaged: the table holds 55 records but its block list reaches "},
        BadInput{"BlobPointer", "fields/memo.db",
                 [](std::string& d, std::string&) { fixtures::put16(d, 2048 + 6 + 4 + 240 + 1, 0x7000); },
                 ErrorKind::BlobOutOfRange, "blob pointer out of range"},
        BadInput{"BlobLength", "fields/memo.db",
                 [](std::string& d, std::string&) { fixtures::put16(d, 2048 + 6 + 4 + 240 + 4, 0x7777); },
                 ErrorKind::BlobOutOfRange, "blob pointer out of range"},
        BadInput{"BlobFileMissing", "fields/memo.db", [](std::string&, std::string& m) { m.clear(); },
                 ErrorKind::FileNotFound, "not found"},
        BadInput{"Encrypted", "encrypt/encrypted.db", [](std::string&, std::string&) {}, ErrorKind::Encrypted,
                 "password-protected"}),
    [](const testing::TestParamInfo<BadInput>& i) { return i.param.name; });

TEST(Errors, MissingFile) {
    try {
        Table::open("/nonexistent/dir/LOG.DB");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::FileNotFound);
        EXPECT_EQ(e.file(), "/nonexistent/dir/LOG.DB");
        // The file name has to stand directly before the cause, in the same form as the messages
        // above.
        EXPECT_NE(std::string(e.what()).find("LOG.DB: file not found"), std::string::npos);
    }
}

TEST(Errors, PermissionDenied) {
    // Permission bits do not stop root, so the open would succeed and the test would fail for no
    // fault of the library.
    if (::geteuid() == 0) GTEST_SKIP() << "root reads every file";
    KORVEL_REQUIRE_CORPUS();
    fixtures::TempDir dir;
    // A copy is locked, never the corpus file. The directory keeps its permissions, so TempDir can
    // still remove the file afterwards.
    fixtures::writeFile(dir / "T.DB", readFile(corpus("db/CONTACTS.DB")));
    ::chmod((dir / "T.DB").c_str(), 0);
    try {
        Table::open(dir / "T.DB");
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::PermissionDenied);
        EXPECT_NE(std::string(e.what()).find("permission denied"), std::string::npos);
    }
}

TEST(Errors, ASecondWriterIsRefused) {
    fixtures::TempDir dir;
    // The table has to stay open in this variable: it is the writer that the second open runs
    // into.
    auto first = Table::create(dir / "T.DB", {{"Name", FieldType::Alpha, 10}});
    try {
        Table::open(dir / "T.DB", OpenMode::ReadWrite);
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::Locked);
    }
    EXPECT_NO_THROW(Table::open(dir / "T.DB"));   // readers are not held up
}

TEST(Errors, WritingNeedsAWritableUnkeyedTable) {
    KORVEL_REQUIRE_CORPUS();
    fixtures::TempDir dir;
    // Copies are used because the table is opened for writing. The memo file comes along under the
    // same base name, which ties it to the table.
    for (const char* ext : {".DB", ".MB"})
        fixtures::writeFile(dir / (std::string("C") + ext), readFile(corpus(std::string("db/CUSTOMER") + ext)));
    auto keyed = Table::open(dir / "C.DB", OpenMode::ReadWrite);
    // Opening a keyed table for writing succeeds; the refusal comes with the first change.
    EXPECT_THROW(keyed.empty(), Error);
    // Opened without a mode, which means reading only. The error on append() therefore stems from
    // how the table was opened, whatever the rights on the file itself.
    auto readOnly = Table::open(corpus("db/CONTACTS.DB"));
    try {
        readOnly.append({std::string("x"), {}, {}, {}});
        FAIL();
    } catch (const Error& e) {
        EXPECT_EQ(e.kind(), ErrorKind::PermissionDenied);
    }
}
