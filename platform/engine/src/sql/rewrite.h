// The classic local SQL, rewritten into SQLite's dialect.
//
// Table names are the only part that changes meaning: every name after FROM,
// JOIN, INTO or UPDATE (a file name with or without its extension, quoted or
// not) is replaced by the name of a virtual table that the query registers
// itself, and keeps its alias, or gets its base name as one ("lb.db" is "lb").
// SUBSTRING(x FROM a FOR b), EXTRACT(part FROM x) and TRIM(... FROM x) become
// SQLite's functions. Everything else reaches SQLite as written: quoted field
// names, True and False, joins, WHERE, ORDER BY and the common functions.
#pragma once

#include "engine/query.h"

#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace engine {

namespace sql {

struct TableRef {
    QString name;      // as written, without quotes
    QString vtab;      // the virtual table that stands for it
};

struct Rewritten {
    QString sql;
    QList<TableRef> tables;   // one per distinct name, letter case ignored
};

// Thrown for SQL that cannot be rewritten (an unterminated literal, a table
// named with a path or another database's alias).
class RewriteError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Rewritten rewrite(const QString& sql);

// For `SELECT <list> FROM ...` whose list holds only column names and stars
// ("*", "t.*", "Call", "t.\"Date\"", no expressions, aliases or DISTINCT):
// the text from FROM on. Nothing for any other statement.
std::optional<QString> afterPlainColumns(const QString& sql);

}  // namespace sql

}  // namespace engine
