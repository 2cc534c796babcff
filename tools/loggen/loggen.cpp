/*
 * Generates QSO records from a seed and writes them to a Paradox table. makeQsoFields sets the
 * column order, and QsoGenerator::next fills a record by position in that same order, so the two
 * must change together. For each QSO, next() moves the clock on, lets callsign() choose the call
 * and its country, and derives the other fields from these and from further draws. All draws share
 * one state, so a changed draw or table alters the rest of the log. writeLog appends the records
 * in batches, and isCurrentLog checks whether an existing table still has this layout.
 */
#include "loggen.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdlib>
#include <string>

namespace loggen {
namespace {

using paradox::FieldDef;
using paradox::FieldType;
using paradox::Value;

// Lists the 60 columns. The number is the size of a text or memo field; types of fixed width carry
// 0. next() keeps its texts within these sizes, such as 15 characters for a call.
std::vector<FieldDef> makeQsoFields() {
    std::vector<FieldDef> f = {
        {"Date", FieldType::Date, 0},      {"Time", FieldType::Time, 0},
        {"Call", FieldType::Alpha, 15},    {"Band", FieldType::Short, 0},
        {"Mode", FieldType::Alpha, 5},     {"Power", FieldType::Short, 0},
        {"Sent", FieldType::Alpha, 3},     {"Rcvd", FieldType::Alpha, 3},
        {"QSent", FieldType::Logical, 0},  {"QRcvd", FieldType::Logical, 0},
        {"Qth", FieldType::Alpha, 40},     {"Name", FieldType::Alpha, 20},
        {"Route", FieldType::Alpha, 50},   {"Grid", FieldType::Alpha, 6},
        {"Country", FieldType::Alpha, 40}, {"Prefix", FieldType::Alpha, 5},
        {"CQ_Zone", FieldType::Short, 0},  {"ITU_Zone", FieldType::Short, 0},
        {"State", FieldType::Alpha, 2},    {"County", FieldType::Alpha, 40},
    };
    for (int i = 1; i <= 3; ++i) f.push_back({"OptionButtons" + std::to_string(i), FieldType::Short, 0});
    for (int i = 1; i <= 16; ++i) f.push_back({"OptionBox" + std::to_string(i), FieldType::Logical, 0});
    // In-record size 50: a 40-byte leader and the 10-byte blob descriptor.
    f.push_back({"Notes", FieldType::Memo, 50});
    f.push_back({"WPX", FieldType::Alpha, 5});
    f.push_back({"Freq", FieldType::Long, 0});
    f.push_back({"IOTA", FieldType::Alpha, 8});
    f.push_back({"Operator", FieldType::Alpha, 12});
    f.push_back({"DxccNumber", FieldType::Long, 0});
    for (int i = 1; i <= 5; ++i) f.push_back({"User" + std::to_string(i), FieldType::Alpha, 20});
    f.push_back({"LotwSent", FieldType::Logical, 0});
    f.push_back({"LotwRcvd", FieldType::Logical, 0});
    f.push_back({"QslSentDate", FieldType::Date, 0});
    f.push_back({"QslRcvdDate", FieldType::Date, 0});
    f.push_back({"LotwSentDate", FieldType::Date, 0});
    f.push_back({"LotwRcvdDate", FieldType::Date, 0});
    f.push_back({"SatName", FieldType::Alpha, 10});
    f.push_back({"SatMode", FieldType::Alpha, 5});
    f.push_back({"PropMode", FieldType::Alpha, 5});
    f.push_back({"NewBandMode", FieldType::Logical, 0});
    return f;
}

// The generator passes a country around as its index in kCountries, so the call, zones, DXCC
// number and prefix of a QSO come from one row.
struct Country {
    const char* prefix;
    const char* name;
    int cq, itu, dxcc;
    const char* iota;   // an island group some of its stations work from, or null
};

const Country kCountries[] = {
    {"K", "United States", 5, 8, 291, nullptr},     {"W", "United States", 4, 7, 291, nullptr},
    {"N", "United States", 3, 6, 291, nullptr},     {"VE", "Canada", 5, 9, 1, nullptr},
    {"DL", "Fed. Rep. of Germany", 14, 28, 230, nullptr},
    {"G", "England", 14, 27, 223, nullptr},         {"F", "France", 14, 27, 227, nullptr},
    {"EA", "Spain", 14, 37, 281, nullptr},          {"EA8", "Canary Islands", 33, 36, 29, "AF-004"},
    {"I", "Italy", 15, 28, 248, nullptr},           {"IS0", "Sardinia", 15, 28, 225, "EU-024"},
    {"JA", "Japan", 25, 45, 339, nullptr},          {"VK", "Australia", 30, 59, 150, nullptr},
    {"ZL", "New Zealand", 32, 60, 170, nullptr},    {"PY", "Brazil", 11, 15, 108, nullptr},
    {"LU", "Argentina", 13, 14, 100, nullptr},      {"UA", "European Russia", 16, 29, 54, nullptr},
    {"SP", "Poland", 15, 28, 269, nullptr},         {"OK", "Czech Republic", 15, 28, 503, nullptr},
    {"HA", "Hungary", 15, 28, 239, nullptr},        {"9A", "Croatia", 15, 28, 497, nullptr},
    {"ON", "Belgium", 14, 27, 209, nullptr},        {"PA", "Netherlands", 14, 27, 263, nullptr},
    {"OZ", "Denmark", 14, 18, 221, nullptr},        {"SM", "Sweden", 14, 18, 284, nullptr},
    {"OH", "Finland", 15, 18, 224, nullptr},        {"ZS", "South Africa", 38, 57, 462, nullptr},
    {"VU", "India", 22, 41, 324, nullptr},          {"BY", "China", 24, 44, 318, nullptr},
    {"KH6", "Hawaii", 31, 61, 110, "OC-019"},
};

const char* const kNames[] = {"John", "Hans", "Pierre", "Jose", "Marco", "Taro", "Ivan", "Piotr",
                              "Jan", "Lars", "Mike", "Bob", "Karl", "Luis", "Anna", "Maria",
                              "Bill", "Ken", "Erik", "Tom", "Giuseppe", "Wolfgang", "Dave"};
const char* const kQths[] = {"Springfield", "Munich", "Lyon", "Valencia", "Turin", "Osaka",
                             "Moscow", "Krakow", "Brno", "Sydney", "Auckland", "Sao Paulo",
                             "Cordoba", "Ghent", "Utrecht", "Aarhus", "Uppsala", "Tampere",
                             "Cape Town", "Pune", "Hilo", "Las Palmas", "Cagliari"};
const char* const kStates[] = {"CA", "TX", "NY", "FL", "OH", "WA", "CO", "MA"};
const char* const kCounties[] = {"Los Angeles", "Harris", "Kings", "Miami-Dade", "Franklin",
                                 "King", "Denver", "Middlesex"};
const char* const kNoteWords[] = {"nice", "signal", "QSB", "pileup", "first", "contact", "with",
                                  "station", "new", "band", "fade", "antenna", "dipole", "yagi",
                                  "weather", "rain", "contest", "QRM", "portable", "summit",
                                  "sked", "via", "manager", "card", "requested", "73"};

// The weights of kBands add up to 100, so each is the percentage of QSOs on that band. next()
// relies on this sum when it picks a band with a roll of 0 to 99.
struct Band {
    int metres;
    int lowKhz, widthKhz;
    int weight;
};
const Band kBands[] = {{160, 1810, 190, 3},   {80, 3500, 300, 8},   {40, 7000, 200, 15},
                       {30, 10100, 50, 6},    {20, 14000, 350, 25}, {17, 18068, 100, 8},
                       {15, 21000, 450, 12},  {12, 24890, 100, 5},  {10, 28000, 1700, 10},
                       {6, 50000, 4000, 5},   {2, 144000, 2000, 3}};

// Turns a random number into n capital letters by taking base-26 digits, the lowest first: 28 with
// n = 2 gives "CB" (28 % 26 = 2, then 28 / 26 = 1).
std::string letters(std::uint64_t r, int n) {
    std::string s;
    for (int i = 0; i < n; ++i, r /= 26) s += char('A' + r % 26);
    return s;
}

// Turns an empty text into a default Value, the same one next() uses for fields it leaves blank.
Value text(std::string s) { return s.empty() ? Value{} : Value{std::move(s)}; }

}  // namespace

// Built on the first call and kept until the program ends, so callers may hold the reference.
const std::vector<FieldDef>& qsoFields() {
    static const std::vector<FieldDef> fields = makeQsoFields();
    return fields;
}

QsoGenerator::QsoGenerator(std::uint64_t seed, bool variedRoutes) : state_(seed), varied_(variedRoutes), minutes_(0) {}

// splitmix64: fixed by its definition, so logs are the same everywhere.
std::uint64_t QsoGenerator::random() {
    // Steps the stored state and copies it into z; the mixing below works on the copy, so the
    // state itself stays a plain counter with a fixed step.
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// Returns a call and sets `country` to the row it counts for. The first 400 calls are all made
// anew and fill the pool of regulars; after that about 35 in 100 QSOs repeat a pooled call, so
// stations turn up more than once.
std::string QsoGenerator::callsign(std::size_t& country) {
    // The size is tested first, so no draw is spent on the chance while the pool is filling.
    if (regulars_.size() >= 400 && chance(35)) {
        const auto& regular = regulars_[below(regulars_.size())];
        country = regular.second;
        return regular.first;
    }
    country = below(std::size(kCountries));
    const std::string prefix = kCountries[country].prefix;
    std::string call = prefix;
    // A prefix such as EA8 or KH6 already ends in its digit; others get one, so DL may become DL5.
    if (!std::isdigit(static_cast<unsigned char>(call.back()))) call += char('0' + below(10));
    call += letters(random(), 1 + int(below(3)));
    if (chance(4)) {
        // A visitor signing from abroad: HOME/CALL/P, up to the full 15 characters.
        std::size_t home = below(std::size(kCountries));
        std::string visitor = std::string(kCountries[home].prefix) + char('0' + below(10)) +
                              letters(random(), 3);
        // The prefix in front tells where the visitor is, so `country` stays as drawn and the home
        // country only shapes the call.
        call = prefix + "/" + visitor + (chance(50) ? "/P" : "/QRP");
        // With the present prefixes the longest result is 3 + 1 + 7 + 4 = 15 characters, just the
        // size of the Call field. The cut matters once a longer prefix is added.
        if (call.size() > 15) call.resize(15);
    } else if (chance(3)) {
        call += chance(50) ? "/P" : "/MM";
    }
    // varied_ is tested first, so a generator without varied routes spends no draw here and its
    // sequence stays unchanged.
    if (varied_ && chance(15)) vary(call, country);
    // The call is stored after vary(), together with the country vary() may have changed, so a
    // repeat brings back a matching pair. Once the pool is full, 5 in 100 new calls replace a
    // random entry, so the regulars slowly change.
    if (regulars_.size() < 400) regulars_.push_back({call, country});
    else if (chance(5)) regulars_[below(regulars_.size())] = {call, country};
    return call;
}

// A plain call of the country: its prefix, a digit unless the prefix ends
// in one, and two or three letters.
std::string QsoGenerator::stationCall(std::size_t country) {
    std::string call = kCountries[country].prefix;
    if (!std::isdigit(static_cast<unsigned char>(call.back()))) call += char('0' + below(10));
    return call + letters(random(), 2 + int(below(2)));
}

// The ways of signing that a QSL bureau must see through.
void QsoGenerator::vary(std::string& call, std::size_t& country) {
    // Drawn for every case, also for those that do not use it.
    const std::size_t abroad = below(std::size(kCountries));
    // Cases 0 and 1 sign a home call from abroad and so move `country` to the foreign row: a
    // German call with Italy drawn becomes DL5KPA/I or I/DL5KPA/P, counted as Italy. Cases 4 and 5
    // replace the call but leave `country` alone, and the rest add a suffix to the call they were
    // given.
    switch (below(7)) {
    case 0: call = stationCall(country) + "/" + kCountries[abroad].prefix; country = abroad; break;
    case 1: call = std::string(kCountries[abroad].prefix) + "/" + stationCall(country) + "/P"; country = abroad; break;
    case 2: call += "/" + std::to_string(below(10)); break;
    case 3: call += std::array{"/M", "/QRP", "/A", "/AM"}[below(4)]; break;
    case 4: call = "Q" + std::to_string(below(10)) + letters(random(), 3); break;   // no country holds Q
    case 5: call = std::array{"IT9", "IW9", "IG9"}[below(3)] + letters(random(), 3); break;   // counted for awards only
    default: call += "/P"; break;
    }
    // A suffix can push a long call past the field size: 13 characters plus "/QRP" make 17 and are
    // cut to 15.
    if (call.size() > 15) call.resize(15);
}

// `roll` must be 0 to 99. The limits are cumulative, so each share is the gap to the limit before:
// without varied routes 50 in 100 are empty, 25 BURO, 10 DIRECT and 15 name a manager. Only the
// branches that need a call draw further numbers.
std::string QsoGenerator::route(std::uint64_t roll) {
    if (!varied_)
        return roll < 50   ? ""
               : roll < 75 ? "BURO"
               : roll < 85 ? "DIRECT"
                           : "via " + std::string(kCountries[below(std::size(kCountries))].prefix) +
                                 char('0' + below(10)) + letters(random(), 2);
    if (roll < 30) return "";
    if (roll < 40) return "via bureau";
    if (roll < 47) return "BURO";
    if (roll < 56) return "DIRECT";
    if (roll < 62) return "LOTW";
    if (roll < 66) return "eQSL";
    if (roll < 68) return "electronic only";
    // Drawn once for all the manager forms below. A roll of 80 passes the limit 78 and stops at
    // 85, which gives the bare call without "via".
    const std::string manager = stationCall(below(std::size(kCountries)));
    if (roll < 78) return "via " + manager;
    if (roll < 85) return manager;
    if (roll < 91) return manager + " direct";
    if (roll < 96) return "QSL via " + std::string(kCountries[below(std::size(kCountries))].prefix) + "/" + manager;
    return "via Q" + std::to_string(below(10)) + letters(random(), 2);
}

paradox::Record QsoGenerator::next() {
    using paradox::Date;
    // The days of the first date are worked out once; each QSO adds whole days to them.
    static const std::int32_t firstDay = Date::fromYmd(2001, 1, 1).days;
    paradox::Record r(qsoFields().size());
    // Adds 0 to 44 minutes, so the minute count does not run backwards. With 22 on average, a day
    // holds about 65 QSOs.
    minutes_ += std::int64_t(below(45));
    // A count of 3000 minutes gives day 2, January 3, and leaves 120 minutes, which the Time field
    // below turns into 02:00.
    const std::int32_t day = firstDay + std::int32_t(minutes_ / 1440);
    std::size_t country = 0;
    // callsign() sets `country`, so it must run before the row is looked up; otherwise the zones
    // and names would belong to row 0.
    const std::string call = callsign(country);
    const Country& c = kCountries[country];

    // Takes the weights off the roll until it falls below zero: 30 - 3 - 8 - 15 = 4, and 4 - 6 is
    // negative, so 30 m is chosen. As the weights add up to 100, some band is reached for every
    // roll.
    int weight = int(below(100));
    const Band* band = &kBands[0];
    for (const Band& b : kBands)
        if ((weight -= b.weight) < 0) { band = &b; break; }
    const char* const modes[] = {"SSB", "CW", "FT8", "RTTY", "FM", "FT4", "PSK31", "AM"};
    // On 2 m, 60 in 100 QSOs are FM, which is index 4. Otherwise 70 in 100 choose among the first
    // three modes and the rest among all eight, so the order of the list matters.
    const std::string mode = modes[band->metres == 2 && chance(60) ? 4 : below(chance(70) ? 3 : 8)];
    auto report = [&] {
        if (mode == "FT8" || mode == "FT4") {
            // Levels run from -24 to +5 and are written with a sign and two digits, such as "-07"
            // or "+00", to fill the three characters of the field.
            const int db = int(below(30)) - 24;
            return std::string(db < 0 ? "-" : "+") + (std::abs(db) < 10 ? "0" : "") + std::to_string(std::abs(db));
        }
        const std::string rs = std::to_string(5 - below(2)) + std::to_string(9 - below(4));
        // CW, RTTY and PSK31 carry a third digit for tone, as in 589; voice modes stop at two.
        return mode == "CW" || mode == "RTTY" || mode == "PSK31" ? rs + "9" : rs;
    };
    // One roll decides both the flag and the date: 0 to 54 is sent, 55 to 94 not sent, and 95 to
    // 99 leaves QSent blank. The sent date further down is filled only in the first case.
    const int qsent = int(below(100));   // sent, not sent, or never marked
    const bool sent = qsent < 55;
    const bool received = chance(45);
    const bool lotwSent = chance(30);

    // Fields are filled purely by position, so each one needs exactly one assignment, even when
    // blank. One left out would shift all later values into the wrong columns.
    int i = 0;
    r[i++] = Date{day};
    // The seconds are drawn apart from the minute count, so two QSOs in the same minute may be
    // stored out of order.
    r[i++] = paradox::Time{std::int32_t(minutes_ % 1440 * 60'000 + std::int64_t(below(60)) * 1000)};
    r[i++] = call;
    r[i++] = std::int64_t{band->metres};
    r[i++] = mode;
    // 100 stands three times in the list, so half of the QSOs use it.
    r[i++] = std::int64_t{std::array{5, 100, 100, 100, 400, 1000}[below(6)]};
    r[i++] = report();
    r[i++] = report();
    r[i++] = qsent < 95 ? Value{sent} : Value{};
    r[i++] = received;
    r[i++] = text(chance(80) ? kQths[below(std::size(kQths))] : "");
    r[i++] = text(chance(85) ? kNames[below(std::size(kNames))] : "");
    r[i++] = text(route(below(100)));
    std::string grid = letters(random(), 2);
    grid += char('0' + below(10));
    grid += char('0' + below(10));
    // Six characters for 60 in 100 locators, with the last two in lower case; the others stop at
    // four.
    if (chance(60)) {
        const std::string sub = letters(random(), 2);
        grid += char(std::tolower(sub[0]));
        grid += char(std::tolower(sub[1]));
    }
    r[i++] = grid;
    r[i++] = std::string(c.name);
    r[i++] = std::string(c.prefix);
    r[i++] = std::int64_t{c.cq};
    r[i++] = std::int64_t{c.itu};
    // Tested by DXCC number because the K, W and N rows all carry 291. Hawaii has its own number
    // and gets no state or county.
    const bool american = c.dxcc == 291;
    r[i++] = american ? Value{std::string(kStates[below(std::size(kStates))])} : Value{};
    r[i++] = american && chance(70) ? Value{std::string(kCounties[below(std::size(kCounties))])} : Value{};
    for (int k = 0; k < 3; ++k) r[i++] = std::int64_t(below(4));
    // Three results are possible: 10 in 100 boxes stay blank, and of the rest 15 in 100 are true.
    for (int k = 0; k < 16; ++k) r[i++] = chance(10) ? Value{} : Value{chance(15)};
    if (chance(10)) {
        std::string note;
        // One note in 20 has 500 to 799 words. Even with two-letter words that is 1,499 bytes, far
        // more than the 40-byte leader holds, so the log also has long memos.
        const std::size_t words = chance(5) ? 500 + below(300) : 2 + below(60);
        for (std::size_t w = 0; w < words; ++w) {
            note += w ? (below(12) == 0 ? "\r\n" : " ") : "";
            note += kNoteWords[below(std::size(kNoteWords))];
        }
        r[i++] = note;
    } else {
        r[i++] = Value{};
    }
    std::string wpx = c.prefix;
    // The digit comes from the call itself, so DL5KP gives DL5; a prefix that ends in a digit is
    // used as it is.
    if (!std::isdigit(static_cast<unsigned char>(wpx.back()))) wpx += call.size() > wpx.size() ? call[wpx.size()] : '0';
    r[i++] = wpx.substr(0, 5);
    r[i++] = std::int64_t(band->lowKhz + std::int64_t(below(std::uint64_t(band->widthKhz))));
    r[i++] = c.iota && chance(60) ? Value{std::string(c.iota)} : Value{};
    r[i++] = chance(90) ? Value{std::string("DL1KOR")} : Value{std::string("DL1KOR/P")};
    r[i++] = std::int64_t{c.dxcc};
    for (int k = 0; k < 5; ++k)
        r[i++] = chance(5) ? Value{"user " + std::to_string(k + 1) + " " + letters(random(), 4)} : Value{};
    r[i++] = lotwSent;
    r[i++] = lotwSent && chance(50);
    r[i++] = sent ? Value{Date{day + std::int32_t(below(90))}} : Value{};
    r[i++] = received ? Value{Date{day + 20 + std::int32_t(below(400))}} : Value{};
    r[i++] = lotwSent ? Value{Date{day + std::int32_t(below(10))}} : Value{};
    r[i++] = lotwSent && chance(50) ? Value{Date{day + 1 + std::int32_t(below(30))}} : Value{};
    // One flag for the three fields below, so satellite name, mode and propagation are either all
    // filled for a satellite QSO or the name and mode stay blank.
    const bool satellite = band->metres == 2 && chance(20);
    r[i++] = satellite ? Value{std::string(chance(50) ? "AO-91" : "SO-50")} : Value{};
    r[i++] = satellite ? Value{std::string("U/V")} : Value{};
    r[i++] = satellite ? Value{std::string("SAT")} : chance(3) ? Value{std::string("ES")} : Value{};
    r[i++] = chance(8);
    return r;
}

void writeLog(const std::filesystem::path& out, std::uint64_t seed, std::uint64_t records, bool variedRoutes) {
    // Removes every file that belongs to the old table before the new one is created. From here on
    // the earlier log is gone, even if a later step throws.
    for (const auto& file : paradox::familyFiles(out)) std::filesystem::remove(file);
    paradox::CreateOptions options;
    options.blockSizeKb = kLogBlockSizeKb;
    paradox::Table table = paradox::Table::create(out, qsoFields(), options);
    QsoGenerator generator(seed, variedRoutes);
    constexpr std::uint64_t kBatch = 10'000;
    std::vector<paradox::Record> batch;
    batch.reserve(kBatch);
    // The inner loop advances `done`, so 25,000 records go out as 10,000, 10,000 and 5,000. With 0
    // records the table is created and stays empty.
    for (std::uint64_t done = 0; done < records;) {
        batch.clear();
        for (; batch.size() < kBatch && done < records; ++done) batch.push_back(generator.next());
        table.appendAll(batch);
    }
}

bool isCurrentLog(const std::filesystem::path& db, std::uint64_t records) {
    try {
        const paradox::TableInfo info = paradox::Table::open(db).info();
        // The form of std::equal with both ends also compares the number of fields. Only names and
        // types are compared, not field sizes.
        return info.recordCount == records && info.blockSizeKb == kLogBlockSizeKb &&
               std::equal(info.fields.begin(), info.fields.end(), qsoFields().begin(), qsoFields().end(),
                          [](const FieldDef& a, const FieldDef& b) { return a.name == b.name && a.type == b.type; });
    } catch (const paradox::Error&) {
        return false;
    }
}

}  // namespace loggen
