/*
 * Makes 320 QSO records in memory for the sample log. SampleLogRecords draws a day step, a
 * station, a band, a mode and the card flags for each QSO, then fills a RecordBuilder, which finds
 * columns by field name. Every draw comes from one Random object, whose state moves on with each
 * call. So a draw that is added, removed or moved changes all values after it, and so does a new
 * row in one of the tables.
 */
#include "samplelog.h"

#include "labels/records.h"

#include <array>
#include <cstdint>
#include <string>

namespace korvelsetup {

namespace {

struct Station {
    const char* call;
    const char* name;
    const char* qth;
    const char* country;
    const char* prefix;
    int cqZone;
    int ituZone;
    int dxcc;
    const char* grid;
    const char* route;   // QSL manager or bureau line; empty for none
    int weight;          // how often the station turns up in the log
    // Taken as a chance for each QSO, not as a quota: with 0 no card of the station is marked
    // sent.
    int sentPercent;     // share of its cards already sent
};

// Regulars first: they collect many QSOs and many unsent cards.
const std::array<Station, 24> kStations{{
    {"DL1ABC", "Klaus", "Hamburg", "Federal Republic of Germany", "DL", 14, 28, 230, "JO43xm", "BURO", 14, 25},
    {"JA1NUT", "Hiro", "Tokyo", "Japan", "JA", 25, 45, 339, "PM95tq", "via JARL bureau", 12, 30},
    {"ON4KST", "Jan", "Antwerp", "Belgium", "ON", 14, 27, 209, "JO21ef", "", 10, 30},
    {"on4kst", "Jan", "Antwerp", "Belgium", "ON", 14, 27, 209, "JO21ef", "", 4, 0},
    {"VP2E/DL1ABC/P", "Klaus", "The Valley", "Anguilla", "VP2E", 8, 11, 12, "FK88lf", "via DL1ABC", 6, 0},
    {"W1AW", "ARRL HQ", "Newington CT", "United States of America", "W", 5, 8, 291, "FN31pr", "DIRECT", 5, 60},
    {"G4XYZ", "Peter", "Leeds", "England", "G", 14, 27, 223, "IO93fs", "BURO", 5, 70},
    {"VK2DX", "Bruce", "Sydney", "Australia", "VK", 30, 59, 150, "QF56od", "via VK2DX direct", 4, 50},
    {"ZS6EZ", "Chris", "Pretoria", "South Africa", "ZS", 38, 57, 462, "KG44dd", "", 4, 60},
    {"PY2XB", "Jose", "Sao Paulo", "Brazil", "PY", 11, 15, 108, "GG66ql", "via PY2XB", 4, 40},
    {"EA8CUU", "Pedro", "Las Palmas", "Canary Islands", "EA8", 33, 36, 29, "IL28gc", "via EA5KB", 4, 20},
    {"K3LR", "Tim", "West Middlesex PA", "United States of America", "K", 5, 8, 291, "EN91hf", "via W3HNK", 3, 80},
    {"OH2BH", "Martti", "Espoo", "Finland", "OH", 15, 18, 224, "KP20km", "BURO", 3, 70},
    {"UA9CDC", "Vlad", "Ekaterinburg", "Asiatic Russia", "UA9", 17, 30, 15, "MO06sr", "via RW6HS", 3, 50},
    {"5B4AHJ", "Tony", "Limassol", "Cyprus", "5B", 20, 39, 215, "KM64mr", "DIRECT", 2, 50},
    {"VE3EJ", "John", "Ottawa", "Canada", "VE", 4, 4, 1, "FN25dj", "LoTW only", 2, 50},
    {"4X6TT", "Yuri", "Jerusalem", "Israel", "4X", 20, 39, 336, "KM71lr", "", 2, 50},
    {"HB9DX", "Urs", "Bern", "Switzerland", "HB", 14, 28, 287, "JN36qw", "BURO", 2, 60},
    {"LU1FM", "Mario", "Rosario", "Argentina", "LU", 13, 14, 100, "FF97ob", "via EA5KB", 2, 40},
    {"ZL1BYZ", "Wayne", "Auckland", "New Zealand", "ZL", 32, 60, 170, "RF72lm", "", 2, 50},
    {"9M2TO", "Tan", "Kuala Lumpur", "West Malaysia", "9M2", 28, 54, 299, "OJ03sd", "via 9M2TO", 1, 50},
    {"TF3CW", "Jonas", "Reykjavik", "Iceland", "TF", 40, 17, 242, "HP94ad", "BURO", 1, 50},
    {"SV9/DJ7RJ/P", "Rolf", "Crete", "Crete", "SV9", 20, 28, 40, "KM25ib", "via DJ7RJ", 1, 0},
    {"A61BK", "Saif", "Dubai", "United Arab Emirates", "A6", 21, 39, 391, "LL75ra", "", 1, 50},
}};

// A frequency is lowKHz plus a draw below widthKHz, so the upper edge itself is not reached: 40 m
// gives 7000 to 7199.
struct Band {
    int metres;
    int lowKHz;
    int widthKHz;
};
const std::array<Band, 10> kBands{{{160, 1810, 40}, {80, 3500, 300}, {40, 7000, 200},
                                   {30, 10100, 50}, {20, 14000, 350}, {17, 18068, 100},
                                   {15, 21000, 450}, {12, 24890, 100}, {10, 28000, 1700},
                                   {6, 50000, 500}}};
// report() compares these spellings to choose the form of the signal report, so a renamed mode
// must be changed there too.
const std::array<const char*, 6> kModes{"SSB", "CW", "FT8", "RTTY", "PSK31", "FM"};
const std::array<const char*, 8> kNotes{
    "Worked during the CQ WW DX contest, weak but steady signal.",
    "Operator asked for a paper card; send direct with two IRCs.",
    "First QSO on this band with that country.",
    "Pile-up, worked at the third call.",
    "Long path opening in the morning.",
    "Portable station, battery power, wire antenna.",
    "Sked arranged by e-mail the week before.",
    "Card returned by the bureau once, check the route.",
};

// A small fixed generator, so that every run lays the same log.
class Random {
public:
    std::uint32_t next()
    {
        // Unsigned arithmetic wraps at 32 bits by definition, which is the modulus this generator
        // needs.
        state_ = state_ * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short periods, so the lowest eight are
        // dropped. The 24 bits left also fit an int.
        return state_ >> 8;
    }
    // Gives 0 to n - 1; n must be above zero, as it is the divisor.
    int below(int n) { return int(next() % std::uint32_t(n)); }
    // True for `percent` of the 100 possible rolls: 0 is never true and 100 is always true.
    bool chance(int percent) { return below(100) < percent; }

private:
    std::uint32_t state_ = 20240601u;
};

class RecordBuilder {
public:
    // Sized to the whole QSO record at once, so fields that are not set keep a default Value and
    // the columns stay in place.
    RecordBuilder() : record_(labels::QsoRecord().size()) {}
    template <class V>
    RecordBuilder& set(const char* field, V value)
    {
        record_[index(field)] = paradox::Value(value);
        return *this;
    }
    RecordBuilder& text(const char* field, const std::string& value)
    {
        // An empty text leaves the column at its default Value instead of storing an empty string,
        // as for a station without a route.
        if (!value.empty())
            record_[index(field)] = value;
        return *this;
    }
    // Moves the record out, so the builder is spent afterwards; SampleLogRecords makes a new one
    // for each QSO.
    paradox::Record take() { return std::move(record_); }

private:
    // Searches the fields by exact name, so callers must pass a name the QSO record has, in the
    // same letter case.
    static std::size_t index(const char* field)
    {
        const auto& fields = labels::QsoRecord();
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].Name == QLatin1String(field))
                return std::size_t(i);
        return 0;
    }
    paradox::Record record_;
};

// Picks a station with a chance of its weight out of the sum of all weights, now 97. A roll of 30
// passes DL1ABC (30 - 14 = 16) and JA1NUT (16 - 12 = 4) and stops at ON4KST, as 4 is below 10.
const Station& pickStation(Random& random)
{
    int total = 0;
    for (const Station& s : kStations)
        total += s.weight;
    int roll = random.below(total);
    for (const Station& s : kStations) {
        if (roll < s.weight)
            return s;
        roll -= s.weight;
    }
    // The roll is below the total, so the loop has returned by now; this only gives the function a
    // result on every path.
    return kStations.front();
}

// FT8 gets a level from 0 down to -19. Voice modes get two digits, 55 to 59, and the other modes a
// third digit, as in 579. The caller draws twice, so the sent and received reports differ.
std::string report(const std::string& mode, Random& random)
{
    if (mode == "FT8")
        return std::to_string(-random.below(20));
    const std::string readability = std::to_string(5);
    const std::string strength = std::to_string(5 + random.below(5));
    if (mode == "SSB" || mode == "FM")
        return readability + strength;
    return readability + strength + "9";
}

}  // namespace

std::vector<paradox::Record> SampleLogRecords()
{
    // A local generator restarts from its fixed seed, so a second call returns the same records.
    Random random;
    std::vector<paradox::Record> records;
    paradox::Date day = paradox::Date::fromYmd(2021, 1, 3);
    const int qsoCount = 320;
    for (int n = 0; n < qsoCount; ++n) {
        // Steps of 0 to 3 days keep the dates in rising order, with several QSOs possible on one
        // day.
        day.days += random.below(4);
        const Station& station = pickStation(random);
        const Band& band = kBands[std::size_t(random.below(int(kBands.size())))];
        const std::string mode = kModes[std::size_t(random.below(int(kModes.size())))];
        const bool sent = random.chance(station.sentPercent);
        const bool received = random.chance(45);

        RecordBuilder qso;
        // The time is a whole minute in milliseconds, at most 1439 * 60,000 = 86,340,000. It is
        // drawn apart from the day, so QSOs of one day are not in order of time.
        qso.set("Date", day)
            .set("Time", paradox::Time{random.below(24 * 60) * 60'000})
            .text("Call", station.call)
            .set("Band", std::int64_t(band.metres))
            .text("Mode", mode)
            .set("Power", std::int64_t(random.chance(80) ? 100 : 400))
            .text("Sent", report(mode, random))
            .text("Rcvd", report(mode, random))
            .set("QSent", sent)
            .set("QRcvd", received)
            .text("Qth", station.qth)
            .text("Name", station.name)
            .text("Route", station.route)
            .text("Grid", station.grid)
            .text("Country", station.country)
            .text("Prefix", station.prefix)
            .set("CQ_Zone", std::int64_t(station.cqZone))
            .set("ITU_Zone", std::int64_t(station.ituZone))
            .set("Freq", std::int64_t(band.lowKHz + random.below(band.widthKHz)))
            .set("DxccNumber", std::int64_t(station.dxcc))
            .set("LotwSent", random.chance(70))
            .set("LotwRcvd", random.chance(40))
            .set("NewBandMode", random.chance(10));
        // Sets all 16 boxes to an explicit false, so that they do not keep the default Value.
        for (int box = 1; box <= 16; ++box)
            qso.set(("OptionBox" + std::to_string(box)).c_str(), false);
        // Only a card marked as sent gets a date, 3 to 42 days after the QSO, so flag and date
        // agree. The received date below follows the same rule with 20 to 219 days.
        if (sent)
            qso.set("QslSentDate", paradox::Date{day.days + 3 + random.below(40)});
        if (received)
            qso.set("QslRcvdDate", paradox::Date{day.days + 20 + random.below(200)});
        if (random.chance(12))
            qso.text("Notes", kNotes[std::size_t(random.below(int(kNotes.size())))]);
        if (band.metres == 10 && random.chance(30))
            qso.text("IOTA", "EU-005");
        records.push_back(qso.take());
    }
    return records;
}

}  // namespace korvelsetup
