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
    int count() override { return int(ids_.size() + pending_.size()) + unlisted_; }
    bool canModify() const override { return !readOnly_; }
    int append(const Row& row) override;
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
    paradox::RecordId locate(const paradox::Table& writer, int position) const;
    paradox::Record toRecord(const Row& row) const;
    Key keyOf(const paradox::Record& record) const;
    bool keyLess(const Key& a, const Key& b) const;
    int placeSorted(paradox::RecordId id, Key key);
    void writePending();
    void listWritten();

    QString path_;
    bool readOnly_;
    std::optional<paradox::Table> table_;
    QList<TFieldDef> defs_;
    std::vector<int> keyColumns_;
    std::vector<paradox::RecordId> ids_;
    std::vector<Key> keys_;   // parallel to ids_ when ordered
    std::vector<int> physical_;   // parallel to ids_: the record's place in the table's own order
    int cachedPosition_ = -1;
    Row cachedRow_;
    // Batched appends of a table in its own order: records kept for one
    // write, and records written whose ids are not listed yet.
    bool batched_ = false;
    std::vector<paradox::Record> pending_;
    int unlisted_ = 0;
    std::vector<std::pair<paradox::RecordId, std::uint64_t>> recent_;   // digests of records read
};

}  // namespace engine
