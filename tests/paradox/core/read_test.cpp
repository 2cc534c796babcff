/*
 * Opens tables, most of them real files from a corpus, and checks that the header, the decoded
 * field values and the record addressing come out as fixed literals. The usual path is
 * Table::open, then readAll for the rows, then std::get for the type a field must hold. Tests that
 * use corpus files start with KORVEL_REQUIRE_CORPUS, while the level 30 test builds its table in a
 * temporary directory. The numbers belong to particular files, so a changed corpus file needs
 * changed numbers here.
 */
#include <gtest/gtest.h>

#include "fixtures.h"

using namespace paradox;
using fixtures::corpus;
using fixtures::readAll;

namespace {
// Throws std::bad_variant_access when the value holds anything but a string, which gtest reports
// as a failure of the running test.
std::string text(const Value& v) { return std::get<std::string>(v); }
}

TEST(Read, HeaderOfALevel7Table) {
    KORVEL_REQUIRE_CORPUS();
    const auto t = Table::open(corpus("db/CUSTOMER.DB"));
    const TableInfo& i = t.info();
    EXPECT_EQ(i.fileVersion, 12);
    EXPECT_EQ(i.blockSizeKb, 2);
    EXPECT_EQ(i.recordSize, 394);
    EXPECT_EQ(i.headerSize, 2048);
    EXPECT_EQ(i.recordCount, 20u);
    EXPECT_TRUE(i.keyed);
    EXPECT_EQ(i.autoIncValue, 44);
    EXPECT_EQ(i.codePage, 1252);
    EXPECT_EQ(i.sortOrder, "ANSII850");
    // Must stop the test on a mismatch, because the next lines index fields[8].
    ASSERT_EQ(i.fields.size(), 10u);
    EXPECT_EQ(i.fields[8].name, "Comments");
    EXPECT_EQ(i.fields[8].type, FieldType::Memo);
    EXPECT_EQ(i.fields[8].size, 110);
    // Lookup ignores case: the header has "Comments". An unknown name gives -1, not an exception.
    EXPECT_EQ(t.fieldIndex("comments"), 8);
    EXPECT_EQ(t.fieldIndex("nothing"), -1);
}

TEST(Read, SixteenKilobyteBlocks) {
    KORVEL_REQUIRE_CORPUS();
    const auto t = Table::open(corpus("db/AREACODES.DB"));
    EXPECT_EQ(t.info().blockSizeKb, 16);
    EXPECT_EQ(readAll(t).size(), 370u);
}

TEST(Read, MemoInTheLeaderAndInTheBlobFile) {
    KORVEL_REQUIRE_CORPUS();
    const auto rows = readAll(Table::open(corpus("db/CUSTOMER.DB")));
    EXPECT_EQ(text(rows[0][8]), "Small comment (less 100 symbols)");
    // The field is 110 bytes wide, so a memo this long cannot lie in the record alone and comes
    // out right only when the .MB is read too.
    EXPECT_GT(text(rows[1][8]).size(), 100u);
}

TEST(Read, GraphicWithoutItsPrefix) {
    KORVEL_REQUIRE_CORPUS();
    const auto rows = readAll(Table::open(corpus("fields/graphic.db")));
    ASSERT_EQ(rows.size(), 3u);
    const auto& gif = std::get<Bytes>(rows[0][1]).data;
    EXPECT_EQ(gif.size(), 20078u);
    // "BM" is the signature of a Windows bitmap. Finding it at offset 0 shows that what the engine
    // stores in front of the picture has been stripped.
    EXPECT_EQ(gif.substr(0, 2), "BM");
    EXPECT_EQ(std::get<Bytes>(rows[2][1]).data.size(), 2074678u);
    EXPECT_TRUE(isBlank(rows[2][2]));
}

TEST(Read, BcdWithJunkLowDigits) {
    KORVEL_REQUIRE_CORPUS();
    const auto rows = readAll(Table::open(corpus("fields/bcd.db")));
    EXPECT_DOUBLE_EQ(std::get<double>(rows[0][0]), 1.23);
    // Same digits as the row before with the sign turned, so both the sign and the digits are
    // covered.
    EXPECT_DOUBLE_EQ(std::get<double>(rows[1][0]), -1.23);
    EXPECT_DOUBLE_EQ(std::get<double>(rows[0][2]), 0.123);
    EXPECT_DOUBLE_EQ(std::get<double>(rows[1][2]), -0.123);
    EXPECT_TRUE(isBlank(rows[2][1]));
}

TEST(Read, CalendarValues) {
    KORVEL_REQUIRE_CORPUS();
    const auto rows = readAll(Table::open(corpus("fields/date7.db")));
    int y, m, d;
    std::get<Date>(rows[0][0]).toYmd(y, m, d);
    EXPECT_EQ((std::array{y, m, d}), (std::array{2018, 1, 1}));
    EXPECT_EQ(std::get<Date>(rows[0][0]), Date::fromYmd(2018, 1, 1));
    // Fixes the origin of the day count: 1 January of year 1 is day 1, not day 0.
    EXPECT_EQ(Date::fromYmd(1, 1, 1).days, 1);
    EXPECT_EQ(Date::fromYmd(1996, 5, 4).days, 728783);
    // Times are milliseconds since midnight, so ten o'clock is 36000000.
    EXPECT_EQ(std::get<Time>(rows[0][1]).ms, 10 * 3600000);
    EXPECT_TRUE(isBlank(rows[3][0]));
    EXPECT_TRUE(isBlank(rows[4][1]));
    const auto ts = readAll(Table::open(corpus("fields/timestamp.db")));
    // A timestamp is the day number times 86400000 plus the milliseconds of the day; 3601000 is
    // 01:00:01.
    EXPECT_DOUBLE_EQ(std::get<Timestamp>(ts[1][0]).ms,
                     Date::fromYmd(2020, 2, 1).days * 86400000.0 + 3601000.0);
}

TEST(Read, RomanEightLanguageDriver) {
    KORVEL_REQUIRE_CORPUS();
    const auto rows = readAll(Table::open(corpus("db/ROMAN8.db")));
    EXPECT_EQ(text(rows[0][0]), "Š½ƒ¶");
}

TEST(Read, Level30TableWithASmallHeader) {
    fixtures::TempDir dir;
    fixtures::writeFile(dir / "OLD.DB", fixtures::level30Table({{"Egypt", 20}, {"Peru", -3}}));
    const auto t = Table::open(dir / "OLD.DB");
    EXPECT_EQ(t.info().fileVersion, 3);
    EXPECT_EQ(t.fields()[1].name, "Count");
    const auto rows = readAll(t);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(text(rows[1][0]), "Peru");
    // The negative count shows that the sign of a stored number survives decoding.
    EXPECT_EQ(std::get<std::int64_t>(rows[1][1]), -3);
}

TEST(Read, ReadByIdAndRecordReuse) {
    KORVEL_REQUIRE_CORPUS();
    const auto t = Table::open(corpus("db/CONTACTS.DB"));
    auto c = t.cursor();
    Record reused;
    std::vector<RecordId> ids;
    std::vector<Record> rows;
    while (c.next()) {
        // Refills the same Record for each row. The copy pushed next must hold this row alone,
        // which the comparison with t.read further down checks for row 30.
        c.record(reused);
        rows.push_back(reused);
        ids.push_back(c.id());
    }
    ASSERT_EQ(rows.size(), 55u);
    EXPECT_EQ(ids[54].block, 3);
    EXPECT_EQ(t.read(ids[30]), rows[30]);
    // Going on past the end stays false, and with no current record value() throws.
    EXPECT_EQ(c.next(), false);
    EXPECT_THROW(c.value(0), Error);
}

// A record kept in its stored form (as a sort keeps it) decodes field by
// field as the cursor decodes it, blobs read from the .MB included.
TEST(Read, StoredCopiesDecodeAsTheCursorDoes) {
    KORVEL_REQUIRE_CORPUS();
    for (const char* name : {"db/CUSTOMER.DB", "fields/memo.db", "fields/fmemo.db", "fields/graphic.db", "fields/bcd.db",
                             "fields/timestamp.db", "fields/logical.db", "fields/bytes.db"}) {
        const auto t = Table::open(corpus(name));
        const std::size_t size = static_cast<std::size_t>(t.info().recordSize);
        std::vector<std::vector<std::uint8_t>> copies;
        std::vector<Record> rows;
        Record r;
        for (auto c = t.cursor(); c.next();) {
            copies.emplace_back(c.stored(), c.stored() + size);
            // decodeStored gets a bare pointer and no length, so each copy is lengthened by the
            // padding the library asks for; resize fills it with zeros.
            copies.back().resize(size + Table::kStoredPadding);
            c.record(r);
            rows.push_back(r);
        }
        ASSERT_FALSE(rows.empty()) << name;
        Value v;
        for (std::size_t i = 0; i < rows.size(); ++i)
            for (std::size_t f = 0; f < rows[i].size(); ++f) {
                t.decodeStored(v, static_cast<int>(f), copies[i].data());
                EXPECT_EQ(v, rows[i][f]) << name << " record " << i << " field " << f;
            }
        // An index one past the last field must be refused.
        EXPECT_THROW(t.decodeStored(v, static_cast<int>(t.fields().size()), copies[0].data()), Error) << name;
    }
}

TEST(Read, FamilyFilesMatchWithoutRegardToCase) {
    KORVEL_REQUIRE_CORPUS();
    auto names = [](const std::filesystem::path& db) {
        std::vector<std::string> out;
        for (const auto& p : familyFiles(db)) out.push_back(p.filename().string());
        return out;
    };
    EXPECT_EQ(names(corpus("db/CUSTOMER.DB")),
              (std::vector<std::string>{"CUSTOMER.DB", "CUSTOMER.MB", "CUSTOMER.PX", "CUSTOMER.X06", "CUSTOMER.Y06"}));
    // The lower-case spelling must find the same five files.
    EXPECT_EQ(names(corpus("db/customer.db")).size(), 5u);
    EXPECT_EQ(names(corpus("db/AREACODES.DB")),
              (std::vector<std::string>{"AREACODES.DB", "AREACODES.PX", "AREACODES.XG0", "AREACODES.YG0"}));
    EXPECT_EQ(names(corpus("fields/logical.db")), (std::vector<std::string>{"logical.db", "logical.val"}));
}
