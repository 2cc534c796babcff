/*
 * Turns a query component's SQL lines, parameters and database name into a cursor over the tables
 * of one directory. CreateCursor builds a cursor that must return rows, while ExecSQL runs a
 * temporary one to its end. The process-wide watch set here bounds the statements of both.
 */
#include "connection.h"
#include "engine/errors.h"
#include "engine/query.h"
#include "sql/bounds.h"
#include "sql/querycursor.h"

namespace engine {

namespace {

SqlWatch& currentWatch()
{
    static SqlWatch watch{2 * 60 * 1000, {}, {}};
    return watch;
}

std::uint64_t generation = 0;

}  // namespace

void setSqlWatch(SqlWatch watch)
{
    currentWatch() = std::move(watch);
    // Each connection's Watch compares this number when a call begins and copies the settings
    // again only if it differs, so a change without the increment would go unnoticed.
    ++generation;
}

std::uint64_t sqlWatchGeneration()
{
    return generation;
}

const SqlWatch& sqlWatch()
{
    return currentWatch();
}

TQuery::TQuery(QObject* owner) : TDataSet(owner) {}

TQuery::~TQuery()
{
    Close();
}

void TQuery::SetDatabaseName(const QString& name)
{
    if (name == databaseName_)
        return;
    CheckInactive();
    databaseName_ = name;
}

void TQuery::SetSQL(const QStringList& lines)
{
    Close();
    sql_ = lines;
}

void TQuery::SetParams(const QVariantList& values)
{
    Close();
    params_ = values;
}

engine::DatabaseHandle TQuery::DBHandle() const
{
    return engine::connectionFor(databaseName_);
}

std::unique_ptr<engine::Cursor> TQuery::CreateCursor()
{
    return std::make_unique<engine::sql::QueryCursor>(objectName(), DBHandle()->directory, sql_.join(u'\n'), true, params_);
}

void TQuery::ExecSQL()
{
    CheckInactive();
    engine::sql::QueryCursor(objectName(), DBHandle()->directory, sql_.join(u'\n'), false, params_).execute();
}

QString QuotedSQLName(const QString& name)
{
    QString inner = name;
    // Doubling the inner quotes keeps them part of the name: a"b becomes "a""b".
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

}  // namespace engine
