// A Paradox table of a database, as a dataset.
//
// DatabaseName names an alias, an open TDatabase by its DatabaseName, or a
// directory. TableName is resolved inside that directory without regard to
// letter case (an exact match first), with ".db" added when it has no
// extension; a name with a full path is used where it lies.
#pragma once

#include "engine/database.h"
#include "engine/dataset.h"

namespace engine {

class TTable : public TDataSet {
    Q_OBJECT
public:
    explicit TTable(QObject* owner = nullptr);
    ~TTable() override;

    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);      // closed only
    const QString& TableName() const { return tableName_; }
    void SetTableName(const QString& name);         // closed only; the same value is always accepted
    // Field names separated by ";": the rows are ordered by them, text
    // compared without regard to letter case. Empty: the table's own order.
    const QString& IndexFieldNames() const { return indexFieldNames_; }
    void SetIndexFieldNames(const QString& names);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);                      // closed only

    // Bulk filling: from BeginBatch on, records appended to a table without
    // IndexFieldNames are written a few thousand at a time instead of one by
    // one. EndBatch and Close write what is left; an error of a write shows
    // at the Post, EndBatch or Close that makes it. Open only.
    void BeginBatch();
    void EndBatch();

    // Removes every record, keeping the table. An open table is closed,
    // emptied and opened again, discarding a record in progress.
    void EmptyTable();
    bool Exists() const;
    // Fails as a change would fail now (locked by another writer, read-only,
    // not a table), without changing anything: a command that writes several
    // tables asks each before it changes the first.
    void CheckWritable() const;
    // The full path of the table's .DB as resolved now.
    QString FilePath() const;
    // The engine's handle of the table's database.
    engine::DatabaseHandle DBHandle() const;

protected:
    std::unique_ptr<engine::Cursor> CreateCursor() override;

private:
    QString databaseName_;
    QString tableName_;
    QString indexFieldNames_;
    bool readOnly_ = false;
};

// The data-aware component set's table: the same table.
class TwwTable : public TTable {
    Q_OBJECT
public:
    explicit TwwTable(QObject* owner = nullptr) : TTable(owner) {}
};

}  // namespace engine
