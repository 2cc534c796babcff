// The program's data directory: the five repository tables, the empty label
// table and a sample Korvel log, as Paradox tables.
#pragma once

#include "labels/records.h"
#include "paradox/table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace korvelsetup {

struct TDataTable {
    QString FileName;
    std::vector<paradox::FieldDef> Fields;
};

// rbFolder.db, rbItem.DB, rbTable.db, rbField.db, rbJoin.DB.
std::vector<TDataTable> RepositoryTables();
TDataTable LabelTable();     // QSLLabels.DB, the label record
TDataTable LabelInfoTable(); // QSLLabelInfo.DB, the companion of the labels
TDataTable SampleLogTable(); // logSample.db, the QSO record

struct TSetUpResult {
    QStringList Created;
    QStringList Kept;        // existed already and were left alone
    QStringList Renewed;     // what the after-laying step answered
};

// The records a new table is laid with (the sample log has its own); called
// for each table about to be laid, in the order of RepositoryTables(), then
// the label table and its companion.
using TTableSeed = std::function<std::vector<paradox::Record>(const TDataTable& table)>;

// A step run once the tables are laid, while the directory is still held
// (renewing the ready reports); it answers the names of what it changed.
using TAfterLaying = std::function<QStringList()>;

// Creates every table of the data directory in `directory` (which must exist).
// An existing table is kept unless `force`, in which case it is replaced.
// The directory is held for the whole run, `after` included: a second run
// waits, so it never replaces a table the first one still reads.
TSetUpResult SetUpDataDirectory(const QString& directory, bool force, const TTableSeed& seed = {},
                                const TAfterLaying& after = {});

// Writes one table, replacing any table of that name in `directory`. The
// table is built whole under a temporary name and then renamed into place.
void WriteTable(const QString& directory, const TDataTable& table,
                const std::vector<paradox::Record>& records = {});

}  // namespace korvelsetup
