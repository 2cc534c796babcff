#include "scan.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace engine {

namespace sql {

namespace {

using paradox::FieldType;

// Writes 7 as 07 and moves p past it. v must be from 0 to 99, which is why formatDate splits the
// year in two.
void twoDigits(char*& p, int v)
{
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
}

// Returns the end of the text and promises no terminator there; the callers add their own. Years
// outside 0 to 9999 do not fit the four fixed digits and go through sprintf.
char* formatDate(char* p, paradox::Date d)
{
    int y = 0, m = 0, day = 0;
    d.toYmd(y, m, day);
    if (y < 0 || y > 9999)
        return p + std::sprintf(p, "%d-%02d-%02d", y, m, day);
    twoDigits(p, y / 100);
    twoDigits(p, y % 100);
    *p++ = '-';
    twoDigits(p, m);
    *p++ = '-';
    twoDigits(p, day);
    return p;
}

// `ms` counts from midnight and must not be negative: 3,723,004 gives 01:02:03.004. The fraction
// is left out when it is zero, and the shorter text still sorts before the same second with a
// fraction.
char* formatTime(char* p, std::int64_t ms)
{
    const int h = int(ms / 3'600'000), mi = int(ms / 60'000 % 60), s = int(ms / 1000 % 60), f = int(ms % 1000);
    twoDigits(p, h);
    *p++ = ':';
    twoDigits(p, mi);
    *p++ = ':';
    twoDigits(p, s);
    if (f != 0)
        p += std::sprintf(p, ".%03d", f);
    return p;
}

// Keeps the pointer without copying. There must be a NUL at terminated[n], because resultColumn
// runs strlen over the text.
ColumnValue textValue(const char* terminated, std::size_t n)
{
    return {ColumnValue::Text, 0, 0, terminated, n};
}

// The value points into `buf`, so the next date or time formatted there overwrites it.
ColumnValue dateValue(char* buf, paradox::Date d)
{
    char* end = formatDate(buf, d);
    *end = '\0';
    return textValue(buf, std::size_t(end - buf));
}

ColumnValue timeValue(char* buf, std::int64_t ms)
{
    char* end = formatTime(buf, ms);
    *end = '\0';
    return textValue(buf, std::size_t(end - buf));
}

ColumnValue timestampValue(char* buf, double ms)
{
    // Rounding down keeps the time of day positive before day 0: -1 ms is day -1 with 86,399,999
    // ms left.
    const double days = std::floor(ms / 86'400'000.0);
    const auto rest = std::int64_t(std::llround(ms - days * 86'400'000.0));
    char* p = formatDate(buf, paradox::Date{std::int32_t(days)});
    *p++ = ' ';
    // A fraction of a millisecond can round up to a full day, 86,400,000, which would print as
    // 24:00:00. The limit keeps it at 23:59:59.999 of the same day.
    p = formatTime(p, std::min<std::int64_t>(rest, 86'399'999));
    *p = '\0';
    return textValue(buf, std::size_t(p - buf));
}

ColumnValue realValue(double d)
{
    // NaN becomes the same value as a blank field.
    if (std::isnan(d))
        return {};
    return {ColumnValue::Real, 0, d, nullptr, 0};
}

ColumnValue integerValue(std::int64_t i)
{
    return {ColumnValue::Integer, i, 0, nullptr, 0};
}

// Text results are handed over with their terminator (length -1) where they
// hold no NUL: SQLite then keeps it, and reading the value as text later does
// not make it copy the value again to add one.
void resultColumn(sqlite3_context* ctx, const ColumnValue& v)
{
    switch (v.kind) {
    case ColumnValue::Null: sqlite3_result_null(ctx); break;
    case ColumnValue::Integer: sqlite3_result_int64(ctx, v.i); break;
    case ColumnValue::Real: sqlite3_result_double(ctx, v.d); break;
    case ColumnValue::Text: {
        // A text with a NUL inside, such as a, NUL, b, has a strlen of 1 but n = 3, and needs its
        // length passed or it would be cut short.
        const bool plain = std::strlen(v.p) == v.n;
        // SQLITE_TRANSIENT makes SQLite take its own copy at once. The bytes may lie in a buffer
        // that the next column or row overwrites.
        sqlite3_result_text(ctx, v.p, plain ? -1 : int(v.n), SQLITE_TRANSIENT);
        break;
    }
    case ColumnValue::Blob: sqlite3_result_blob(ctx, v.p, int(v.n), SQLITE_TRANSIENT); break;
    }
}

// Order-preserving byte encoding of one key value: memcmp of two encodings
// orders them as SQLite orders the values (blank first, text by its bytes).
void encodeKey(std::string& out, const paradox::Value& v, bool desc)
{
    const std::size_t start = out.size();
    // The highest byte goes first, so that memcmp meets the most significant difference first.
    const auto putU64 = [&out](std::uint64_t u) {
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(char((u >> shift) & 0xFF));
    };
    // The end is marked by two NULs, and a NUL inside the text is followed by FF. So "a" (61 00
    // 00) sorts before "a", NUL, "b" (61 00 FF 62 00 00), and no text runs into the key of the
    // next column.
    const auto putBytes = [&out](const std::string& s) {
        for (char c : s) {
            out.push_back(c);
            if (c == '\0')
                out.push_back(char(0xFF));
        }
        out.push_back('\0');
        out.push_back('\0');
    };
    // Flipping the sign bit moves negative numbers below the others: -1 becomes 7FFF..., 0 becomes
    // 8000...
    const auto putSigned = [&](std::int64_t i) { putU64(std::uint64_t(i) ^ 0x8000'0000'0000'0000ULL); };
    const auto putDouble = [&](double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        // The bits of positive doubles already grow with the value and only need the top bit set.
        // Those of negative ones grow as the value falls, so all their bits are inverted: -2 then
        // sorts before -1.
        bits = (bits & 0x8000'0000'0000'0000ULL) ? ~bits : (bits | 0x8000'0000'0000'0000ULL);
        putU64(bits);
    };
    // The leading 0 or 1 decides before any payload, which puts blanks first.
    if (paradox::isBlank(v)) {
        out.push_back('\0');
    } else {
        out.push_back('\1');
        if (const auto* s = std::get_if<std::string>(&v))
            putBytes(*s);
        else if (const auto* b = std::get_if<paradox::Bytes>(&v))
            putBytes(b->data);
        else if (const auto* i = std::get_if<std::int64_t>(&v))
            putSigned(*i);
        else if (const auto* d = std::get_if<double>(&v))
            putDouble(*d);
        else if (const auto* l = std::get_if<bool>(&v))
            out.push_back(*l ? '\1' : '\0');
        else if (const auto* dt = std::get_if<paradox::Date>(&v))
            putSigned(dt->days);
        else if (const auto* t = std::get_if<paradox::Time>(&v))
            putSigned(t->ms);
        else if (const auto* ts = std::get_if<paradox::Timestamp>(&v))
            putDouble(ts->ms);
    }
    // Inverting each byte of this term reverses its order, blanks included, which then come last.
    // Starting at `start` leaves the terms already in the key alone.
    if (desc)
        for (std::size_t k = start; k < out.size(); ++k)
            out[k] = char(~out[k]);
}

// Text and blobs point into `v`, which must therefore outlive the result; Scan::column keeps it in
// held_ for this.
ColumnValue paradoxValue(const paradox::Value& v, char* buf)
{
    struct Visitor {
        char* buf;
        ColumnValue operator()(std::monostate) const { return {}; }
        ColumnValue operator()(bool b) const { return integerValue(b ? 1 : 0); }
        ColumnValue operator()(std::int64_t i) const { return integerValue(i); }
        ColumnValue operator()(double d) const { return realValue(d); }
        ColumnValue operator()(const std::string& s) const { return textValue(s.c_str(), s.size()); }
        ColumnValue operator()(paradox::Date d) const { return dateValue(buf, d); }
        ColumnValue operator()(paradox::Time t) const { return timeValue(buf, t.ms); }
        ColumnValue operator()(paradox::Timestamp t) const { return timestampValue(buf, t.ms); }
        ColumnValue operator()(const paradox::Bytes& b) const { return {ColumnValue::Blob, 0, 0, b.data.data(), b.data.size()}; }
    };
    return std::visit(Visitor{buf}, v);
}

// SQLite's order of two values of one column (both not blank).
int compareValues(const paradox::Value& a, const paradox::Value& b)
{
    const auto number = [](const paradox::Value& v) -> std::optional<std::int64_t> {
        if (const auto* i = std::get_if<std::int64_t>(&v))
            return *i;
        if (const auto* l = std::get_if<bool>(&v))
            return *l ? 1 : 0;
        return std::nullopt;
    };
    // Logical values take part as 0 and 1, so they can be compared with an integer operand.
    if (const auto x = number(a), y = number(b); x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const auto* s = std::get_if<std::string>(&a);
    const auto* t = std::get_if<std::string>(&b);
    if (s && t) {
        // The common length is compared first and the shorter text wins a tie: "ab" comes before
        // "abc".
        const int c = std::memcmp(s->data(), t->data(), std::min(s->size(), t->size()));
        return c != 0 ? c : (s->size() < t->size() ? -1 : (s->size() > t->size() ? 1 : 0));
    }
    // Other pairs count as equal, so an = filter would let them pass. The operand must have a type
    // that matches its column.
    return 0;
}

}  // namespace

// Divided by the table's record size to get the rows of one chunk: at 100 bytes a record,
// 67,108,864 / 100 gives 671,088 rows. A smaller value means more passes over the table.
std::size_t sortChunkBytes = 64u << 20;

// Tests for blank work on any type. The comparisons are limited to these types because
// compareValues has no case for dates, times or floating-point numbers.
bool filterable(FieldType type, int op)
{
    switch (op) {
    case SQLITE_INDEX_CONSTRAINT_ISNULL:
    case SQLITE_INDEX_CONSTRAINT_ISNOTNULL:
        return true;
    case SQLITE_INDEX_CONSTRAINT_EQ:
    case SQLITE_INDEX_CONSTRAINT_NE:
    case SQLITE_INDEX_CONSTRAINT_LT:
    case SQLITE_INDEX_CONSTRAINT_LE:
    case SQLITE_INDEX_CONSTRAINT_GT:
    case SQLITE_INDEX_CONSTRAINT_GE:
        return type == FieldType::Alpha || type == FieldType::Short || type == FieldType::Long ||
               type == FieldType::AutoInc || type == FieldType::Logical;
    default:
        return false;
    }
}

Scan::Scan(const paradox::Table& table, std::vector<Filter> filters, std::vector<OrderTerm> order)
    : table_(table), filters_(std::move(filters))
{
    if (order.empty() || inTableOrder(order)) {
        cursor_.emplace(table_.cursor());
        advanceScan();
        return;
    }
    sorted_ = true;
    recordSize_ = std::size_t(std::max(1, table_.info().recordSize));
    const std::size_t chunkRows = rowsPerChunk();
    std::string keys;
    std::vector<std::uint32_t> keyAt;   // start of each passing row's key; one extra at the end
    // While the passing rows promise to fit in one chunk, the first pass
    // keeps them too, and no later pass gathers them.
    bool holdsAll = true;
    chunk_.reserve(std::min<std::size_t>(chunkRows, table_.info().recordCount) * recordSize_ + paradox::Table::kStoredPadding);
    std::uint32_t place = 0;
    for (paradox::Table::Cursor c = table_.cursor(); c.next(); ++place) {
        if (!passes(c))
            continue;
        keyAt.push_back(std::uint32_t(keys.size()));
        order_.push_back(place);
        for (const OrderTerm& t : order)
            encodeKey(keys, c.value(t.column), t.desc);
        if (holdsAll)
            holdsAll = order_.size() <= chunkRows && !overflows(order_.size(), place + 1, chunkRows);
        if (holdsAll)
            chunk_.append(reinterpret_cast<const char*>(c.stored()), recordSize_);
    }
    keyAt.push_back(std::uint32_t(keys.size()));
    std::vector<std::uint32_t> byKey = sortedByKey(keys, keyAt);
    // Held, the rows lie in chunk_ as the pass met them: in byKey's terms.
    if (holdsAll) {
        chunk_.append(paradox::Table::kStoredPadding, '\0');
        rowAt_ = byKey;
    }
    for (std::uint32_t& i : byKey)
        i = order_[i];
    order_ = std::move(byKey);
    atEnd_ = order_.empty();
    if (!atEnd_ && !holdsAll)
        loadChunk();
}

namespace {

// A row to sort: the first 8 bytes of its key as one number (big-endian,
// filled with zeros), which orders most keys without a look at the rest.
struct Ranked {
    std::uint64_t head;
    std::uint32_t row;
};

}  // namespace

// The rows 0..n-1 in the order of their keys (`keyAt` has one entry more than
// there are rows), ties in row order.
std::vector<std::uint32_t> Scan::sortedByKey(const std::string& keys, const std::vector<std::uint32_t>& keyAt)
{
    const std::size_t rows = keyAt.size() - 1;
    const auto* base = reinterpret_cast<const unsigned char*>(keys.data());
    std::vector<Ranked> ranked(rows);
    for (std::uint32_t r = 0; r < rows; ++r) {
        const std::size_t n = std::min<std::size_t>(8, keyAt[r + 1] - keyAt[r]);
        std::uint64_t head = 0;
        for (std::size_t k = 0; k < 8; ++k)
            head = (head << 8) | (k < n ? base[keyAt[r] + k] : 0u);
        ranked[r] = {head, r};
    }
    std::sort(ranked.begin(), ranked.end(), [&](const Ranked& a, const Ranked& b) {
        if (a.head != b.head)
            return a.head < b.head;
        const std::size_t la = keyAt[a.row + 1] - keyAt[a.row], lb = keyAt[b.row + 1] - keyAt[b.row];
        const int c = std::memcmp(base + keyAt[a.row], base + keyAt[b.row], std::min(la, lb));
        if (c != 0)
            return c < 0;
        return la != lb ? la < lb : a.row < b.row;
    });
    std::vector<std::uint32_t> order(rows);
    for (std::size_t i = 0; i < rows; ++i)
        order[i] = ranked[i].row;
    return order;
}

// How many records one chunk holds.
std::size_t Scan::rowsPerChunk() const
{
    return std::max<std::size_t>(1, sortChunkBytes / recordSize_);
}

// Whether `passing` rows of the first `seen` promise more rows in the whole
// table than one chunk holds; judged once a few thousand are seen.
bool Scan::overflows(std::size_t passing, std::size_t seen, std::size_t chunkRows) const
{
    constexpr std::size_t kSample = 4096;
    return seen >= kSample && double(passing) * double(table_.info().recordCount) > double(chunkRows) * double(seen);
}

// Whether the passing rows already come in `order` as the table holds them
// (a table written in the order it is read by, such as the label table in
// Call order): the sort would then keep every row where it is, since ties
// keep the table's order, and the rows can stream as they are read. Only
// the key fields are decoded, and the first row out of order ends the pass,
// so a table that needs its sort loses next to nothing to the check.
bool Scan::inTableOrder(const std::vector<OrderTerm>& order) const
{
    std::string previous, key;
    bool first = true;
    for (paradox::Table::Cursor c = table_.cursor(); c.next();) {
        if (!passes(c))
            continue;
        key.clear();
        for (const OrderTerm& t : order)
            encodeKey(key, c.value(t.column), t.desc);
        // Compared as the sort compares: by bytes, a prefix first.
        if (!first && key < previous)
            return false;
        previous.swap(key);
        first = false;
    }
    return true;
}

Scan::Scan(const paradox::Table& table, std::vector<Filter> filters, std::span<const Lookup::Entry> found)
    : table_(table), filters_(std::move(filters)), lookedUp_(true), found_(found)
{
    settleFound();
}

namespace {

// Whether a row passes every filter; `valueOf` answers the row's value of a
// column.
template <class ValueOf>
bool passesAll(const std::vector<Filter>& filters, const ValueOf& valueOf)
{
    for (const Filter& f : filters) {
        const paradox::Value& v = valueOf(f.column);
        const bool blank = paradox::isBlank(v);
        if (f.op == SQLITE_INDEX_CONSTRAINT_ISNULL) {
            if (!blank)
                return false;
            continue;
        }
        if (f.op == SQLITE_INDEX_CONSTRAINT_ISNOTNULL) {
            if (blank)
                return false;
            continue;
        }
        if (blank)
            return false;
        const int cmp = compareValues(v, f.operand);
        const bool ok = (f.op == SQLITE_INDEX_CONSTRAINT_EQ && cmp == 0) || (f.op == SQLITE_INDEX_CONSTRAINT_NE && cmp != 0) ||
                        (f.op == SQLITE_INDEX_CONSTRAINT_LT && cmp < 0) || (f.op == SQLITE_INDEX_CONSTRAINT_LE && cmp <= 0) ||
                        (f.op == SQLITE_INDEX_CONSTRAINT_GT && cmp > 0) || (f.op == SQLITE_INDEX_CONSTRAINT_GE && cmp >= 0);
        if (!ok)
            return false;
    }
    return true;
}

}  // namespace

bool Scan::passes(const paradox::Table::Cursor& c) const
{
    return passesAll(filters_, [&c](int column) { return c.value(column); });
}

// Reads the records found from foundAt_ on until one passes.
void Scan::settleFound()
{
    for (; foundAt_ < found_.size(); ++foundAt_) {
        record_ = table_.read(found_[foundAt_].id);
        if (passesAll(filters_, [this](int column) -> const paradox::Value& { return record_[std::size_t(column)]; }))
            return;
    }
    atEnd_ = true;
}

void Scan::advanceScan()
{
    while (cursor_->next()) {
        ++place_;
        if (passes(*cursor_))
            return;
    }
    atEnd_ = true;
}

// Gathers the records of the next ranks from chunkStart_ by one pass over the
// table in its own order, each in its stored form.
void Scan::loadChunk()
{
    const std::size_t end = std::min(order_.size(), chunkStart_ + rowsPerChunk());
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted;   // place, rank in the chunk
    wanted.reserve(end - chunkStart_);
    for (std::size_t r = chunkStart_; r < end; ++r)
        wanted.emplace_back(order_[r], std::uint32_t(r - chunkStart_));
    std::sort(wanted.begin(), wanted.end());
    chunk_.clear();
    rowAt_.assign(wanted.size(), 0);
    std::size_t next = 0;
    std::uint32_t place = 0;
    for (paradox::Table::Cursor c = table_.cursor(); next < wanted.size() && c.next(); ++place) {
        if (place != wanted[next].first)
            continue;
        rowAt_[wanted[next].second] = std::uint32_t(next);
        chunk_.append(reinterpret_cast<const char*>(c.stored()), recordSize_);
        ++next;
    }
    chunk_.append(paradox::Table::kStoredPadding, '\0');
}

void Scan::next()
{
    if (atEnd_)
        return;
    if (lookedUp_) {
        ++foundAt_;
        settleFound();
        return;
    }
    if (!sorted_) {
        advanceScan();
        return;
    }
    if (++rank_ >= order_.size()) {
        atEnd_ = true;
        return;
    }
    if (rank_ - chunkStart_ >= rowAt_.size()) {
        chunkStart_ = rank_;
        loadChunk();
    }
}

std::int64_t Scan::place() const
{
    if (atEnd_)
        return -1;
    if (lookedUp_)
        return found_[foundAt_].place;
    return sorted_ ? std::int64_t(order_[rank_]) : place_;
}

namespace {

// Long texts handed to SQLite with their storage, each freed when SQLite is
// done with it: a memo of many megabytes is not copied once more.
constexpr std::size_t kHandOverFrom = 1u << 20;

struct Handed {
    std::mutex mutex;
    std::unordered_map<const void*, std::unique_ptr<std::string>> texts;
};

// Never destroyed: SQLite may free a value while the program ends.
Handed& handed()
{
    static auto* all = new Handed;
    return *all;
}

void freeHanded(void* text)
{
    std::unique_ptr<std::string> owned;
    std::lock_guard lock(handed().mutex);
    if (auto it = handed().texts.find(text); it != handed().texts.end()) {
        owned = std::move(it->second);
        handed().texts.erase(it);
    }
}

// Hands `value` over when it is a long text without a NUL in it.
bool handOver(sqlite3_context* ctx, paradox::Value& value)
{
    auto* s = std::get_if<std::string>(&value);
    if (s == nullptr || s->size() < kHandOverFrom || std::strlen(s->c_str()) != s->size())
        return false;
    auto owned = std::make_unique<std::string>(std::move(*s));
    value = std::monostate{};
    const char* text = owned->c_str();
    {
        std::lock_guard lock(handed().mutex);
        handed().texts.emplace(text, std::move(owned));
    }
    sqlite3_result_text(ctx, text, -1, freeHanded);
    return true;
}

}  // namespace

void Scan::result(sqlite3_context* ctx, int column)
{
    if (!atEnd_ && !sorted_ && !lookedUp_) {
        held_ = cursor_->value(column);
        if (!handOver(ctx, held_))
            resultColumn(ctx, paradoxValue(held_, formatted_));
        return;
    }
    resultColumn(ctx, this->column(column));
}

ColumnValue Scan::column(int column)
{
    if (atEnd_)
        return {};
    if (sorted_) {
        const auto* stored = reinterpret_cast<const std::uint8_t*>(chunk_.data()) +
                             std::size_t(rowAt_[rank_ - chunkStart_]) * recordSize_;
        table_.decodeStored(held_, column, stored);
    } else if (lookedUp_) {
        return paradoxValue(record_[std::size_t(column)], formatted_);
    } else {
        held_ = cursor_->value(column);
    }
    return paradoxValue(held_, formatted_);
}

}  // namespace sql

}  // namespace engine
