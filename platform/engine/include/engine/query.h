// A query in the engine's local SQL over the Paradox tables of its database.
//
// The classic local SQL is accepted: file names with an extension, quoted or
// not (select * from lb.db; FROM "Contacts.DB" Contacts), quoted field names
// (Contacts."Date"), the literals True and False, joins, WHERE, ORDER BY and
// the usual functions. Only tables of the query's own database can be named.
// Rows are read from the tables as they are needed, never loaded whole: an
// ORDER BY on one table's columns is sorted by that table (keys in memory,
// records gathered chunk by chunk), any other by SQLite's external sorter,
// which spills to temporary files instead of growing in memory. A query is
// read-only: statements that would change, create, attach or load anything
// are refused.
//
// Blank values are NULL: a comparison with a blank is never true, so
// "qsent <> True" leaves out the rows whose QSent is blank. Text compares and
// sorts by code point (SQLite's BINARY collation): exact, letter case counts,
// and upper-case letters come before lower-case ones.
#pragma once

#include "engine/database.h"
#include "engine/dataset.h"

#include <QStringList>
#include <QVariant>

#include <functional>

namespace engine {

// What bounds one statement of local SQL while it runs. A value it makes may
// be at most kSqlMaxValueBytes long, and SQLite's heap is bounded; past them
// the statement fails. A statement still running `timeLimitMs` after a step
// of it began fails with "The query took longer than N seconds" (0: no
// limit). While a call on a query (its open, a move, a count) runs,
// `cancelled` is asked every few milliseconds with the milliseconds since
// the call began; true stops it with "The query was cancelled". `ended` is
// told when a call that asked returns, however it ended.
//
// What `cancelled` lets happen meanwhile (a window shown, events processed)
// may not use the running query again: any call on it then fails with
// "<name>: The query is still running" and leaves the running call as it was.
struct SqlWatch {
    int timeLimitMs = 0;
    std::function<bool(int elapsedMs)> cancelled;
    std::function<void()> ended;
};
constexpr int kSqlMaxValueBytes = 128 * 1024 * 1024;
// The watch of every call on a query made after this one, also on a query
// opened before. By default a statement may run two minutes.
void setSqlWatch(SqlWatch watch);
const SqlWatch& sqlWatch();

// "name" with inner quotes doubled: a quoted identifier of the engine's SQL.
QString QuotedSQLName(const QString& name);

class TQuery : public TDataSet {
    Q_OBJECT
public:
    explicit TQuery(QObject* owner = nullptr);
    ~TQuery() override;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);      // closed only
    // The SQL text, one entry per line; joined with line breaks to run.
    QStringList& SQL() { return sql_; }
    const QStringList& SQL() const { return sql_; }
    void SetSQL(const QStringList& lines);          // closes the query first
    // Values of the SQL's "?" placeholders, in order; they reach SQLite as
    // bound values, never as SQL text. Their count must match the text's.
    const QVariantList& Params() const { return params_; }
    void SetParams(const QVariantList& values);     // closes the query first
    // Runs a statement that returns no rows.
    void ExecSQL();
    engine::DatabaseHandle DBHandle() const;

protected:
    std::unique_ptr<engine::Cursor> CreateCursor() override;

private:
    QString databaseName_;
    QStringList sql_;
    QVariantList params_;
};

// The data-aware component set's query: the same query.
class TwwQuery : public TQuery {
    Q_OBJECT
public:
    explicit TwwQuery(QObject* owner = nullptr) : TQuery(owner) {}
};

}  // namespace engine
