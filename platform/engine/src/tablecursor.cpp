#include "tablecursor.h"

#include "engine/errors.h"
#include "engine/memotext.h"
#include "familycopy.h"
#include "values.h"

#include <algorithm>
#include <limits>
#include <cstdint>
#include <string_view>
#include <type_traits>
#include <variant>
#include <numeric>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct EngineTablecursorText {
    Q_DECLARE_TR_FUNCTIONS(EngineTablecursorText)
};
}  // namespace

namespace engine {

namespace {

// Batched appends written at a time: few writes, little memory.
constexpr std::size_t kBatchSize = 4096;
// Records read lately, known by a digest of their values, to find them again
// after another program moved them.
constexpr std::size_t kRemembered = 256;

// Blank first, then by value; text compared without regard to letter case.
int compareValues(const paradox::Value& a, const paradox::Value& b)
{
    const bool blankA = paradox::isBlank(a), blankB = paradox::isBlank(b);
    if (blankA || blankB)
        return blankA == blankB ? 0 : (blankA ? -1 : 1);
    if (const auto* sa = std::get_if<std::string>(&a)) {
        const auto* sb = std::get_if<std::string>(&b);
        // Text against another kind counts as equal, which leaves such a pair in table order.
        if (!sb)
            return 0;
        return QString::fromStdString(*sa).compare(QString::fromStdString(*sb), Qt::CaseInsensitive);
    }
    const QVariant va = toVariant(a), vb = toVariant(b);
    const QPartialOrdering order = QVariant::compare(va, vb);
    if (order == QPartialOrdering::Less)
        return -1;
    // Values QVariant cannot order are treated as equal too.
    return order == QPartialOrdering::Greater ? 1 : 0;
}

// `path` opened in `mode`, its long memos handed over undecoded: they are
// held as TMemoText, and records are known again by the same values whichever
// of our tables read them.
paradox::Table openTable(const QString& path, paradox::OpenMode mode)
{
    paradox::Table table = guarded([&] { return paradox::Table::open(path.toStdString(), mode); });
    table.setMemoBytesFrom(kMemoBytesFrom);
    return table;
}

// A key value as the keys of appended records hold it: text, not the bytes
// of a long memo.
paradox::Value keyValue(paradox::Value value, paradox::FieldType type, int codePage)
{
    if (type == paradox::FieldType::Memo && std::holds_alternative<paradox::Bytes>(value))
        return toVariant(std::move(value), type, codePage).value<TMemoText>().toUtf8();
    return value;
}

}  // namespace

TableCursor::TableCursor(const QString& path, const QStringList& indexFields, bool readOnly)
    : path_(path), readOnly_(readOnly)
{
    settleBeforeOpening(path);
    table_.emplace(openTable(path, paradox::OpenMode::Read));
    for (const paradox::FieldDef& def : table_->fields())
        defs_.append(fieldDefOf(def));
    for (const QString& name : indexFields) {
        const int column = table_->fieldIndex(name.toStdString());
        if (column < 0)
            throw EDBEngineError(TEngineErrorKind::NotFound,
                                 EngineTablecursorText::tr("Index field '%1' not found in table %2").arg(name, path));
        keyColumns_.push_back(column);
    }
    reload();
}

void TableCursor::reload()
{
    flush();
    lister_.reset();
    // Read afresh what other programs wrote; a table that cannot be opened
    // now is read as it was opened, and says so if it changed.
    try {
        openReader();
    } catch (const EDatabaseError&) {
    }
    recent_.clear();
    unlisted_ = 0;
    cachedPosition_ = -1;
    ids_.clear();
    keys_.clear();
    physical_.clear();
    if (keyColumns_.empty()) {
        // In the table's own order the records are listed as far as they are
        // read: opening a big table to copy it reads its first block only.
        lister_.emplace(guarded([&] { return table_->cursor(); }));
        return;
    }
    guarded([&] {
        paradox::Table::Cursor c = table_->cursor();
        while (c.next()) {
            ids_.push_back(c.id());
            if (!keyColumns_.empty()) {
                Key key;
                key.reserve(keyColumns_.size());
                for (int column : keyColumns_)
                    key.push_back(keyValue(c.value(column), table_->fields()[std::size_t(column)].type, table_->info().codePage));
                keys_.push_back(std::move(key));
            }
        }
    });
    physical_.resize(ids_.size());
    std::iota(physical_.begin(), physical_.end(), 0);
    if (keyColumns_.empty())
        return;
    std::vector<std::size_t> order(ids_.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return keyLess(keys_[a], keys_[b]); });
    std::vector<paradox::RecordId> ids;
    std::vector<Key> keys;
    ids.reserve(order.size());
    keys.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
        ids.push_back(ids_[order[k]]);
        keys.push_back(std::move(keys_[order[k]]));
        physical_[k] = int(order[k]);
    }
    ids_ = std::move(ids);
    keys_ = std::move(keys);
}

bool TableCursor::keyLess(const Key& a, const Key& b) const
{
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i) {
        const int c = compareValues(a[i], b[i]);
        if (c != 0)
            return c < 0;
    }
    return false;
}

// Lists the records of the table's own order up to `n` of them, or all.
void TableCursor::listUpTo(std::size_t n)
{
    if (!lister_)
        return;
    guarded([&] {
        while (ids_.size() < n) {
            if (!lister_->next()) {
                lister_.reset();
                return;
            }
            physical_.push_back(int(ids_.size()));
            ids_.push_back(lister_->id());
        }
    });
}

int TableCursor::count()
{
    listUpTo(std::numeric_limits<std::size_t>::max());
    return int(ids_.size()) + pendingCount_ + unlisted_;
}

bool TableCursor::fetch(int position, Row& row)
{
    if (position < 0)
        return false;
    listUpTo(std::size_t(position) + 1);
    // Listed that far unless the table ends before; records kept for a write
    // follow the listed ones once the whole table is listed.
    if (position >= int(ids_.size()) + unlisted_ + pendingCount_)
        return false;
    const int kept = int(ids_.size()) + unlisted_;   // the first record still kept for a write
    if (position >= kept && position != cachedPosition_) {
        paradox::Record record;
        const std::size_t size = std::size_t(table_->info().recordSize);
        table_->decode(pending_.data() + std::size_t(position - kept) * size, record);
        cacheRow(std::move(record));
        cachedPosition_ = position;
    }
    if (position >= int(ids_.size()) && position != cachedPosition_) {
        listWritten();
        listUpTo(std::size_t(position) + 1);
    }
    if (position != cachedPosition_) {
        const paradox::RecordId id = ids_[std::size_t(position)];
        paradox::Record record = guarded([&] { return table_->read(id); });
        remember(id, record);
        cacheRow(std::move(record));
        cachedPosition_ = position;
    }
    row = cachedRow_;
    return true;
}

// The record's values as the row of the cache; its long memos are taken
// over, not copied.
void TableCursor::cacheRow(paradox::Record&& record)
{
    const std::vector<paradox::FieldDef>& fields = table_->fields();
    const int codePage = table_->info().codePage;
    cachedRow_.resize(qsizetype(record.size()));
    for (std::size_t i = 0; i < record.size(); ++i)
        cachedRow_[qsizetype(i)] = toVariant(std::move(record[i]), fields[i].type, codePage);
}

qint64 TableCursor::sourcePosition(int position)
{
    if (position < 0)
        return -1;
    listUpTo(std::size_t(position) + 1);
    if (position >= int(ids_.size())) {
        listWritten();
        listUpTo(std::size_t(position) + 1);
    }
    if (position < 0 || position >= int(physical_.size()))
        return -1;
    return physical_[std::size_t(position)];
}

// The table as it is now, for reading. The table read so far stays when the
// open fails.
void TableCursor::openReader()
{
    listUpTo(std::numeric_limits<std::size_t>::max());   // the lister reads through the table replaced here
    paradox::Table fresh = openTable(path_, paradox::OpenMode::Read);
    table_ = std::move(fresh);
}

// A writer for one change. Its lock lasts as long as the change: another
// program may write the table between two changes of ours.
paradox::Table TableCursor::openWriter() const
{
    if (readOnly_)
        throw EDBEngineError(TEngineErrorKind::PermissionDenied,
            EngineTablecursorText::tr("Table is read-only: %1").arg(path_));
    return openTable(path_, paradox::OpenMode::ReadWrite);
}

// Runs `change` on a writer opened for it, then reads the table afresh;
// whatever fails, the cursor keeps a table to read.
template <typename Change>
void TableCursor::write(Change&& change)
{
    paradox::Table writer = openWriter();
    try {
        guarded([&] { change(writer); });
    } catch (...) {
        try {
            openReader();
        } catch (const EDatabaseError&) {
        }
        throw;
    }
    openReader();
}

namespace {

// A digest of a record's values, to know it again without keeping it (a
// record may hold memos of many megabytes).
std::uint64_t digestOf(const paradox::Record& record)
{
    std::uint64_t digest = 14695981039346656037ull;
    const auto mix = [&](std::string_view bytes) {
        digest = (digest ^ std::hash<std::string_view>{}(bytes)) * 1099511628211ull;
    };
    for (const paradox::Value& v : record) {
        const char kind = char(v.index());
        mix(std::string_view(&kind, 1));
        std::visit([&](const auto& x) {
            using T = std::decay_t<decltype(x)>;
            if constexpr (std::is_same_v<T, std::string>)
                mix(x);
            else if constexpr (std::is_same_v<T, paradox::Bytes>)
                mix(x.data);
            else if constexpr (!std::is_same_v<T, std::monostate>)
                mix(std::string_view(reinterpret_cast<const char*>(&x), sizeof x));
        }, v);
    }
    return digest;
}

}  // namespace

void TableCursor::remember(paradox::RecordId id, const paradox::Record& record)
{
    const std::uint64_t digest = digestOf(record);
    for (auto& [at, was] : recent_)
        if (at == id) {
            was = digest;
            return;
        }
    if (recent_.size() >= kRemembered)
        recent_.erase(recent_.begin());
    recent_.emplace_back(id, digest);
}

// Where the record listed at `position` lies in `writer`. While the table is
// as it was when the records were listed, that is its listed place. After
// another program changed it, the place may hold another record: the record
// as it was read is looked for, and only a single exact match is taken.
paradox::RecordId TableCursor::locate(const paradox::Table& writer, int position) const
{
    const paradox::RecordId listed = ids_[std::size_t(position)];
    if (writer.stamp() == table_->stamp())
        return listed;
    const auto was = std::find_if(recent_.begin(), recent_.end(), [&](const auto& r) { return r.first == listed; });
    std::vector<paradox::RecordId> found;
    if (was != recent_.end()) {
        paradox::Table::Cursor c = writer.cursor();
        while (c.next() && found.size() < 2)
            if (digestOf(c.record()) == was->second)
                found.push_back(c.id());
    }
    if (found.size() != 1)
        throw EDBEngineError(TEngineErrorKind::Other,
                             EngineTablecursorText::tr("The record was changed or deleted by another user since it was read; "
                                                       "read the table again: %1").arg(path_));
    return found.front();
}

paradox::Record TableCursor::toRecord(const Row& row) const
{
    paradox::Record record;
    fillRecord(row, record);
    return record;
}

// The row's values in `record`, whose storage is reused.
void TableCursor::fillRecord(const Row& row, paradox::Record& record) const
{
    const std::vector<paradox::FieldDef>& fields = table_->fields();
    record.resize(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (qsizetype(i) < row.size())
            assignParadox(row[qsizetype(i)], fields[i].type, record[i]);
        else
            record[i] = std::monostate{};
    }
}

TableCursor::Key TableCursor::keyOf(const paradox::Record& record) const
{
    Key key;
    for (int column : keyColumns_)
        key.push_back(record[std::size_t(column)]);
    return key;
}

// Searches for the place after the last equal key, matching the stable sort in reload. With keys
// 1, 2, 2, 5 a new 2 goes to index 3, while its place in the table is 4.
int TableCursor::placeSorted(paradox::RecordId id, Key key)
{
    const int place = int(ids_.size());   // appended records come last in the table's own order
    if (keyColumns_.empty()) {
        ids_.push_back(id);
        physical_.push_back(place);
        return place;
    }
    const auto at = std::upper_bound(keys_.begin(), keys_.end(), key,
                                     [&](const Key& a, const Key& b) { return keyLess(a, b); });
    // Taken before the insertion, which invalidates the iterator.
    const std::ptrdiff_t index = at - keys_.begin();
    keys_.insert(at, std::move(key));
    ids_.insert(ids_.begin() + index, id);
    physical_.insert(physical_.begin() + index, place);
    return int(index);
}

// Appending keeps the places of the other records, so only the new one is
// placed; rewriting a record moves its whole block, so the places are read
// afresh and the record is found again by its place in the table's order.
int TableCursor::append(const Row& row)
{
    fillRecord(row, scratch_);
    return appendValues(scratch_);
}

int TableCursor::appendValues(const paradox::Record& record)
{
    if (batched_ && keyColumns_.empty()) {
        beginBatchWriter();
        // Encoded at once and kept for one write; the record is read back
        // only when asked for.
        guarded([&] { batchWriter_->encode(record, encoded_); });
        return keepPending(encoded_.data());
    }
    listUpTo(std::numeric_limits<std::size_t>::max());
    paradox::RecordId id;
    write([&](paradox::Table& writer) { id = writer.append(record); });
    cachedPosition_ = -1;
    return placeSorted(id, keyOf(record));
}

// The first record of a batch opens its writer, which finds out whether the
// table can be written at all before any record is kept.
void TableCursor::beginBatchWriter()
{
    if (batchWriter_)
        return;
    listUpTo(std::numeric_limits<std::size_t>::max());
    batchWriter_.emplace(openWriter());
    guarded([&] { batchWriter_->beginBulk(); });
}

// A batched record's bytes, kept for the batch's next write; the position
// of the new row.
int TableCursor::keepPending(const std::uint8_t* record)
{
    pending_.insert(pending_.end(), record, record + table_->info().recordSize);
    ++pendingCount_;
    cachedPosition_ = -1;
    const int position = count() - 1;
    if (pendingCount_ >= int(kBatchSize))
        writePending();
    return position;
}

int TableCursor::appendRecordBytes(const std::uint8_t* record)
{
    if (batched_ && keyColumns_.empty()) {
        beginBatchWriter();
        return keepPending(record);
    }
    guarded([&] { table_->decode(record, scratch_); });
    return appendValues(scratch_);
}

int TableCursor::update(int position, const Row& row)
{
    listWritten();
    const paradox::Record record = toRecord(row);
    const int place = physical_[std::size_t(position)];
    write([&](paradox::Table& writer) { writer.update(locate(writer, position), record); });
    reload();
    const auto it = std::find(physical_.begin(), physical_.end(), place);
    return it == physical_.end() ? std::min(position, int(ids_.size()) - 1) : int(it - physical_.begin());
}

void TableCursor::remove(int position)
{
    listWritten();
    write([&](paradox::Table& writer) { writer.remove(locate(writer, position)); });
    reload();
}

void TableCursor::setBatched(bool on)
{
    batched_ = on;
    if (!on)
        flush();
}

// What is kept is written, and the batch's writes are made durable at once.
void TableCursor::flush()
{
    try {
        writePending();
    } catch (...) {
        try {
            endBatchWrite();
        } catch (const EDatabaseError&) {
        }
        throw;
    }
    endBatchWrite();
}

// Flushes the batch's writes with the header that counts them, closes its
// writer (and so its lock), and reads the table afresh.
void TableCursor::endBatchWrite()
{
    if (!batchWriter_)
        return;
    std::optional<paradox::Table> writer;
    writer.swap(batchWriter_);
    try {
        guarded([&] { writer->endBulk(); });
    } catch (...) {
        writer.reset();
        try {
            openReader();
        } catch (const EDatabaseError&) {
        }
        throw;
    }
    writer.reset();
    openReader();
}

// One write for the kept records. That write keeps all of them or none, so
// when it fails (a full disk) they are written again one by one, and those
// that still fit stay, as posted records do; the rest are dropped: the
// error says so, and a later write must not repeat it.
void TableCursor::writePending()
{
    if (pendingCount_ == 0)
        return;
    std::vector<std::uint8_t> records;
    records.swap(pending_);
    const int count = pendingCount_;
    pendingCount_ = 0;
    // A batch that cannot be written whole is written record by record as
    // far as it goes: the records before the failing one stay.
    try {
        guarded([&] { batchWriter_->appendEncoded(records); });
        unlisted_ += count;
    } catch (const EDBEngineError&) {
        const std::size_t size = records.size() / std::size_t(count);
        for (int i = 0; i < count; ++i) {
            try {
                const auto from = records.begin() + std::ptrdiff_t(std::size_t(i) * size);
                batchWriter_->appendEncoded(std::vector<std::uint8_t>(from, from + std::ptrdiff_t(size)));
            } catch (const paradox::Error&) {
                break;
            }
            ++unlisted_;
        }
        throw;
    }
}

// The ids of batched records, for the reads and changes that need them.
void TableCursor::listWritten()
{
    flush();
    if (unlisted_ > 0)
        reload();
}

}  // namespace engine
