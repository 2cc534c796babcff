// The log generator: the QSO record's layout, determinism and the mix of
// values the label builder and the benchmark depend on.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "loggen.h"
#include "support.h"

namespace {

using namespace paradox;

// The order matters beyond this test: the value test further down picks fields by position, with 2
// for Call, 3 for Band, 8 for QSent and 39 for Notes.
TEST(Loggen, FieldsAreTheQsoRecordInOrder) {
    const auto& fields = loggen::qsoFields();
    ASSERT_EQ(fields.size(), 60u);
    std::string names;
    // A space follows each name, the last one too, so the expected string also ends in a space.
    for (const auto& f : fields) names += f.name + " ";
    EXPECT_EQ(names,
              "Date Time Call Band Mode Power Sent Rcvd QSent QRcvd Qth Name Route Grid Country "
              "Prefix CQ_Zone ITU_Zone State County OptionButtons1 OptionButtons2 OptionButtons3 "
              "OptionBox1 OptionBox2 OptionBox3 OptionBox4 OptionBox5 OptionBox6 OptionBox7 "
              "OptionBox8 OptionBox9 OptionBox10 OptionBox11 OptionBox12 OptionBox13 OptionBox14 "
              "OptionBox15 OptionBox16 Notes WPX Freq IOTA Operator DxccNumber User1 User2 User3 "
              "User4 User5 LotwSent LotwRcvd QslSentDate QslRcvdDate LotwSentDate LotwRcvdDate "
              "SatName SatMode PropMode NewBandMode ");
    const std::map<std::string, std::pair<FieldType, int>> sample = {
        {"Date", {FieldType::Date, 0}},      {"Time", {FieldType::Time, 0}},
        {"Call", {FieldType::Alpha, 15}},    {"Band", {FieldType::Short, 0}},
        {"QSent", {FieldType::Logical, 0}},  {"Route", {FieldType::Alpha, 50}},
        {"Notes", {FieldType::Memo, 50}},    {"Freq", {FieldType::Long, 0}},
        {"DxccNumber", {FieldType::Long, 0}}, {"User5", {FieldType::Alpha, 20}},
        {"OptionButtons3", {FieldType::Short, 0}}, {"NewBandMode", {FieldType::Logical, 0}},
    };
    // The loop runs over the real fields and skips those without a sample entry. The name check
    // above has already pinned the names used as keys here.
    for (const auto& f : fields) {
        auto it = sample.find(f.name);
        if (it == sample.end()) continue;
        EXPECT_EQ(f.type, it->second.first) << f.name;
        EXPECT_EQ(f.size, it->second.second) << f.name;
    }
}

// Generators a and b advance in lockstep and must agree record by record. One differing record
// from seed 8 is enough, and the short circuit stops drawing from c once it has been found.
TEST(Loggen, SameSeedSameLog) {
    loggen::QsoGenerator a(7), b(7), c(8);
    bool differs = false;
    for (int i = 0; i < 2000; ++i) {
        const Record ra = a.next();
        ASSERT_EQ(ra, b.next()) << i;
        differs = differs || !(ra == c.next());
    }
    EXPECT_TRUE(differs);
}

TEST(Loggen, ValuesAreVariedAndFitTheirFields) {
    const auto& fields = loggen::qsoFields();
    const int call = 2, band = 3, qsent = 8, notes = 39;
    loggen::QsoGenerator generator(42);
    const int n = 20'000;
    std::map<std::string, int> calls;
    std::set<std::int64_t> bands;
    int withNotes = 0, longNotes = 0, longCalls = 0, sent = 0, unsent = 0, unmarked = 0;
    // Day 0 lies before day 1, which is 0001-01-01, so the first record passes the order check.
    Date previous{0};
    for (int i = 0; i < n; ++i) {
        const Record r = generator.next();
        ASSERT_EQ(r.size(), fields.size());
        for (std::size_t f = 0; f < fields.size(); ++f) {
            // A blank Alpha value holds no string and is skipped. The limit is compared with the
            // string's length in bytes, not characters.
            if (fields[f].type == FieldType::Alpha && std::holds_alternative<std::string>(r[f])) {
                ASSERT_LE(std::get<std::string>(r[f]).size(), std::size_t(fields[f].size)) << fields[f].name;
            }
        }
        // std::get throws on a blank, so a record without a call, band or date fails the test
        // here.
        const auto& callsign = std::get<std::string>(r[call]);
        ++calls[callsign];
        longCalls += callsign.size() >= 13;
        bands.insert(std::get<std::int64_t>(r[band]));
        // QSent has three states: blank, true and false. Blank has to be tested first, because
        // std::get<bool> would throw on it.
        if (isBlank(r[qsent])) {
            ++unmarked;
        } else {
            (std::get<bool>(r[qsent]) ? sent : unsent)++;
        }
        if (!isBlank(r[notes])) {
            ++withNotes;
            longNotes += std::get<std::string>(r[notes]).size() > 2048;
        }
        const Date day = std::get<Date>(r[0]);
        // Equal days are allowed, so several contacts can share a date; only a step backwards
        // fails.
        EXPECT_GE(day.days, previous.days) << "contacts come in time order";
        previous = day;
    }
    // With 20,000 records this accepts from 1,600 to 2,400 with notes. The seed is fixed, so a
    // given generator gives the same counts on every run.
    EXPECT_NEAR(double(withNotes) / n, 0.10, 0.02);
    EXPECT_GT(longNotes, 0);
    EXPECT_GT(longCalls, 0);
    // Counts distinct callsigns seen at least twice, not the repeated contacts themselves; at
    // least 101 are needed.
    EXPECT_GT(std::count_if(calls.begin(), calls.end(), [](const auto& c) { return c.second > 1; }), 100);
    EXPECT_GE(bands.size(), 10u);
    // More than 6,666 must be true and more than 5,000 false, which leaves at most 8,332 for
    // blanks.
    EXPECT_GT(sent, n / 3);
    EXPECT_GT(unsent, n / 4);
    EXPECT_GT(unmarked, 0);
}

TEST(Loggen, WritesATableThatReadsBackAsGenerated) {
    paradox_test::TempDir dir;
    const auto file = dir / "log2024.DB";
    loggen::writeLog(file, 3, 1500);
    const Table table = Table::open(file);
    EXPECT_EQ(table.info().recordCount, 1500u);
    // A second generator with the seed given to writeLog recreates the expected records, so none
    // need to be kept from the writing.
    loggen::QsoGenerator generator(3);
    std::vector<Record> expected;
    for (int i = 0; i < 1500; ++i) expected.push_back(generator.next());
    EXPECT_EQ(paradox_test::compareRecords(loggen::qsoFields(), expected, paradox_test::readAll(table)), "");
    EXPECT_EQ(table.info().blockSizeKb, loggen::kLogBlockSizeKb);
}

TEST(Loggen, RecognisesTheLogsItMakes) {
    paradox_test::TempDir dir;
    const auto log = dir / "log.DB", other = dir / "other.DB";
    loggen::writeLog(log, 1, 300);
    // This table shares the log's block size and is asked about with its true count of 0, so
    // neither of those can be the reason for the refusal expected below.
    Table::create(other, {{"Call", FieldType::Alpha, 15}}, CreateOptions{1252, loggen::kLogBlockSizeKb});
    EXPECT_TRUE(loggen::isCurrentLog(log, 300));
    EXPECT_FALSE(loggen::isCurrentLog(log, 301));
    EXPECT_FALSE(loggen::isCurrentLog(other, 0));
    // A missing file has to give false rather than an exception, which would fail the test.
    EXPECT_FALSE(loggen::isCurrentLog(dir / "missing.DB", 0));
}

}  // namespace
