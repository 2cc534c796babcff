// Tables we create hold every field type and read back exactly what was
// written, through append, update, remove, empty and reopening.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "support.h"

namespace {

namespace fs = std::filesystem;
using namespace paradox;
using paradox_test::compareRecords;
using paradox_test::readAll;
using paradox_test::TempDir;

// One column for each type under test, in the same order as Col below. A column added here needs
// its enumerator at the same place, since records are filled by position.
const std::vector<FieldDef> kAllTypes = {
    {"Name", FieldType::Alpha, 20},     {"Day", FieldType::Date, 0},
    {"Count", FieldType::Short, 0},     {"Total", FieldType::Long, 0},
    {"Price", FieldType::Currency, 0},  {"Ratio", FieldType::Number, 0},
    {"Flag", FieldType::Logical, 0},    {"Notes", FieldType::Memo, 30},
    {"Data", FieldType::Blob, 20},      {"Styled", FieldType::FmtMemo, 20},
    {"Object", FieldType::OLE, 20},     {"Picture", FieldType::Graphic, 20},
    {"At", FieldType::Time, 0},         {"Stamp", FieldType::Timestamp, 0},
    {"Id", FieldType::AutoInc, 0},      {"Amount", FieldType::BCD, 2},
    {"Raw", FieldType::Bytes, 8},
};
// Left unscoped so that an enumerator converts to an index into a Record, as in r[Notes].
enum Col { Name, Day, Count, Total, Price, Ratio, Flag, Notes, Data, Styled, Object, Picture, At, Stamp, Id, Amount, Raw };
// Ten less than the width declared for Notes, so it has to change along with that width.
// recordCases() places one memo of exactly 20 bytes and one of 21 on either side of this limit.
constexpr int kMemoLeader = 20;

// Printable text with line breaks, `n` bytes long.
std::string text(std::size_t n, int seed) {
    // Every 61st byte is a line break and the others run from '!' to 'z'. All are ASCII, so the
    // length asked for is also the length in the code page, which the cases at size limits such as
    // 2048 and 2049 depend on.
    std::string s(n, ' ');
    for (std::size_t i = 0; i < n; ++i)
        s[i] = (i % 61 == 60) ? '\n' : char('!' + (i * 7 + std::size_t(seed) * 13) % 90);
    return s;
}

// Arbitrary bytes, NULs included.
std::string binary(std::size_t n, int seed) {
    // The pattern repeats every 251 bytes, a prime, so it never lines up with blocks of 256 or
    // 4096 bytes and a piece read back from the wrong block shows up as a difference.
    std::string s(n, '\0');
    for (std::size_t i = 0; i < n; ++i) s[i] = char((i * 31 + std::size_t(seed)) % 251);
    return s;
}

Timestamp stamp(int y, int m, int d, int ms) {
    // Milliseconds on the day scale of Date, held in a double. Even the last day of 9999 gives
    // about 3.2e14, far below 2^53, so whole milliseconds stay exact.
    return {double(Date::fromYmd(y, m, d).days) * 86'400'000.0 + ms};
}

Record blankRecord() { return Record(kAllTypes.size()); }

// Builds a record whose values follow from the seed, so a mix-up between records or between the
// blob columns shows. Id stays blank for the table to hand out. A length of 0 leaves the memo, or
// all four blob columns, blank, and Picture is two bytes longer than blobLength because of its
// "BM" prefix.
Record fullRecord(int seed, std::size_t memoLength, std::size_t blobLength) {
    Record r = blankRecord();
    r[Name] = std::string("Name ") + std::to_string(seed);
    // The day stays within 1 to 28, so it is valid in every month.
    r[Day] = Date::fromYmd(1990 + seed % 30, 1 + seed % 12, 1 + seed % 28);
    r[Count] = std::int64_t(seed % 2 ? -seed : seed);
    r[Total] = std::int64_t(seed) * 100'003;
    r[Price] = 12.34 + seed;
    r[Ratio] = -0.5 / (seed + 1);
    r[Flag] = seed % 2 == 0;
    if (memoLength) r[Notes] = text(memoLength, seed);
    if (blobLength) {
        r[Data] = Bytes{binary(blobLength, seed)};
        r[Styled] = Bytes{binary(blobLength, seed + 1)};
        r[Object] = Bytes{binary(blobLength, seed + 2)};
        r[Picture] = Bytes{"BM" + binary(blobLength, seed + 3)};
    }
    // The product is computed in int, so seeds must stay at or below 596. The largest used here is
    // 103.
    r[At] = Time{(seed * 3'601'001) % 86'400'000};
    // Rounded down to whole tenths of a second: seed 7 gives 8638 ms, stored as 8600.
    r[Stamp] = stamp(2000 + seed % 20, 2, 1 + seed % 28, (seed * 1234) % 86'400'000 / 100 * 100);
    r[Amount] = double(seed) + 0.25;
    // The length 7 is spelled out because the literal contains NULs. The digit makes it 8 bytes,
    // the full width of Raw.
    r[Raw] = Bytes{std::string("\x01\0\x02\0\xff\x7f\x80", 7) + char('0' + seed % 10)};
    return r;
}

struct RecordCase {
    const char* what;
    Record record;
};

// The order matters: UpdateInPlaceChangesOnlyThatRecord picks cases by index, counting on 0 being
// blank, 3 holding values, 5 lying just over the threshold and 7 being large. With the 70 small
// memos, of 40 to 385 bytes, there are 82 cases in all.
std::vector<RecordCase> recordCases() {
    std::vector<RecordCase> cases = {
        {"all blank", blankRecord()},
        {"memo and blobs wholly in the record", fullRecord(1, kMemoLeader, 5)},
        {"memo one byte past the leader", fullRecord(2, kMemoLeader + 1, 21)},
        {"memo of one sub-allocated chunk", fullRecord(3, 100, 100)},
        {"memo at the small/large threshold", fullRecord(4, 2048, 2048)},
        {"memo just over the threshold", fullRecord(5, 2049, 2049)},
        {"memo over 4 KB", fullRecord(6, 5000, 4087)},
        {"memo over 64 KB", fullRecord(7, 70'000, 66'000)},
        {"memo of 300 KB", fullRecord(8, 300'000, 10)},
    };
    Record extremes = fullRecord(9, 0, 0);
    extremes[Name] = std::string(20, 'W');  // full width, no terminator
    extremes[Day] = Date::fromYmd(1, 1, 1);
    extremes[Count] = std::int64_t{-32767};
    extremes[Total] = std::int64_t{-2147483647};
    extremes[Price] = -0.01;
    extremes[Ratio] = 1.7976931348623157e308;
    extremes[Flag] = false;
    extremes[At] = Time{86'399'999};
    extremes[Stamp] = stamp(9999, 12, 31, 86'399'900);
    extremes[Amount] = -99999999.99;
    cases.push_back({"extremes", extremes});
    // A blank and a zero are different values, so each of these must come back as a value and not
    // as an empty field. Columns not set here stay blank beside them.
    Record zeros = blankRecord();
    zeros[Count] = std::int64_t{0};
    zeros[Total] = std::int64_t{0};
    zeros[Price] = 0.0;
    zeros[Ratio] = 0.0;
    zeros[Flag] = false;
    zeros[At] = Time{0};
    zeros[Day] = Date::fromYmd(1899, 12, 30);
    zeros[Amount] = 0.0;
    cases.push_back({"zeros are not blank", zeros});
    Record unicode = fullRecord(10, 0, 0);
    unicode[Name] = std::string("Grüße, señor €");
    unicode[Notes] = std::string("Ærøskøbing – «quoted» ™ ") + text(40, 3);
    cases.push_back({"text outside ASCII in code page 1252", unicode});
    // Many small memos: more than the 64 entries of one sub-allocated block.
    for (int i = 0; i < 70; ++i) cases.push_back({"small memo", fullRecord(20 + i, 40 + i * 5, 30)});
    return cases;
}

// What a record reads back as: the id handed out, empty text as blank.
Record expectedAfterAppend(Record r, std::int64_t id) {
    r[Id] = id;
    return r;
}

// GoogleTest builds a new fixture for each test, so each one works in its own directory. dir must
// be declared before file, whose initializer uses it.
class WriteTest : public testing::Test {
protected:
    TempDir dir;
    fs::path file = dir / "ALLTYPES.DB";

    // Works on a table that has handed out no ids yet: it expects 1, 2, 3 and so on, so the record
    // at index i carries id i + 1. The result is in cursor order, which lets tests use one index
    // for both expected and ids().
    std::vector<Record> fill(Table& table) {
        std::vector<Record> expected;
        std::int64_t id = 0;
        for (const auto& c : recordCases()) {
            table.append(c.record);
            expected.push_back(expectedAfterAppend(c.record, ++id));
        }
        return expected;
    }

    // Scans the whole table on each call. The tests ask again for every change rather than keep a
    // RecordId across an update or removal.
    std::vector<RecordId> ids(const Table& table) {
        std::vector<RecordId> out;
        for (auto cursor = table.cursor(); cursor.next();) out.push_back(cursor.id());
        return out;
    }
};

TEST_F(WriteTest, EveryFieldTypeReadsBackIdentically) {
    std::vector<Record> expected;
    {
        Table table = Table::create(file, kAllTypes);
        expected = fill(table);
        EXPECT_EQ(compareRecords(kAllTypes, expected, readAll(table)), "");
        EXPECT_EQ(table.info().recordCount, expected.size());
    }
    const Table reopened = Table::open(file);
    EXPECT_EQ(reopened.info().fileVersion, 12);
    EXPECT_EQ(reopened.info().recordCount, expected.size());
    ASSERT_EQ(reopened.fields().size(), kAllTypes.size());
    for (std::size_t i = 0; i < kAllTypes.size(); ++i) {
        EXPECT_EQ(reopened.fields()[i].name, kAllTypes[i].name);
        EXPECT_EQ(reopened.fields()[i].type, kAllTypes[i].type);
    }
    EXPECT_EQ(compareRecords(kAllTypes, expected, readAll(reopened)), "");
    // Random access agrees with the cursor.
    std::size_t i = 0;
    // i advances together with the cursor, so each id is checked against the record expected at
    // that position.
    for (auto cursor = reopened.cursor(); cursor.next(); ++i)
        EXPECT_EQ(compareRecords(kAllTypes, {expected[i]}, {reopened.read(cursor.id())}), "") << i;
}

TEST_F(WriteTest, EmptyTextReadsAsBlank) {
    Table table = Table::create(file, kAllTypes);
    Record r = blankRecord();
    r[Name] = std::string();
    r[Notes] = std::string();
    table.append(r);
    EXPECT_EQ(compareRecords(kAllTypes, {expectedAfterAppend(blankRecord(), 1)}, readAll(table)), "");
}

TEST_F(WriteTest, UpdateInPlaceChangesOnlyThatRecord) {
    Table table = Table::create(file, kAllTypes);
    std::vector<Record> expected = fill(table);
    struct Change {
        std::size_t index;
        Record values;
    };
    const Change changes[] = {
        {0, fullRecord(100, 80'000, 3000)},       // blank to large
        {7, fullRecord(101, 5, 5)},               // large to wholly in the record
        {3, blankRecord()},                       // values to blank
        {5, fullRecord(102, 2049, 100)},          // same size class again
        {expected.size() - 1, fullRecord(103, 500, 70'000)},
    };
    for (const auto& c : changes) {
        Record values = c.values;
        // The new values come with a blank Id. Copying the old one in makes the expected record
        // exactly what is passed to update().
        values[Id] = std::get<std::int64_t>(expected[c.index][Id]);  // keep the record's id
        table.update(ids(table).at(c.index), values);
        expected[c.index] = values;
        ASSERT_EQ(compareRecords(kAllTypes, expected, readAll(table)), "") << "after updating " << c.index;
    }
    EXPECT_EQ(table.info().recordCount, expected.size());
    // table is still open here, so the file itself must already hold every change for a second
    // reader.
    EXPECT_EQ(compareRecords(kAllTypes, expected, readAll(Table::open(file))), "");
}

TEST_F(WriteTest, RemoveKeepsTheOthersInOrder) {
    Table table = Table::create(file, kAllTypes);
    std::vector<Record> expected = fill(table);
    const std::size_t last = SIZE_MAX;
    // Each index applies to the list as already shortened: after 5, 0 and the last are gone, index
    // 30 is the record that began at 32. That is also why the last index is worked out inside the
    // loop.
    for (std::size_t index : {std::size_t{5}, std::size_t{0}, last, std::size_t{30}}) {
        if (index == last) index = expected.size() - 1;
        table.remove(ids(table).at(index));
        expected.erase(expected.begin() + std::ptrdiff_t(index));
        ASSERT_EQ(compareRecords(kAllTypes, expected, readAll(table)), "") << "after removing " << index;
    }
    EXPECT_EQ(table.info().recordCount, expected.size());
    EXPECT_EQ(compareRecords(kAllTypes, expected, readAll(Table::open(file))), "");
}

// Records appended many at once go into the blocks that removals freed,
// wherever those lie in the file, and only then past its end; the chain
// reads them back in the order appended.
TEST_F(WriteTest, ABulkAppendFillsFreedBlocksBeforeTheFileEnd) {
    const std::vector<FieldDef> fields = {{"Text", FieldType::Alpha, 100}, {"N", FieldType::Long, 0}};
    const fs::path small = dir / "SMALL.DB";
    Table table = Table::create(small, fields);
    // A record takes 100 + 4 bytes and a block has a 6-byte header, so 4090 / 104 gives 39
    // records. The check for 6 blocks below fails if the default block size is no longer 4096.
    const int perBlock = (4096 - 6) / 104;
    const auto records = [](int from, int n) {
        std::vector<Record> out;
        for (int i = from; i < from + n; ++i) out.push_back({std::string("record ") + std::to_string(i), std::int64_t(i)});
        return out;
    };
    std::vector<Record> expected = records(0, 6 * perBlock);
    table.appendAll(expected);
    // Empty the 2nd and the 4th block.
    std::vector<std::uint16_t> blocks;
    for (const RecordId& id : ids(table))
        if (blocks.empty() || blocks.back() != id.block) blocks.push_back(id.block);
    ASSERT_EQ(blocks.size(), 6u);
    for (const std::uint16_t emptied : {blocks[1], blocks[3]}) {
        // Removes one record at a time and reads the ids afresh after each, until none lies in the
        // block. Its position among the ids is also its position in expected, so both lose the
        // same record.
        for (std::vector<RecordId> now = ids(table);; now = ids(table)) {
            const auto it = std::find_if(now.begin(), now.end(), [&](RecordId id) { return id.block == emptied; });
            if (it == now.end()) break;
            const std::size_t index = std::size_t(it - now.begin());
            table.remove(*it);
            expected.erase(expected.begin() + std::ptrdiff_t(index));
        }
    }
    std::uint16_t lastBefore = 0;
    for (const RecordId& id : ids(table)) lastBefore = std::max(lastBefore, id.block);
    const std::size_t kept = expected.size();
    // 4 * 39 + 3 = 159 records need five blocks. The two emptied ones hold only 78, so the append
    // must also go past the end of the file.
    const std::vector<Record> more = records(1000, 4 * perBlock + 3);
    table.appendAll(more);
    expected.insert(expected.end(), more.begin(), more.end());
    EXPECT_EQ(compareRecords(fields, expected, readAll(table)), "");
    EXPECT_EQ(compareRecords(fields, expected, readAll(Table::open(small))), "");
    // The new records' blocks: some freed ones before the end, and not one
    // run of blocks in the file.
    std::vector<std::uint16_t> appended;
    const std::vector<RecordId> now = ids(table);
    for (std::size_t i = kept; i < now.size(); ++i)
        if (appended.empty() || appended.back() != now[i].block) appended.push_back(now[i].block);
    EXPECT_TRUE(std::any_of(appended.begin(), appended.end(), [&](std::uint16_t b) { return b < lastBefore; }));
    // Fails only for an ascending run without gaps. Blocks 7 to 11 would fail, as 11 - 7 + 1
    // equals their count of 5, while 2, 4, 7, 8, 9 pass because they span 8.
    EXPECT_FALSE(std::is_sorted(appended.begin(), appended.end()) &&
                 appended.back() - appended.front() + 1 == static_cast<int>(appended.size()));
}

TEST_F(WriteTest, RemovingEveryRecordLeavesAnEmptyTable) {
    Table table = Table::create(file, kAllTypes);
    for (int i = 0; i < 5; ++i) table.append(fullRecord(i, 3000, 10));
    while (!ids(table).empty()) table.remove(ids(table).front());
    EXPECT_EQ(table.info().recordCount, 0u);
    EXPECT_TRUE(readAll(Table::open(file)).empty());
}

TEST_F(WriteTest, EmptyKeepsStructureAndClearsTheBlobFile) {
    Table table = Table::create(file, kAllTypes);
    fill(table);
    const fs::path mb = dir / "ALLTYPES.MB";
    ASSERT_TRUE(fs::exists(mb));
    // Makes sure the blob file has grown first, or the size check after empty() would prove
    // nothing.
    ASSERT_GT(fs::file_size(mb), 4096u);
    table.empty();
    EXPECT_EQ(table.info().recordCount, 0u);
    EXPECT_TRUE(readAll(table).empty());
    EXPECT_EQ(fs::file_size(mb), 4096u);                               // header block only
    EXPECT_EQ(fs::file_size(file), std::uintmax_t(table.info().headerSize));  // no data blocks
    {
        const Table reopened = Table::open(file);
        EXPECT_EQ(reopened.info().recordCount, 0u);
        EXPECT_EQ(reopened.fields().size(), kAllTypes.size());
        EXPECT_TRUE(readAll(reopened).empty());
    }
    // The emptied table takes records again, ids still unique.
    Record r = fullRecord(1, 3000, 3000);
    table.append(r);
    const auto after = readAll(Table::open(file));
    ASSERT_EQ(after.size(), 1u);
    EXPECT_EQ(std::get<std::string>(after[0][Notes]), std::get<std::string>(r[Notes]));
    // fill() used up ids 1 to 82, so the first record after empty() must get a higher one:
    // emptying does not restart the count.
    EXPECT_GT(std::get<std::int64_t>(after[0][Id]), std::int64_t(recordCases().size()));
}

TEST_F(WriteTest, AutoIncrementContinuesAfterReopenAndHeaderHoldsTheLastValue) {
    const std::vector<FieldDef> fields = {{"Id", FieldType::AutoInc, 0}, {"Name", FieldType::Alpha, 10}};
    {
        Table table = Table::create(file, fields);
        for (int i = 0; i < 3; ++i) table.append({Value{}, std::string("n") + std::to_string(i)});
        EXPECT_EQ(table.info().autoIncValue, 3);
    }
    // The four bytes at 0x49 hold the last id handed out. They are read from the file after the
    // table's scope has ended, so this checks what is stored and not what is in memory.
    EXPECT_EQ(paradox_test::le32(paradox_test::readFile(file), 0x49), 3u);
    {
        Table table = Table::open(file, OpenMode::ReadWrite);
        EXPECT_EQ(table.info().autoIncValue, 3);
        table.append({Value{}, std::string("n3")});
        // Walks to the end and keeps the id of the last record seen. It needs a table with at
        // least one record, otherwise the id is a default one.
        auto last = [&] {
            RecordId id;
            for (auto c = table.cursor(); c.next();) id = c.id();
            return id;
        };
        table.remove(last());  // id 4 is gone but never handed out again
        table.append({Value{}, std::string("n4")});
    }
    EXPECT_EQ(paradox_test::le32(paradox_test::readFile(file), 0x49), 5u);
    const auto records = readAll(Table::open(file));
    ASSERT_EQ(records.size(), 4u);
    const std::int64_t want[] = {1, 2, 3, 5};
    for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(std::get<std::int64_t>(records[i][0]), want[i]);
    EXPECT_EQ(Table::open(file).info().autoIncValue, 5);
}

struct CodePageCase {
    int codePage;
    const char* text;        // UTF-8
    const char* encoded;     // the same text in the code page
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// CodePageCase. It makes a failure name the code page instead of dumping the struct's raw bytes.
void PrintTo(const CodePageCase& c, std::ostream* out) { *out << c.codePage; }

class CodePage : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePage, TextRoundTripsAndIsStoredInThatCodePage) {
    const auto& c = GetParam();
    TempDir dir;
    const fs::path file = dir / "CP.DB";
    const std::vector<FieldDef> fields = {{"Text", FieldType::Alpha, 40}, {"Note", FieldType::Memo, 11}};
    {
        CreateOptions options;
        options.codePage = c.codePage;
        Table table = Table::create(file, fields, options);
        table.append({std::string(c.text), std::string(c.text) + " " + c.text});
    }
    const Table table = Table::open(file);
    EXPECT_EQ(table.info().codePage, c.codePage);
    const auto records = readAll(table);
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(std::get<std::string>(records[0][0]), c.text);
    EXPECT_EQ(std::get<std::string>(records[0][1]), std::string(c.text) + " " + c.text);
    const auto raw = paradox_test::rawRecords(paradox_test::readFile(file));
    ASSERT_EQ(raw.records.size(), 1u);
    // A round trip alone would also pass if the text were stored as UTF-8, so the raw bytes are
    // compared too. Text is the first field and starts at offset 0; only the encoded length is
    // compared, not the padding after it.
    EXPECT_EQ(raw.records[0].substr(0, std::strlen(c.encoded)), c.encoded);
}

// A hex escape takes in every hex digit that follows, so "\xe1" and "e" are separate literals, and
// the d and a after an escape are written as \x64 and \x61.
INSTANTIATE_TEST_SUITE_P(
    NonDefault, CodePage,
    testing::Values(CodePageCase{1251, "Привет, мир", "\xcf\xf0\xe8\xe2\xe5\xf2, \xec\xe8\xf0"},
                    CodePageCase{866, "Привет", "\x8f\xe0\xa8\xa2\xa5\xe2"},
                    CodePageCase{1250, "Łódź", "\xa3\xf3\x64\x9f"},
                    CodePageCase{852, "Łódź", "\x9d\xa2\x64\xab"},
                    CodePageCase{437, "Größe", "Gr\x94\xe1" "e"},
                    CodePageCase{850, "Ñandú", "\xa5\x61nd\xa3"}),
    [](const auto& info) { return "cp" + std::to_string(info.param.codePage); });

TEST(CalendarScale, DayNumbersFollowTheProlepticGregorianCount) {
    EXPECT_EQ(Date::fromYmd(1, 1, 1).days, 1);
    EXPECT_EQ(Date::fromYmd(2018, 1, 1).days, 736695);
    int y, m, d;
    // A leap day in a century year divisible by 400 checks the Gregorian rule in the other
    // direction. Folding the three parts into one number compares them at once.
    Date{730179}.toYmd(y, m, d);
    EXPECT_EQ(y * 10000 + m * 100 + d, 20000229);
}

}  // namespace
