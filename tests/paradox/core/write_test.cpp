/*
 * Writes tables through the library and checks them from two sides: the records read back, and the
 * raw header, block and .MB bytes at fixed offsets. Most tests write through one Table and then
 * open the file again, so the comparison rests on what reached the disk rather than on the
 * writer's memory. The sample builders depend only on an index or a seed, so the expected record
 * is rebuilt instead of stored. Some tests patch single bytes of a finished file to stage a state
 * the writer does not leave by itself, then open it again.
 */
#include <gtest/gtest.h>

#include "fixtures.h"

using namespace paradox;
using fixtures::get16;
using fixtures::get32;
using fixtures::readAll;
using fixtures::readFile;

namespace {

// The order must match the values in sample(), which fills these fields by position. AutoInc comes
// first because withId() and the blank-record checks put the id in field 0.
const std::vector<FieldDef> kEveryType = {
    {"Id", FieldType::AutoInc, 0},      {"Name", FieldType::Alpha, 20},     {"Day", FieldType::Date, 0},
    {"Small", FieldType::Short, 0},     {"Big", FieldType::Long, 0},        {"Money", FieldType::Currency, 0},
    {"Num", FieldType::Number, 0},      {"Flag", FieldType::Logical, 0},    {"Notes", FieldType::Memo, 20},
    {"Data", FieldType::Blob, 10},      {"Rich", FieldType::FmtMemo, 10},   {"Ole", FieldType::OLE, 10},
    {"Picture", FieldType::Graphic, 10}, {"At", FieldType::Time, 0},        {"Stamp", FieldType::Timestamp, 0},
    {"Exact", FieldType::BCD, 4},       {"Raw", FieldType::Bytes, 6},
};

// Byte i is seed + 7 * i, cut to eight bits: bytesOf(3, 'a') is "aho". From 256 bytes on every
// byte value occurs, NUL included, so a value cut at a NUL or shifted by one byte does not compare
// equal.
std::string bytesOf(std::size_t n, char seed) {
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>(seed + i * 7);
    return s;
}

// The memo cycles through three sizes with i % 3: 5 bytes, a little over 300, and 5000. The day is
// 1 + i % 28, at most 28, so the date exists in every month: i = 27 gives 28 April 2007.
Record sample(int i) {
    const std::string memo = i % 3 == 0 ? "short" : i % 3 == 1 ? std::string(300, 'm') + "é" : std::string(5000, 'L');
    // The id stays blank here because the table assigns it on append; withId() adds it to the
    // expected record.
    return Record{std::monostate{},
                  std::string("Name ") + std::to_string(i) + " ü",
                  Date::fromYmd(2000 + i % 20, 1 + i % 12, 1 + i % 28),
                  std::int64_t(-i),
                  std::int64_t(100000 * i),
                  1.25 * i,
                  -0.1 * i,
                  i % 2 == 0,
                  memo,
                  Bytes{bytesOf(static_cast<std::size_t>(i * 97 % 3000), 'a')},
                  Bytes{bytesOf(40, 'f')},
                  Bytes{bytesOf(2500, 'o')},
                  Bytes{std::string("BM") + bytesOf(100, 'g')},
                  Time{i * 1000},
                  Timestamp{Date::fromYmd(2020, 2, 1).days * 86400000.0 + i},
                  1234.5678 - i,
                  Bytes{std::string("\x01\x02\x03\x04\x05\x06", 6)}};
}

// Takes the record by value, so the caller's copy keeps its blank id.
Record withId(Record r, std::int64_t id) {
    r[0] = id;
    return r;
}

}  // namespace

TEST(Write, EveryFieldTypeReadsBackIdentically) {
    fixtures::TempDir dir;
    {
        auto t = Table::create(dir / "ALL.DB", kEveryType);
        // Records 1 to 20 go in one at a time and 21 to 40 as a batch, so both ways of writing
        // must give the same form and share one run of ids.
        for (int i = 1; i <= 20; ++i) t.append(sample(i));
        std::vector<Record> batch;
        for (int i = 21; i <= 40; ++i) batch.push_back(sample(i));
        t.appendAll(batch);
        t.append(Record(kEveryType.size()));   // all blank but the id
    }
    // The writer's scope has ended, so this open sees only what is in the files.
    const auto t = Table::open(dir / "ALL.DB");
    EXPECT_EQ(t.info().fileVersion, 12);
    EXPECT_EQ(t.info().recordCount, 41u);
    EXPECT_EQ(t.info().autoIncValue, 41);
    const auto rows = readAll(t);
    ASSERT_EQ(rows.size(), 41u);
    // Ids start at 1 and rows at 0, so record i is rows[i - 1].
    for (int i = 1; i <= 40; ++i) EXPECT_EQ(rows[i - 1], withId(sample(i), i)) << "record " << i;
    Record blank(kEveryType.size());
    blank[0] = std::int64_t(41);
    EXPECT_EQ(rows[40], blank);
}

// Walking with one reused record must give what a fresh record gives, also
// where a field goes from a value (of any type) to blank and back.
TEST(Write, ReusedRecordReadsLikeAFreshOne) {
    fixtures::TempDir dir;
    {
        auto t = Table::create(dir / "MIX.DB", kEveryType);
        // Records 2, 5, 8 and 11 are blank, so each blank follows a filled record and has a filled
        // one after it.
        for (int i = 1; i <= 12; ++i) t.append(i % 3 == 2 ? Record(kEveryType.size()) : sample(i));
    }
    const auto t = Table::open(dir / "MIX.DB");
    const auto fresh = readAll(t);
    ASSERT_EQ(fresh.size(), 12u);
    // Makes sure the mix really holds a blank; without one the reuse below would prove little.
    EXPECT_TRUE(isBlank(fresh[1][1]));
    Record reused;
    std::size_t n = 0;
    for (auto c = t.cursor(); c.next(); ++n) {
        c.record(reused);
        // Stops before fresh[n] is read out of range if the cursor yields more records than
        // readAll did.
        ASSERT_LT(n, fresh.size());
        EXPECT_EQ(reused, fresh[n]) << "record " << n + 1;
    }
    EXPECT_EQ(n, fresh.size());
}

TEST(Write, HeaderAndBlocksFollowTheEngineLayout) {
    fixtures::TempDir dir;
    {
        auto t = Table::create(dir / "LAY.DB", {{"Call", FieldType::Alpha, 15}, {"Notes", FieldType::Memo, 50}},
                               CreateOptions{1252, 2});
        // Memo lengths run from 0 to 69 bytes, on both sides of the 40-byte leader, so 29 of them
        // need the .MB file.
        for (int i = 0; i < 70; ++i) t.append({std::string("DL") + std::to_string(i), std::string(i, 'n')});
    }
    const std::string db = readFile(dir / "LAY.DB");
    // Records are 65 bytes wide and a 2048-byte block has 2042 bytes after its 6-byte header, so
    // 31 fit. Seventy records then need (70 + 30) / 31 = 3 blocks, holding 31, 31 and 8.
    const int rs = 15 + 50, perBlock = (2048 - 6) / rs, blocks = (70 + perBlock - 1) / perBlock;
    EXPECT_EQ(get16(db, 0x00), rs);
    EXPECT_EQ(get16(db, 0x02), 0x800);
    EXPECT_EQ(db[0x04], 2);
    EXPECT_EQ(get32(db, 0x06), 70u);
    for (int at : {0x0A, 0x0C, 0x10, 0x3A}) EXPECT_EQ(get16(db, at), blocks) << at;
    EXPECT_EQ(get16(db, 0x0E), 1);
    EXPECT_EQ(get32(db, 0x25), 0xFF00FF00u);
    EXPECT_EQ(db[0x39], 12);
    EXPECT_EQ(get16(db, 0x3E), 0x0F1F);
    EXPECT_EQ(get16(db, 0x58), 0x010C);
    EXPECT_EQ(get16(db, 0x6A), 1252);
    // The length 9 is given because the name's closing NUL is part of the comparison; a string
    // built from the literal alone would stop before it. The next check expects the word at 0x51
    // to point just past that NUL.
    EXPECT_EQ(db.substr(get16(db, 0x6E) + 0x58, 9), std::string("DBWINUS0\0", 9));
    EXPECT_EQ(get16(db, 0x51), get16(db, 0x6E) + 0x58 + 9);
    EXPECT_EQ(db.size(), 2048u + blocks * 2048u);
    for (int b = 1; b <= blocks; ++b) {
        // Block numbers start at 1 and the header fills the first 2048 bytes, so block b begins at
        // b * 2048. The links to next and previous run 2, 3, 0 and 0, 1, 2, with 0 for no block.
        const std::size_t at = 2048 + (b - 1) * 2048;
        EXPECT_EQ(get16(db, at), b == blocks ? 0 : b + 1);
        EXPECT_EQ(get16(db, at + 2), b - 1);
        const int count = b == blocks ? 70 - perBlock * (blocks - 1) : perBlock;
        // A block stores the offset of its last record, not a count: 30 * 65 = 1950 for a full
        // block and 7 * 65 = 455 for the last one.
        EXPECT_EQ(static_cast<std::int16_t>(get16(db, at + 4)), (count - 1) * rs);
    }
    const std::string mb = readFile(dir / "LAY.MB");
    EXPECT_EQ(mb.size() % 4096, 0u);
    EXPECT_EQ(mb[0], 0);
    EXPECT_EQ(get16(mb, 0x0B), 0x1000);
    EXPECT_EQ(mb[4096], 3);   // memos over the 40-byte leader are sub-allocated
}

TEST(Write, UpdateRemoveAndEmpty) {
    fixtures::TempDir dir;
    auto t = Table::create(dir / "U.DB", {{"Id", FieldType::AutoInc, 0}, {"Call", FieldType::Alpha, 8},
                                          {"Notes", FieldType::Memo, 11}},
                           CreateOptions{1252, 1});
    std::vector<RecordId> ids;
    for (int i = 0; i < 50; ++i) ids.push_back(t.append({{}, std::string("C") + std::to_string(i), std::string("memo ") + std::to_string(i)}));
    // The ids are still usable because only appends came before. The id field is passed blank, yet
    // the record must keep its 11, and the memo grows from a few bytes to 3000.
    t.update(ids[10], {{}, std::string("CHANGED"), std::string(3000, 'x')});
    auto rows = readAll(t);
    EXPECT_EQ(rows[10], (Record{std::int64_t(11), std::string("CHANGED"), std::string(3000, 'x')}));
    // The neighbour must not be touched by the longer memo.
    EXPECT_EQ(rows[11][1], Value(std::string("C11")));

    // Remove every record of the first block, then one more.
    auto c = t.cursor();
    c.next();
    const auto firstBlock = c.id().block;
    // Counted before anything is removed. A record takes 4 + 8 + 11 = 23 bytes, so 44 fit the 1018
    // bytes of a 1 KB block and 6 of the 50 remain afterwards, the first with id 45.
    int inFirst = 0;
    for (auto r = t.cursor(); r.next() && r.id().block == firstBlock;) ++inFirst;
    for (int i = 0; i < inFirst; ++i) {   // ids change with every write
        auto first = t.cursor();
        ASSERT_TRUE(first.next());
        t.remove(first.id());
    }
    rows = readAll(t);
    ASSERT_EQ(rows.size(), 50u - inFirst);
    EXPECT_EQ(rows[0][0], Value(std::int64_t(inFirst + 1)));

    const auto newId = t.append({{}, std::string("NEW"), {}});
    EXPECT_EQ(t.read(newId)[0], Value(std::int64_t(51)));   // ids are never reused

    t.empty();
    EXPECT_TRUE(readAll(t).empty());
    EXPECT_EQ(t.info().recordCount, 0u);
    // Emptying cuts the table back to its bare header and the .MB to its first 4096 bytes.
    EXPECT_EQ(std::filesystem::file_size(dir / "U.DB"), static_cast<std::uintmax_t>(t.info().headerSize));
    EXPECT_EQ(std::filesystem::file_size(dir / "U.MB"), 4096u);
    t.append({{}, std::string("AFTER"), std::string(100, 'a')});
    // The writer is still open here, so the append must already be in the file when it returns.
    // The id goes on to 52: emptying the table does not restart the count.
    const auto again = Table::open(dir / "U.DB");
    EXPECT_EQ(again.info().autoIncValue, 52);
    EXPECT_EQ(readAll(again), (std::vector<Record>{{std::int64_t(52), std::string("AFTER"), std::string(100, 'a')}}));
}

TEST(Write, ValuesThatDoNotFitAreRefused) {
    fixtures::TempDir dir;
    auto t = Table::create(dir / "V.DB", {{"Call", FieldType::Alpha, 3}, {"Band", FieldType::Short, 0}});
    struct Case {
        Record values;
    };
    // In turn: seven characters for a width of three, a number above the 16-bit limit of 32767, a
    // number in a text field, and fewer values than fields.
    for (const auto& bad : {Record{std::string("TOOLONG"), {}}, Record{{}, std::int64_t(40000)},
                            Record{std::int64_t(1), {}}, Record{{}}}) {
        try {
            t.append(bad);
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadValue) << e.what();
        }
    }
    // A refused append must not leave a partial record behind.
    EXPECT_TRUE(readAll(t).empty());
}

TEST(Write, BadDefinitionsAreRefused) {
    fixtures::TempDir dir;
    // In turn: no fields, a zero width, names that differ only in case, a 27-letter name, a memo
    // too narrow for its 10-byte descriptor, and a width on a type that takes none. The last is 5
    // * 255 = 1275 bytes against 1018 usable ones, which is why the 1 KB block size is passed
    // below.
    const std::vector<std::vector<FieldDef>> cases = {
        {},
        {{"A", FieldType::Alpha, 0}},
        {{"A", FieldType::Alpha, 10}, {"a", FieldType::Short, 0}},
        {{"AVeryLongFieldNameIndeedYes", FieldType::Alpha, 10}},
        {{"M", FieldType::Memo, 5}},
        {{"D", FieldType::Date, 3}},
        {{"A", FieldType::Alpha, 255}, {"B", FieldType::Alpha, 255}, {"C", FieldType::Alpha, 255},
         {"D", FieldType::Alpha, 255}, {"E", FieldType::Alpha, 255}},   // wider than a 1 KB block
    };
    for (const auto& fields : cases) {
        try {
            Table::create(dir / "BAD.DB", fields, CreateOptions{1252, 1});
            ADD_FAILURE() << "accepted";
        } catch (const Error& e) {
            EXPECT_EQ(e.kind(), ErrorKind::BadValue) << e.what();
        }
    }
}

TEST(Write, CreateReplacesAnOldFamily) {
    fixtures::TempDir dir;
    // One name is in lower case, so the old family must be found without regard to case. The new
    // table has no memo field, so even the .MB has to go.
    for (const char* name : {"OLD.DB", "OLD.PX", "old.x02", "OLD.VAL", "OLD.MB"}) fixtures::writeFile(dir / name, "junk");
    Table::create(dir / "OLD.DB", {{"Only", FieldType::Long, 0}});
    EXPECT_EQ(familyFiles(dir / "OLD.DB"), (std::vector<std::filesystem::path>{dir / "OLD.DB"}));
}

// Only a writer repairs: a reader takes the counts from the chain and leaves
// the file as it found it.
TEST(Write, AnInterruptedChangeIsPutRightByTheNextWriter) {
    fixtures::TempDir dir;
    {
        auto t = Table::create(dir / "I.DB", {{"Id", FieldType::AutoInc, 0}});
        for (int i = 0; i < 3; ++i) t.append({{}});
    }
    // The state a writer stopped after its commit leaves: flag set, header behind.
    std::string db = readFile(dir / "I.DB");
    // The header now claims two records and a last id of 2, while the chain still holds three.
    // Writing the low 16 bits is enough because the high ones are zero for such small counts.
    fixtures::put16(db, 0x06, 2);
    fixtures::put16(db, 0x49, 2);
    db[0x14] = 1;
    db[0x2F] = 0x4B;
    fixtures::writeFile(dir / "I.DB", db);
    {
        const auto t = Table::open(dir / "I.DB");
        EXPECT_EQ(t.info().recordCount, 3u);
        EXPECT_EQ(t.info().autoIncValue, 3);
        std::size_t read = 0;
        for (auto c = t.cursor(); c.next();) ++read;
        EXPECT_EQ(read, 3u);
    }
    EXPECT_EQ(readFile(dir / "I.DB"), db) << "a reader wrote the file";
    // Opening for writing is enough to repair the file; no record has to be written.
    Table::open(dir / "I.DB", OpenMode::ReadWrite);
    const std::string repaired = readFile(dir / "I.DB");
    EXPECT_EQ(repaired[0x14], 0);
    EXPECT_EQ(get32(repaired, 0x06), 3u);
    EXPECT_EQ(get32(repaired, 0x49), 3u);
    // An engine's own "rebuild required" flag is left alone: we do not write on reading.
    std::string engine = repaired;
    engine[0x14] = 1;
    fixtures::writeFile(dir / "I.DB", engine);
    Table::open(dir / "I.DB");
    EXPECT_EQ(readFile(dir / "I.DB")[0x14], 1);
}

namespace {

// A Graphic or OLE value of `size` bytes written into a field whose leader
// holds 20; what its descriptor then says.
struct SmallPrefixedBlob {
    const char* name;
    FieldType type;
    std::size_t size;
    bool inBlobFile;   // whether the value with its 8-byte prefix lies in the .MB
};

// googletest finds this by argument lookup and prints the name in place of the raw bytes of the
// struct.
void PrintTo(const SmallPrefixedBlob& c, std::ostream* os) { *os << c.name; }

// The prefix decides the place: 12 + 8 = 20 just fills the leader, and 13 + 8 = 21 is one too
// many. A 20-byte value would fit by itself but counts as 28.
const SmallPrefixedBlob kSmallPrefixedBlobs[] = {
    {"GraphicFillingTheLeader", FieldType::Graphic, 12, false},
    {"GraphicOneByteOver", FieldType::Graphic, 13, true},
    {"OleOneByteOver", FieldType::OLE, 13, true},
    {"GraphicAsLongAsTheLeader", FieldType::Graphic, 20, true},
    {"OleLonger", FieldType::OLE, 300, true},
};

class SmallPrefixedBlobs : public testing::TestWithParam<SmallPrefixedBlob> {};

}  // namespace

// Other readers take the .MB whenever the length in the descriptor (prefix
// included) exceeds the leader, so that is where such a value must be.
TEST_P(SmallPrefixedBlobs, LandInTheBlobFileWhenThePrefixOverflowsTheLeader) {
    const SmallPrefixedBlob& c = GetParam();
    fixtures::TempDir dir;
    const auto db = dir / "PIC.DB";
    const std::string value = bytesOf(c.size, 'p');
    // The temporary table is destroyed at the end of this statement, before the file is read
    // below.
    Table::create(db, {{"Pic", c.type, 30}}).append({Bytes{value}});

    std::string bytes = readFile(db);
    // Skips the file header and the 6-byte block header to the first record. Its only field starts
    // there: 20 bytes of leader, then the .MB pointer at 20 and the length at 24.
    const std::size_t record = get16(bytes, 0x02) + 6;
    const std::uint32_t pointer = get32(bytes, record + 20);
    EXPECT_EQ(get32(bytes, record + 24), c.size + 8) << "the length counts the prefix";
    EXPECT_EQ(pointer != 0, c.inBlobFile);
    // The leader holds the value without its prefix, up to 20 bytes, even when the whole value is
    // also in the .MB.
    EXPECT_EQ(bytes.substr(record, std::min<std::size_t>(c.size, 20)), value.substr(0, 20)) << "the leader keeps its copy";
    EXPECT_EQ(readAll(Table::open(db)).at(0).at(0), Value(Bytes{value}));

    // The form once written, leader only with no .MB copy, still reads.
    if (c.inBlobFile && c.size <= 20) {
        // Clears the 32-bit pointer in two halves but leaves the length at 21 or 28. The reader
        // must then take the value from the leader, which is complete only up to 20 bytes, so the
        // 300-byte case is left out.
        fixtures::put16(bytes, record + 20, 0);
        fixtures::put16(bytes, record + 22, 0);
        fixtures::writeFile(db, bytes);
        EXPECT_EQ(readAll(Table::open(db)).at(0).at(0), Value(Bytes{value}));
    }
}

INSTANTIATE_TEST_SUITE_P(Write, SmallPrefixedBlobs, testing::ValuesIn(kSmallPrefixedBlobs),
                         [](const auto& info) { return std::string(info.param.name); });
