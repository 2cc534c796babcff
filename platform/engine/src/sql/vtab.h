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
// every comparison, and sorts anything else with its external sorter. A
// table asked again and again for the records equal to an integer (the
// inner table of a join) answers from a lookup it makes once (lookup.h).
#pragma once

#include <paradox/table.h>

#include <QHash>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

struct sqlite3;

namespace engine {

namespace sql {

class Scan;

// Every table has a hidden column of this name (unless a field has it) that
// gives the slot of the reading cursor's scan in the registry: a statement
// that selects only it lets its reader take the row's values from the scan
// itself, without SQLite making a value of every column on every row.
inline constexpr char slotColumn[] = "korvel_scan_slot";

// The tables a connection may reach, by virtual-table name, and the scans of
// its open cursors by slot (null where a cursor closed or has not started).
// It must outlive the connection it is registered on.
struct TableRegistry {
    QHash<QString, std::shared_ptr<paradox::Table>> tables;
    std::vector<Scan*> scans;

    Scan* scan(std::int64_t slot) const
    {
        return slot >= 0 && std::uint64_t(slot) < scans.size() ? scans[std::size_t(slot)] : nullptr;
    }
};

// Whether `table` has the hidden slot column.
bool hasSlotColumn(const paradox::Table& table);

// Registers the module "paradox" on `db`. A table of the registry becomes
// reachable by "CREATE VIRTUAL TABLE temp.<name> USING paradox".
void registerModule(sqlite3* db, TableRegistry* registry);

// The declared type of a column for a Paradox field, as described above.
QString declaredType(const paradox::FieldDef& field);

}  // namespace sql

}  // namespace engine
