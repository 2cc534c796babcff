// Realistic Korvel logbook tables: the 60-field QSO record, filled with
// plausible contacts that follow from a seed alone.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

#include "paradox/table.h"

namespace loggen {

// The QSO record's fields in their declared order, names and types.
const std::vector<paradox::FieldDef>& qsoFields();

// Makes one QSO after the other; the same seed gives the same log. With
// `variedRoutes` the routes name managers (before or after "direct"),
// electronic confirmations and calls no country holds, and more calls are
// signed abroad (CALL/PREFIX as well as PREFIX/CALL) or with a modifier;
// without it the log is the one earlier versions wrote for the seed.
class QsoGenerator {
public:
    explicit QsoGenerator(std::uint64_t seed, bool variedRoutes = false);
    paradox::Record next();

private:
    std::uint64_t random();
    std::uint64_t below(std::uint64_t n) { return random() % n; }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }
    std::string callsign(std::size_t& country);
    std::string stationCall(std::size_t country);
    void vary(std::string& call, std::size_t& country);
    std::string route(std::uint64_t roll);

    std::uint64_t state_;
    bool varied_;
    std::int64_t minutes_;              // minutes since the log's first day
    std::vector<std::pair<std::string, std::size_t>> regulars_;   // call, country
};

// The block size of the logs writeLog makes: 4 KB blocks address only about
// half a million QSOs (65,535 blocks), 16 KB blocks four times as many.
constexpr int kLogBlockSizeKb = 16;

// Creates `out` (replacing it) and appends `records` QSOs in batches: one
// flush sequence per batch keeps it fast while its memory stays bounded.
void writeLog(const std::filesystem::path& out, std::uint64_t seed, std::uint64_t records,
              bool variedRoutes = false);

// Whether `db` holds `records` QSOs in the layout and block size writeLog
// uses now (the seed is not checked): lets a benchmark reuse a log it made.
bool isCurrentLog(const std::filesystem::path& db, std::uint64_t records);

}  // namespace loggen
