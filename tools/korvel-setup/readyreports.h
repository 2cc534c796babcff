// The ready reports a new data directory's repository starts with.
#pragma once

#include "datadir.h"

namespace korvelsetup {

// The seed for SetUpDataDirectory in `directory`: the folder "QSL Labels" in
// a new folder table, and the ready QSL label reports in a new item table,
// in that folder: the one laid in the same run, or the top-level "QSL
// Labels" of a folder table that was kept (a run cut short between the two
// tables); with no such folder, the new item table starts empty, so its
// items never name a folder of another repository.
TTableSeed ReadyReportsSeed(const QString& directory);

// Renews the ready reports of an existing repository in `directory` that are
// still exactly as set-up stored them (see reporting::RenewReadyLabelReports);
// answers their names.
QStringList RenewReadyReports(const QString& directory);

}  // namespace korvelsetup
