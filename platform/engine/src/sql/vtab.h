// The SQLite virtual-table module that streams rows from Paradox tables.
//
// A query registers each of its tables itself (registerTable), before its SQL
// is prepared; the SQL text cannot create, attach or reach anything else. The
// columns are declared "<affinity> <type name>[(size)]" (for instance
// "TEXT String(15)", "INTEGER Boolean") so that SQLite compares them by the
// right affinity and the query can give `select *` columns their Paradox types.
//
// Values reach SQLite as: text for Alpha and Memo; integers for the integer
// kinds and for Logical (1, 0); reals for Number, Currency and BCD; text
// "YYYY-MM-DD", "HH:MM:SS[.mmm]", "YYYY-MM-DD HH:MM:SS[.mmm]" for Date, Time
// and Timestamp, which compare and sort correctly as text; blobs for the
// binary kinds; NULL for a blank.
//
// Simple comparisons with constants and an ORDER BY on the table's own
// columns are done by the table as it reads (scan.h); SQLite still checks
// every comparison, and sorts anything else with its external sorter.
#pragma once

#include <paradox/table.h>

#include <QHash>
#include <QString>

#include <memory>

struct sqlite3;

namespace engine::sql {

// The tables a connection may reach, by virtual-table name. It must outlive
// the connection it is registered on.
struct TableRegistry {
    QHash<QString, std::shared_ptr<paradox::Table>> tables;
};

// Registers the module "paradox" on `db`. A table of the registry becomes
// reachable by "CREATE VIRTUAL TABLE temp.<name> USING paradox".
void registerModule(sqlite3* db, TableRegistry* registry);

// The declared type of a column for a Paradox field, as described above.
QString declaredType(const paradox::FieldDef& field);

}  // namespace engine::sql
