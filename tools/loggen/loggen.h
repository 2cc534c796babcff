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

// Creates `out` (replacing it) and appends `records` QSOs one at a time.
void writeLog(const std::filesystem::path& out, std::uint64_t seed, std::uint64_t records);

}  // namespace loggen
