#include "scan.h"

#include <sqlite3.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numeric>

namespace engine::sql {

namespace {


using paradox::FieldType;

void twoDigits(char*& p, int v)
{
    *p++ = char('0' + v / 10);
    *p++ = char('0' + v % 10);
}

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

ColumnValue textValue(const char* terminated, std::size_t n)
{
    return {ColumnValue::Text, 0, 0, terminated, n};
}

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
    const double days = std::floor(ms / 86'400'000.0);
    const auto rest = std::int64_t(std::llround(ms - days * 86'400'000.0));
    char* p = formatDate(buf, paradox::Date{std::int32_t(days)});
    *p++ = ' ';
    p = formatTime(p, std::min<std::int64_t>(rest, 86'399'999));
    *p = '\0';
    return textValue(buf, std::size_t(p - buf));
}

ColumnValue realValue(double d)
{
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
        const bool plain = std::strlen(v.p) == v.n;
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
    const auto putU64 = [&out](std::uint64_t u) {
        for (int shift = 56; shift >= 0; shift -= 8)
            out.push_back(char((u >> shift) & 0xFF));
    };
    const auto putBytes = [&out](const std::string& s) {
        for (char c : s) {
            out.push_back(c);
            if (c == '\0')
                out.push_back(char(0xFF));
        }
        out.push_back('\0');
        out.push_back('\0');
    };
    const auto putSigned = [&](std::int64_t i) { putU64(std::uint64_t(i) ^ 0x8000'0000'0000'0000ULL); };
    const auto putDouble = [&](double d) {
        std::uint64_t bits = 0;
        std::memcpy(&bits, &d, sizeof bits);
        bits = (bits & 0x8000'0000'0000'0000ULL) ? ~bits : (bits | 0x8000'0000'0000'0000ULL);
        putU64(bits);
    };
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
    if (desc)
        for (std::size_t k = start; k < out.size(); ++k)
            out[k] = char(~out[k]);
}

// Compact form of a record in a chunk: per value a tag, then its payload
// (a text's length, its bytes and a terminator).
enum Tag : char { Null, False, True, Int, Real, Text, Day, Ms, Stamp, Blob };

template <typename T>
T get(const char* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

template <typename T>
char* put(char* p, char tag, T v)
{
    *p++ = tag;
    std::memcpy(p, &v, sizeof v);
    return p + sizeof v;
}

char* putBytes(char* p, char tag, const std::string& bytes, bool terminated)
{
    p = put(p, tag, std::uint32_t(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    p += bytes.size();
    if (terminated)
        *p++ = '\0';
    return p;
}

// Appends the record's values; the room, exactly their size, is made once
// per record.
void encodeRecord(std::string& out, const paradox::Record& record)
{
    std::size_t room = 0;
    for (const paradox::Value& v : record) {
        if (const auto* s = std::get_if<std::string>(&v))
            room += 6 + s->size();
        else if (const auto* b = std::get_if<paradox::Bytes>(&v))
            room += 5 + b->data.size();
        else if (std::holds_alternative<std::int64_t>(v) || std::holds_alternative<double>(v) ||
                 std::holds_alternative<paradox::Timestamp>(v))
            room += 9;
        else if (std::holds_alternative<paradox::Date>(v) || std::holds_alternative<paradox::Time>(v))
            room += 5;
        else
            room += 1;
    }
    const std::size_t start = out.size();
    out.resize(start + room);
    struct Visitor {
        char* p;
        char* operator()(std::monostate) const { *p = Null; return p + 1; }
        char* operator()(bool b) const { *p = b ? True : False; return p + 1; }
        char* operator()(std::int64_t i) const { return put(p, Int, i); }
        char* operator()(double d) const { return put(p, Real, d); }
        char* operator()(const std::string& s) const { return putBytes(p, Text, s, true); }
        char* operator()(paradox::Date d) const { return put(p, Day, d.days); }
        char* operator()(paradox::Time t) const { return put(p, Ms, t.ms); }
        char* operator()(paradox::Timestamp t) const { return put(p, Stamp, t.ms); }
        char* operator()(const paradox::Bytes& b) const { return putBytes(p, Blob, b.data, false); }
    };
    char* p = out.data() + start;
    for (const paradox::Value& v : record)
        p = std::visit(Visitor{p}, v);
    out.resize(std::size_t(p - out.data()));
}

std::size_t encodedSize(const char* p)
{
    switch (*p) {
    case Int:
    case Real:
    case Stamp: return 9;
    case Day:
    case Ms: return 5;
    case Text: return 6 + get<std::uint32_t>(p + 1);
    case Blob: return 5 + get<std::uint32_t>(p + 1);
    default: return 1;
    }
}

ColumnValue encodedValue(const char* p, char* buf)
{
    switch (*p) {
    case False: return integerValue(0);
    case True: return integerValue(1);
    case Int: return integerValue(get<std::int64_t>(p + 1));
    case Real: return realValue(get<double>(p + 1));
    case Text: return textValue(p + 5, get<std::uint32_t>(p + 1));
    case Blob: return {ColumnValue::Blob, 0, 0, p + 5, get<std::uint32_t>(p + 1)};
    case Day: return dateValue(buf, paradox::Date{get<std::int32_t>(p + 1)});
    case Ms: return timeValue(buf, get<std::int32_t>(p + 1));
    case Stamp: return timestampValue(buf, get<double>(p + 1));
    default: return {};
    }
}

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
    if (const auto x = number(a), y = number(b); x && y)
        return *x < *y ? -1 : (*x > *y ? 1 : 0);
    const auto* s = std::get_if<std::string>(&a);
    const auto* t = std::get_if<std::string>(&b);
    if (s && t) {
        const int c = std::memcmp(s->data(), t->data(), std::min(s->size(), t->size()));
        return c != 0 ? c : (s->size() < t->size() ? -1 : (s->size() > t->size() ? 1 : 0));
    }
    return 0;
}

}  // namespace

std::size_t sortChunkBytes = 64u << 20;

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
    if (order.empty()) {
        cursor_.emplace(table_.cursor());
        advanceScan();
        return;
    }
    sorted_ = true;
    std::string keys;
    std::vector<std::uint32_t> keyAt;   // start of each passing row's key; one extra at the end
    std::uint32_t place = 0;
    for (paradox::Table::Cursor c = table_.cursor(); c.next(); ++place) {
        if (!passes(c))
            continue;
        keyAt.push_back(std::uint32_t(keys.size()));
        order_.push_back(place);
        for (const OrderTerm& t : order)
            encodeKey(keys, c.value(t.column), t.desc);
    }
    keyAt.push_back(std::uint32_t(keys.size()));
    std::vector<std::uint32_t> byKey(order_.size());
    std::iota(byKey.begin(), byKey.end(), 0U);
    const char* base = keys.data();
    std::stable_sort(byKey.begin(), byKey.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::size_t la = keyAt[a + 1] - keyAt[a], lb = keyAt[b + 1] - keyAt[b];
        const int c = std::memcmp(base + keyAt[a], base + keyAt[b], std::min(la, lb));
        return c != 0 ? c < 0 : la < lb;
    });
    for (std::uint32_t& i : byKey)
        i = order_[i];
    order_ = std::move(byKey);
    atEnd_ = order_.empty();
    if (!atEnd_)
        loadChunk();
}

PlaceIndex::PlaceIndex(const paradox::Table& table)
{
    std::int64_t place = 0;
    for (paradox::Table::Cursor c = table.cursor(); c.next(); ++place) {
        const std::uint16_t block = c.id().block;
        if (blocks_.empty() || blocks_.back() != block) {
            blocks_.push_back(block);
            first_.push_back(place);
        }
    }
    first_.push_back(place);
}

std::optional<paradox::RecordId> PlaceIndex::find(std::int64_t place) const
{
    if (place < 0 || place >= first_.back())
        return std::nullopt;
    const auto after = std::upper_bound(first_.begin(), first_.end(), place);
    const std::size_t block = std::size_t(after - first_.begin()) - 1;
    return paradox::RecordId{blocks_[block], std::uint16_t(place - first_[block])};
}

Scan::Scan(const paradox::Table& table, const PlaceIndex& places, std::int64_t place) : table_(table)
{
    const std::optional<paradox::RecordId> id = places.find(place);
    atEnd_ = !id;
    if (id) {
        one_ = table_.read(*id);
        place_ = place;
    }
}

bool Scan::passes(const paradox::Table::Cursor& c) const
{
    for (const Filter& f : filters_) {
        const paradox::Value v = c.value(f.column);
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
// table in its own order.
void Scan::loadChunk()
{
    const std::size_t rows = std::max<std::size_t>(1, sortChunkBytes / std::size_t(std::max(1, table_.info().recordSize)));
    const std::size_t end = std::min(order_.size(), chunkStart_ + rows);
    std::vector<std::pair<std::uint32_t, std::uint32_t>> wanted;   // place, slot
    wanted.reserve(end - chunkStart_);
    for (std::size_t r = chunkStart_; r < end; ++r)
        wanted.emplace_back(order_[r], std::uint32_t(r - chunkStart_));
    std::sort(wanted.begin(), wanted.end());
    chunk_.clear();
    rowAt_.assign(wanted.size(), 0);
    paradox::Record record;
    std::size_t next = 0;
    std::uint32_t place = 0;
    for (paradox::Table::Cursor c = table_.cursor(); next < wanted.size() && c.next(); ++place) {
        if (place != wanted[next].first)
            continue;
        c.record(record);
        rowAt_[wanted[next].second] = std::uint32_t(chunk_.size());
        encodeRecord(chunk_, record);
        ++next;
    }
    indexCurrentRow();
}

// SQLite asks for the columns mostly in order, so their offsets in the
// current row are found as they are asked for, each found once.
void Scan::indexCurrentRow()
{
    columnAt_.clear();
    columnAt_.push_back(rowAt_[rank_ - chunkStart_]);
}

const char* Scan::columnData(int column)
{
    while (columnAt_.size() <= std::size_t(column)) {
        const std::uint32_t at = columnAt_.back();
        columnAt_.push_back(at + std::uint32_t(encodedSize(chunk_.data() + at)));
    }
    return chunk_.data() + columnAt_[std::size_t(column)];
}

void Scan::next()
{
    if (atEnd_)
        return;
    if (one_) {
        atEnd_ = true;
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
        return;
    }
    indexCurrentRow();
}

std::int64_t Scan::place() const
{
    if (atEnd_)
        return -1;
    return sorted_ ? std::int64_t(order_[rank_]) : place_;
}

void Scan::result(sqlite3_context* ctx, int column)
{
    resultColumn(ctx, this->column(column));
}

ColumnValue Scan::column(int column)
{
    if (atEnd_)
        return {};
    if (sorted_)
        return encodedValue(columnData(column), formatted_);
    if (one_)
        return paradoxValue((*one_)[std::size_t(column)], formatted_);
    held_ = cursor_->value(column);
    return paradoxValue(held_, formatted_);
}

}  // namespace engine::sql
