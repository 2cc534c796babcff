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

// Makes one QSO after the other; the same seed gives the same log.
class QsoGenerator {
public:
    explicit QsoGenerator(std::uint64_t seed);
    paradox::Record next();

private:
    std::uint64_t random();
    std::uint64_t below(std::uint64_t n) { return random() % n; }
    bool chance(int percent) { return below(100) < std::uint64_t(percent); }
    std::string callsign(std::size_t& country);

    std::uint64_t state_;
    std::int64_t minutes_;              // minutes since the log's first day
    std::vector<std::pair<std::string, std::size_t>> regulars_;   // call, country
};

// The block size of the logs writeLog makes: 4 KB blocks address only about
// half a million QSOs (65,535 blocks), 16 KB blocks four times as many.
constexpr int kLogBlockSizeKb = 16;

// Creates `out` (replacing it) and appends `records` QSOs in batches: one
// flush sequence per batch keeps it fast while its memory stays bounded.
void writeLog(const std::filesystem::path& out, std::uint64_t seed, std::uint64_t records);

// Whether `db` holds `records` QSOs in the layout and block size writeLog
// uses now (the seed is not checked): lets a benchmark reuse a log it made.
bool isCurrentLog(const std::filesystem::path& db, std::uint64_t records);

}  // namespace loggen
