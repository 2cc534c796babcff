// A Paradox table read through the engine: rows in the table's own order or
// ordered by index fields.
#pragma once

#include "cursor.h"

#include <paradox/table.h>

#include <QStringList>

#include <cstdint>
#include <optional>
#include <vector>

namespace engine {

class TableCursor : public Cursor {
public:
    // Opens `path` for reading; unless `readOnly`, each change opens it for
    // writing while it is made. `indexFields` orders the rows (text compared
    // without regard to letter case, a blank first); unknown names fail.
    TableCursor(const QString& path, const QStringList& indexFields, bool readOnly);

    const QList<TFieldDef>& fieldDefs() const override { return defs_; }
    bool fetch(int position, Row& row) override;
    int count() override;
    bool canModify() const override { return !readOnly_; }
    int append(const Row& row) override;
    // Appends values in the table's own form; the position of the new row.
    int appendValues(const paradox::Record& values);
    // The same for a record already in the table's bytes (see
    // paradox::Table::encodeField), of a table whose fields all lie in the
    // record (no blobs, no autoincrement field).
    int appendRecordBytes(const std::uint8_t* record);
    const std::vector<paradox::FieldDef>& paradoxFields() const { return table_->fields(); }
    // The table as read, for laying out records of it.
    const paradox::Table& layout() const { return *table_; }
    int update(int position, const Row& row) override;
    void remove(int position) override;
    void reload() override;
    void setBatched(bool on) override;
    void flush() override;
    qint64 sourcePosition(int position) override;
    QString sourceTable() const override { return path_; }
    QString name() const override { return path_; }

private:
    using Key = std::vector<paradox::Value>;
    void openReader();
    paradox::Table openWriter() const;
    template <typename Change>
    void write(Change&& change);
    void remember(paradox::RecordId id, const paradox::Record& record);
    void cacheRow(paradox::Record&& record);
    paradox::RecordId locate(const paradox::Table& writer, int position) const;
    paradox::Record toRecord(const Row& row) const;
    void fillRecord(const Row& row, paradox::Record& record) const;
    Key keyOf(const paradox::Record& record) const;
    bool keyLess(const Key& a, const Key& b) const;
    int placeSorted(paradox::RecordId id, Key key);
    void beginBatchWriter();
    int keepPending(const std::uint8_t* record);
    void writePending();
    void endBatchWrite();
    void listWritten();
    void listUpTo(std::size_t n);

    QString path_;
    bool readOnly_;
    std::optional<paradox::Table> table_;
    QList<TFieldDef> defs_;
    std::vector<int> keyColumns_;
    std::vector<paradox::RecordId> ids_;
    std::optional<paradox::Table::Cursor> lister_;   // while the table's own order is not listed to its end
    std::vector<Key> keys_;   // parallel to ids_ when ordered
    std::vector<int> physical_;   // parallel to ids_: the record's place in the table's own order
    int cachedPosition_ = -1;
    Row cachedRow_;
    // Batched appends of a table in its own order: records kept for one
    // write, and records written whose ids are not listed yet. A batch is
    // written through one writer, open (and locking the table) from its
    // first record to its end, its writes flushed once at the end.
    bool batched_ = false;
    std::optional<paradox::Table> batchWriter_;
    std::vector<std::uint8_t> pending_;   // encoded records, back to back
    int pendingCount_ = 0;
    int unlisted_ = 0;
    paradox::Record scratch_;             // reused for every batched append
    std::vector<std::uint8_t> encoded_;
    std::vector<std::pair<paradox::RecordId, std::uint64_t>> recent_;   // digests of records read
};

}  // namespace engine
