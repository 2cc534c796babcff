// The column of a statement's rows that tells which record of one of its
// tables each row comes from: a bare rowid of that table (in local SQL a
// row's rowid is its record's place in the table's own order). It tells the
// place whatever the statement joins, filters or sorts, as the engine cannot
// from its scans once SQLite sorts or joins.
#pragma once

#include <QString>

struct sqlite3_stmt;

namespace engine::sql {

struct TableRegistry;

struct PlaceColumn {
    int column = -1;  // none
    QString vtab;     // the table whose places it holds
};

// The first result column of `stmt` that is the bare rowid of a registered
// table, as SQLite's column metadata tells it. None when more than one
// column is a rowid, when the table has a field named rowid, or
// when the statement is a compound (UNION, INTERSECT, EXCEPT anywhere in
// `sql`), whose rows may come from another table than the metadata names.
PlaceColumn placeColumnOf(sqlite3_stmt* stmt, const QString& sql, const TableRegistry& registry);

// Whether `sql` holds UNION, INTERSECT or EXCEPT outside its literals,
// quoted names and comments.
bool holdsCompound(const QString& sql);

}  // namespace engine::sql
