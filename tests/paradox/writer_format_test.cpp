// What we write laid beside what the classic engine wrote: a copy of a real
// level-7 unkeyed table, made through our writer, must carry the same header
// values, block chain and record bytes; our blob file must be laid out as
// the engine lays out the same memos.
#include <gtest/gtest.h>

#include <cstring>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using namespace paradox;
using paradox_test::le16;
using paradox_test::le32;
using paradox_test::readFile;
using paradox_test::TempDir;

// Writes the real table's fields and records into a new table of ours.
fs::path copyThroughWriter(const fs::path& real, const fs::path& dir) {
    // Both tables are local, so they are destroyed when the function returns and callers read the
    // copy only after the writer has gone. Field definitions, code page and block size come from
    // the source.
    const Table source = Table::open(real);
    CreateOptions options;
    options.codePage = source.info().codePage;
    options.blockSizeKb = source.info().blockSizeKb;
    // The file name has to stay the same: the header stores a table name, and the twin test looks
    // for the real file's name there.
    const fs::path copy = dir / real.filename();
    Table target = Table::create(copy, source.fields(), options);
    // Records go over in cursor order, which lets the tests compare the two files record by record
    // at the same index.
    for (auto cursor = source.cursor(); cursor.next();) target.append(cursor.record());
    return copy;
}

struct HeaderField {
    const char* name;
    std::size_t offset;
    int width;   // 1, 2 or 4 bytes
};

// Offsets count from the start of the file. The words at 0x51, 0x66 and 0x6E are not listed; the
// twin test checks them against positions it finds in our own file.
const HeaderField kEngineSetsTheseAlike[] = {
    {"record size", 0x00, 2},          {"header size", 0x02, 2},
    {"file type (unkeyed)", 0x04, 1},  {"block size", 0x05, 1},
    {"record count", 0x06, 4},         {"blocks in use", 0x0A, 2},
    {"file blocks", 0x0C, 2},          {"first block", 0x0E, 2},
    {"last block", 0x10, 2},           {"modified flags 1", 0x14, 1},
    {"field count", 0x21, 2},          {"key fields", 0x23, 2},
    {"encryption marker", 0x25, 4},    {"modified flags 2", 0x2A, 1},
    {"write protected", 0x38, 1},      {"file version", 0x39, 1},
    {"max blocks", 0x3A, 2},           {"aux passwords", 0x3D, 1},
    {"bytes 3E-3F", 0x3E, 2},          {"crypt info start", 0x40, 4},
    {"crypt info end", 0x44, 4},       {"autoincrement", 0x49, 4},
    {"first free block", 0x4D, 2},     {"byte 56", 0x56, 1},
    {"version word 1", 0x58, 2},       {"version word 2", 0x5A, 2},
    {"encryption 2", 0x5C, 4},         {"high field id", 0x64, 2},
    {"byte 68", 0x68, 2},              {"code page", 0x6A, 2},
    {"bytes 6C-6D", 0x6C, 2},
};

// The one-byte case casts to unsigned, since a plain char of 0xFF could otherwise widen to
// 0xFFFFFFFF. A width other than 1 or 2 is read as four bytes.
std::uint32_t headerValue(const std::string& bytes, const HeaderField& f) {
    return f.width == 1 ? std::uint8_t(bytes.at(f.offset))
           : f.width == 2 ? le16(bytes, f.offset) : le32(bytes, f.offset);
}

class EngineTwin : public testing::TestWithParam<const char*> {};

TEST_P(EngineTwin, HeaderBlocksAndRecordsMatchTheRealFile) {
    KORVEL_REQUIRE_CORPUS();
    TempDir dir;
    const fs::path realFile = paradox_test::corpusDir() / "db" / GetParam();
    const std::string real = readFile(realFile);
    // These two stop the test at once, because the offsets used below hold only for this kind of
    // table.
    ASSERT_EQ(real.at(0x39), 0x0C) << "the reference must be a level-7 table";
    ASSERT_EQ(real.at(0x04), 2) << "the reference must be unkeyed";
    const std::string ours = readFile(copyThroughWriter(realFile, dir.path()));

    for (const auto& f : kEngineSetsTheseAlike)
        EXPECT_EQ(headerValue(ours, f), headerValue(real, f)) << f.name << " at 0x" << std::hex << f.offset;

    // The variable part: field descriptors, then the names after a 261-byte
    // table name, then field numbers 1..n and the sort order name.
    const int n = le16(real, 0x21);
    EXPECT_EQ(ours.substr(0x78, 2 * n), real.substr(0x78, 2 * n)) << "field descriptors";
    // Past the fixed 0x78 bytes come 2 bytes of descriptor and 4 further bytes per field, then 4
    // bytes and the 261-byte table name (4 + 261 = 265). With three fields the names start at 120
    // + 18 + 265 = 403.
    std::size_t names = 0x78 + 6 * std::size_t(n) + 265;
    std::size_t at = names;
    // Each pass steps over one zero-terminated name, so after n passes the position is just behind
    // the last terminator, where the field numbers begin.
    for (int i = 0; i < n; ++i) at = ours.find('\0', at) + 1;
    EXPECT_EQ(ours.substr(names, at - names), real.substr(names, at - names)) << "field names";
    // The stored offset is relative to 0x58: field numbers at 0x1A8 would be stored as 0x150. The
    // sort order offset at 0x6E counts from the same base.
    EXPECT_EQ(le16(ours, 0x66) + 0x58u, at) << "offset of the field numbers";
    for (int i = 0; i < n; ++i) EXPECT_EQ(le16(ours, at + 2 * i), i + 1) << "field number " << i;
    const std::size_t sortOrder = at + 2 * std::size_t(n);
    EXPECT_EQ(le16(ours, 0x6E) + 0x58u, sortOrder) << "offset of the sort order name";
    const std::size_t sortEnd = ours.find('\0', sortOrder);
    // An empty name would have its terminator right at its start, making the two positions equal.
    EXPECT_GT(sortEnd, sortOrder) << "sort order name present";
    // This size ends just past the sort order's terminator, whereas the header size at 0x02 is
    // where the first block begins.
    EXPECT_EQ(le16(ours, 0x51), sortEnd + 1) << "real header size";
    // Finding the name at position 0 proves that the field begins with it; what follows the name
    // in the 261 bytes is not compared.
    EXPECT_EQ(ours.substr(0x78 + 6 * n + 4, 261).find(realFile.filename().string()), 0u) << "table name";
    EXPECT_EQ(ours.size(), real.size()) << "file length";

    const auto realRaw = paradox_test::rawRecords(real);
    const auto ourRaw = paradox_test::rawRecords(ours);
    EXPECT_EQ(ourRaw.chain, realRaw.chain);
    // The chain comparison above does not stop the test, so the shorter length keeps the index
    // inside both chains.
    for (std::size_t b = 0; b < std::min(ourRaw.chain.size(), realRaw.chain.size()); ++b) {
        // Block numbers start at 1. With a 2048-byte header and 2048-byte blocks, block 3 lies at
        // 2048 + 2 * 2048 = 6144.
        const std::size_t offset = le16(real, 0x02) + std::size_t(realRaw.chain[b] - 1) * realRaw.blockSize;
        EXPECT_EQ(ours.substr(offset, 6), real.substr(offset, 6)) << "header of block " << realRaw.chain[b];
    }
    ASSERT_EQ(ourRaw.records.size(), realRaw.records.size());
    for (std::size_t r = 0; r < realRaw.records.size(); ++r)
        EXPECT_EQ(ourRaw.records[r], realRaw.records[r]) << "bytes of record " << r + 1;
}

// Test names may not hold a dot, so the first seven characters serve: CONTACT and DECIMAL.
INSTANTIATE_TEST_SUITE_P(RealLevel7Unkeyed, EngineTwin, testing::Values("CONTACTS.DB", "DECIMAL.DB"),
                         [](const auto& info) { return std::string(info.param).substr(0, 7); });

// fields/memo.db holds one memo in a sub-allocated block and one wholly in
// its leader. Written again by us, both must land where the engine put them.
TEST(BlobFileLayout, MemosLandWhereTheEngineLaidThem) {
    KORVEL_REQUIRE_CORPUS();
    TempDir dir;
    const fs::path realDb = paradox_test::corpusDir() / "fields" / "memo.db";
    const fs::path ourDb = copyThroughWriter(realDb, dir.path());
    const std::string realMb = readFile(paradox_test::corpusDir() / "fields" / "memo.mb");
    const fs::path ourMbFile = paradox_test::blobFileOf(ourDb);
    ASSERT_FALSE(ourMbFile.empty()) << "no blob file beside " << ourDb;
    const std::string ourMb = readFile(ourMbFile);

    EXPECT_EQ(ourMb.size() % 4096, 0u);
    EXPECT_EQ(ourMb.size(), realMb.size());
    // Header block: type, size, modification count and the fixed constants.
    EXPECT_EQ(ourMb.substr(0, 0x15), realMb.substr(0, 0x15));

    const auto realRaw = paradox_test::rawRecords(readFile(realDb));
    const auto ourRaw = paradox_test::rawRecords(readFile(ourDb));
    ASSERT_EQ(ourRaw.records.size(), realRaw.records.size());
    // The memo field starts at byte 4 of the record with 240 leader bytes. Ten descriptor bytes
    // follow: a 4-byte pointer, a 4-byte length and a 2-byte modification number.
    const std::size_t memoAt = 4, leader = 240;
    for (std::size_t r = 0; r < realRaw.records.size(); ++r) {
        const std::string realField = realRaw.records[r].substr(memoAt, leader + 10);
        const std::string ourField = ourRaw.records[r].substr(memoAt, leader + 10);
        EXPECT_EQ(ourField, realField) << "leader and descriptor of record " << r + 1;
        const std::uint32_t pointer = le32(realField, leader);
        // A zero pointer means that the whole memo sits in the leader, so the blob file has
        // nothing to compare.
        if (pointer == 0) continue;
        // The pointer's low byte is the entry index and the rest is the block's file offset.
        // Entries are 5 bytes each, starting 12 bytes into the block: pointer 0x1005 gives block
        // 0x1000 and entry 0x1000 + 12 + 25 = 0x1025.
        const std::size_t block = pointer & ~0xFFu, entry = block + 12 + 5 * (pointer & 0xFF);
        EXPECT_EQ(ourMb.substr(block, 3), realMb.substr(block, 3)) << "block type and size";
        EXPECT_EQ(ourMb.substr(entry, 5), realMb.substr(entry, 5)) << "sub-allocation entry";
        // An entry's first byte gives the data's place in the block in units of 16 bytes, read
        // unsigned so that values above 127 do not turn negative.
        const std::size_t data = block + 16 * std::uint8_t(realMb.at(entry));
        const std::size_t length = le32(realField, leader + 4);
        EXPECT_EQ(ourMb.substr(data, length), realMb.substr(data, length)) << "memo bytes";
    }
}

// Large memos go to single-blob blocks of ceil((length + 9) / 4096) units,
// with the pointer's index byte 0xFF and matching lengths and modification
// numbers in block and record.
TEST(BlobFileLayout, LargeMemosGetSingleBlobBlocks) {
    TempDir dir;
    const fs::path db = dir / "BIG.DB";
    // 4087 + 9 fills one 4096-byte unit exactly and 4088 + 9 spills into a second; 2049 needs one
    // unit and 70,000 needs 18.
    const std::size_t lengths[] = {2049, 4087, 4088, 70'000};
    {
        // The inner scope destroys the table before either file is read back.
        Table table = Table::create(db, {{"Notes", FieldType::Memo, 15}});
        for (std::size_t n : lengths) table.append({std::string(n, 'm')});
    }
    const std::string mb = readFile(paradox_test::blobFileOf(db));
    EXPECT_EQ(mb.size() % 4096, 0u);
    const auto raw = paradox_test::rawRecords(readFile(db));
    ASSERT_EQ(raw.records.size(), std::size(lengths));
    for (std::size_t r = 0; r < raw.records.size(); ++r) {
        const std::string& rec = raw.records[r];
        // A memo of width 15 keeps 5 leader bytes before its 10-byte descriptor, so the pointer is
        // at 5, the length at 9 and the modification number at 13.
        const std::uint32_t pointer = le32(rec, 5);
        EXPECT_EQ(pointer & 0xFF, 0xFFu) << r;
        EXPECT_EQ(le32(rec, 9), lengths[r]) << r;
        EXPECT_EQ(rec.substr(0, 5), "mmmmm") << "leader";
        const std::size_t block = pointer & ~0xFFu;
        // The checks below read the nine header bytes of the block, so a pointer beyond the file
        // has to stop the test here.
        ASSERT_LT(block + 9, mb.size());
        EXPECT_EQ(mb.at(block), 2) << r;
        // Adding 4095 before the division rounds up: for 4088 it is (4097 + 4095) / 4096 = 2.
        EXPECT_EQ(le16(mb, block + 1), (lengths[r] + 9 + 4095) / 4096) << r;
        EXPECT_EQ(le32(mb, block + 3), lengths[r]) << r;
        EXPECT_EQ(le16(mb, block + 7), le16(rec, 13)) << "modification number " << r;
    }
}

}  // namespace
