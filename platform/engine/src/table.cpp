/*
 * Holds the names and flags that say which Paradox table a dataset reads, and turns them into a
 * file path and a TableCursor when one is needed. The path is resolved anew on each use from the
 * database name and table name. Record work goes through the cursor, while the write check and
 * emptying open the file themselves.
 */
#include "connection.h"
#include "engine/errors.h"
#include "engine/table.h"
#include "paths.h"
#include "tablecursor.h"
#include "values.h"

#include <QFileInfo>

namespace engine {

TTable::TTable(QObject* owner) : TDataSet(owner) {}

TTable::~TTable()
{
    Close();
}

void TTable::SetDatabaseName(const QString& name)
{
    if (name == databaseName_)
        return;
    CheckInactive();
    databaseName_ = name;
}

void TTable::SetTableName(const QString& name)
{
    if (name == tableName_)
        return;
    CheckInactive();
    tableName_ = name;
}

void TTable::SetIndexFieldNames(const QString& names)
{
    if (names == indexFieldNames_)
        return;
    indexFieldNames_ = names;
    // The cursor takes its key columns when it is built, so an open table must be reopened to be
    // sorted anew.
    if (Active()) {
        Close();
        Open();
    }
}

void TTable::SetReadOnly(bool on)
{
    if (on == readOnly_)
        return;
    CheckInactive();
    readOnly_ = on;
}

engine::DatabaseHandle TTable::DBHandle() const
{
    return engine::connectionFor(databaseName_);
}

QString TTable::FilePath() const
{
    if (tableName_.trimmed().isEmpty())
        throw EDBEngineError(TEngineErrorKind::NotFound, QStringLiteral("%1: no table name").arg(objectName()));
    return engine::resolveTablePath(DBHandle()->directory, tableName_);
}

bool TTable::Exists() const
{
    // The name is tested first because FilePath throws on a blank one.
    return !tableName_.trimmed().isEmpty() && QFileInfo(FilePath()).isFile();
}

std::unique_ptr<engine::Cursor> TTable::CreateCursor()
{
    QStringList index;
    // Blank parts are dropped: "A; B;" gives A and B.
    for (const QString& n : indexFieldNames_.split(u';', Qt::SkipEmptyParts))
        if (!n.trimmed().isEmpty())
            index.append(n.trimmed());
    return std::make_unique<engine::TableCursor>(FilePath(), index, readOnly_);
}

void TTable::BeginBatch()
{
    if (!Active())
        DatabaseError(tr("Cannot perform this operation on a closed dataset"));
    OpenCursor()->setBatched(true);
}

void TTable::EndBatch()
{
    // Switching batching off writes the appends still kept, so their write errors surface here.
    if (Active())
        OpenCursor()->setBatched(false);
}

void TTable::CheckWritable() const
{
    if (readOnly_)
        throw EDBEngineError(TEngineErrorKind::PermissionDenied, tr("Table is read-only: %1").arg(FilePath()));
    const std::string path = FilePath().toStdString();
    // The opened table is a temporary, closed again at once.
    engine::guarded([&] { paradox::Table::open(path, paradox::OpenMode::ReadWrite); });
}

void TTable::EmptyTable()
{
    if (Active()) {
        Cancel();
        Close();
        // Now inactive, so this call takes the path below.
        EmptyTable();
        Open();
        return;
    }
    const std::string path = FilePath().toStdString();
    engine::guarded([&] {
        paradox::Table table = paradox::Table::open(path, paradox::OpenMode::ReadWrite);
        table.empty();
    });
}

}  // namespace engine
