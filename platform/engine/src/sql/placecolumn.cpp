/*
 * Finds the result column, if there is exactly one, whose value tells which record of a table a
 * row came from. placeColumnOf reads SQLite's column metadata and gives up whenever the answer
 * could be ambiguous. Its last check, holdsCompound, scans the SQL text word by word and uses
 * skipQuoted to pass over literals, quoted names and comments.
 */
#include "placecolumn.h"

#include "vtab.h"

#include <sqlite3.h>

namespace engine::sql {

namespace {

// With such a field, a column whose origin is "rowid" could be the field's data instead of the
// record's place.
bool hasFieldNamedRowid(const paradox::Table& table)
{
    for (const paradox::FieldDef& f : table.fields())
        if (QString::fromStdString(f.name).compare(QLatin1String("rowid"), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// Where the literal, quoted name or comment that starts at `i` ends (the
// index after it); `i` itself when none starts there.
qsizetype skipQuoted(const QString& sql, qsizetype i)
{
    const QChar c = sql[i];
    const auto until = [&](QChar close) {
        // A doubled closing quote stands for itself.
        for (qsizetype j = i + 1; j < sql.size(); ++j)
            if (sql[j] == close) {
                // In 'it''s' the quote at index 3 is followed by another, so the scan goes on at 5
                // and ends at 6, returning 7. A bracketed name has no such doubling: its first ]
                // closes it.
                if (j + 1 < sql.size() && sql[j + 1] == close && close != u']') {
                    ++j;
                    continue;
                }
                return j + 1;
            }
        // An unclosed literal or name runs to the end of the text, so nothing after it is read as
        // a word.
        return sql.size();
    };
    if (c == u'\'' || c == u'"' || c == u'`')
        return until(c);
    if (c == u'[')
        return until(u']');
    if (c == u'-' && i + 1 < sql.size() && sql[i + 1] == u'-') {
        const qsizetype end = sql.indexOf(u'\n', i);
        return end < 0 ? sql.size() : end + 1;
    }
    if (c == u'/' && i + 1 < sql.size() && sql[i + 1] == u'*') {
        const qsizetype end = sql.indexOf(QLatin1String("*/"), i + 2);
        return end < 0 ? sql.size() : end + 2;
    }
    return i;
}

}  // namespace

bool holdsCompound(const QString& sql)
{
    for (qsizetype i = 0; i < sql.size();) {
        if (const qsizetype after = skipQuoted(sql, i); after != i) {
            i = after;
            continue;
        }
        if (!sql[i].isLetter() && sql[i] != u'_') {
            ++i;
            continue;
        }
        qsizetype j = i;
        // Taking the whole word keeps a name such as union_id from matching "union".
        while (j < sql.size() && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'$'))
            ++j;
        const QStringView word = QStringView(sql).mid(i, j - i);
        for (const char* op : {"union", "intersect", "except"})
            if (word.compare(QLatin1String(op), Qt::CaseInsensitive) == 0)
                return true;
        i = j;
    }
    return false;
}

PlaceColumn placeColumnOf(sqlite3_stmt* stmt, const QString& sql, const TableRegistry& registry)
{
    PlaceColumn found;
    for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
        const char* table = sqlite3_column_table_name(stmt, i);
        const char* origin = sqlite3_column_origin_name(stmt, i);
        // Expressions have no table or origin name, so a computed value like rowid + 1 is passed
        // over.
        if (!table || !origin || sqlite3_stricmp(origin, "rowid") != 0)
            continue;
        const QString vtab = QString::fromUtf8(table);
        const std::shared_ptr<paradox::Table> source = registry.tables.value(vtab);
        // Two rowids (of two tables, or of one table joined with itself)
        // would each name another record.
        if (!source || hasFieldNamedRowid(*source) || found.column >= 0)
            return {};
        found = {i, vtab};
    }
    // The text is scanned only once a candidate exists. A match anywhere, even in a subquery,
    // drops the column.
    if (found.column >= 0 && holdsCompound(sql))
        return {};
    return found;
}

}  // namespace engine::sql
