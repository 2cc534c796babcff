// The ready reports a new data directory's repository starts with.
#pragma once

#include "datadir.h"

// The seed for SetUpDataDirectory: the folder "QSL Labels" in a new folder
// table, and the ready QSL label reports in a new item table, but only when
// their folder was laid in the same run, so that they never name a folder of
// another repository.
TTableSeed ReadyReportsSeed();
