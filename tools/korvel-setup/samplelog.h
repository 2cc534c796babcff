// A sample Korvel log: a few hundred QSOs of a busy station, always the same.
#pragma once

#include "paradox/table.h"

#include <vector>

namespace korvelsetup {

// Records in the column order of the QSO record. Mixed sent and unsent cards,
// several callsigns with more than four unsent QSOs, QSL routes, memo notes,
// a 13-character callsign and callsigns that differ only in letter case.
std::vector<paradox::Record> SampleLogRecords();

}  // namespace korvelsetup
