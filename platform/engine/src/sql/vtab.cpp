#include "vtab.h"

#include "../values.h"
#include "rewrite.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>
#include <cstring>
#include <map>
#include <numeric>
#include <vector>

namespace engine::sql {

namespace {

using paradox::FieldType;

struct OrderTerm {
    int column;
    bool desc;
};

struct VTab {
    sqlite3_vtab base{};
    std::shared_ptr<paradox::Table> table;
    // Sorted record positions by ORDER BY text ("c3a,c5d"), kept for re-runs.
    std::map<std::string, std::shared_ptr<std::vector<paradox::RecordId>>> sorted;
};

struct VCursor {
    sqlite3_vtab_cursor base{};
    VTab* vtab = nullptr;
    std::optional<paradox::Table::Cursor> scan;
    bool scanAtEnd = true;
    std::shared_ptr<std::vector<paradox::RecordId>> order;
    std::size_t index = 0;
    sqlite3_int64 rowid = 0;
    paradox::Record record;   // the current record in sorted mode
};

const char* affinity(FieldType t)
{
    switch (t) {
    case FieldType::Short:
    case FieldType::Long:
    case FieldType::AutoInc:
    case FieldType::Logical: return "INTEGER";
    case FieldType::Number:
    case FieldType::Currency:
    case FieldType::BCD: return "REAL";
    case FieldType::Blob:
    case FieldType::FmtMemo:
    case FieldType::OLE:
    case FieldType::Graphic:
    case FieldType::Bytes: return "BLOB";
    default: return "TEXT";
    }
}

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

void resultValue(sqlite3_context* ctx, const paradox::Value& v)
{
    char buf[64];
    struct Visitor {
        sqlite3_context* ctx;
        char* buf;
        void operator()(std::monostate) const { sqlite3_result_null(ctx); }
        void operator()(bool b) const { sqlite3_result_int(ctx, b ? 1 : 0); }
        void operator()(std::int64_t i) const { sqlite3_result_int64(ctx, i); }
        void operator()(double d) const { sqlite3_result_double(ctx, d); }
        void operator()(const std::string& s) const
        {
            sqlite3_result_text(ctx, s.data(), int(s.size()), SQLITE_TRANSIENT);
        }
        void operator()(paradox::Date d) const
        {
            char* end = formatDate(buf, d);
            sqlite3_result_text(ctx, buf, int(end - buf), SQLITE_TRANSIENT);
        }
        void operator()(paradox::Time t) const
        {
            char* end = formatTime(buf, t.ms);
            sqlite3_result_text(ctx, buf, int(end - buf), SQLITE_TRANSIENT);
        }
        void operator()(paradox::Timestamp t) const
        {
            const double days = std::floor(t.ms / 86'400'000.0);
            const auto ms = std::int64_t(std::llround(t.ms - days * 86'400'000.0));
            char* p = formatDate(buf, paradox::Date{std::int32_t(days)});
            *p++ = ' ';
            p = formatTime(p, std::min<std::int64_t>(ms, 86'399'999));
            sqlite3_result_text(ctx, buf, int(p - buf), SQLITE_TRANSIENT);
        }
        void operator()(const paradox::Bytes& b) const
        {
            sqlite3_result_blob(ctx, b.data.data(), int(b.data.size()), SQLITE_TRANSIENT);
        }
    };
    std::visit(Visitor{ctx, buf}, v);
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
            putU64(std::uint64_t(*i) ^ 0x8000'0000'0000'0000ULL);
        else if (const auto* d = std::get_if<double>(&v))
            putDouble(*d);
        else if (const auto* l = std::get_if<bool>(&v))
            out.push_back(*l ? '\1' : '\0');
        else if (const auto* dt = std::get_if<paradox::Date>(&v))
            putU64(std::uint64_t(std::int64_t(dt->days)) ^ 0x8000'0000'0000'0000ULL);
        else if (const auto* t = std::get_if<paradox::Time>(&v))
            putU64(std::uint64_t(std::int64_t(t->ms)) ^ 0x8000'0000'0000'0000ULL);
        else if (const auto* ts = std::get_if<paradox::Timestamp>(&v))
            putDouble(ts->ms);
    }
    if (desc)
        for (std::size_t k = start; k < out.size(); ++k)
            out[k] = char(~out[k]);
}

std::vector<OrderTerm> parseOrder(const std::string& text)
{
    std::vector<OrderTerm> terms;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find(',', i);
        if (end == std::string::npos)
            end = text.size();
        const std::string term = text.substr(i, end - i);   // "c<column><a|d>"
        terms.push_back({std::stoi(term.substr(1, term.size() - 2)), term.back() == 'd'});
        i = end + 1;
    }
    return terms;
}

std::shared_ptr<std::vector<paradox::RecordId>> sortTable(const paradox::Table& table, const std::vector<OrderTerm>& terms)
{
    std::string keys;
    std::vector<std::uint32_t> offsets;   // start of each row's key; one extra at the end
    auto ids = std::make_shared<std::vector<paradox::RecordId>>();
    paradox::Table::Cursor c = table.cursor();
    while (c.next()) {
        offsets.push_back(std::uint32_t(keys.size()));
        for (const OrderTerm& t : terms)
            encodeKey(keys, c.value(t.column), t.desc);
        ids->push_back(c.id());
    }
    offsets.push_back(std::uint32_t(keys.size()));
    std::vector<std::uint32_t> order(ids->size());
    std::iota(order.begin(), order.end(), 0U);
    const char* base = keys.data();
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const std::size_t la = offsets[a + 1] - offsets[a], lb = offsets[b + 1] - offsets[b];
        const int c = std::memcmp(base + offsets[a], base + offsets[b], std::min(la, lb));
        return c != 0 ? c < 0 : la < lb;
    });
    std::string().swap(keys);
    auto sorted = std::make_shared<std::vector<paradox::RecordId>>();
    sorted->reserve(order.size());
    for (std::uint32_t i : order)
        sorted->push_back((*ids)[i]);
    return sorted;
}

void setError(sqlite3_vtab* vtab, const std::exception& e)
{
    sqlite3_free(vtab->zErrMsg);
    vtab->zErrMsg = sqlite3_mprintf("%s", e.what());
}

int xConnect(sqlite3* db, void* aux, int, const char* const* argv, sqlite3_vtab** out, char** err)
{
    auto* registry = static_cast<TableRegistry*>(aux);
    const QString name = QString::fromUtf8(argv[2]);
    const auto it = registry->tables.constFind(name);
    if (it == registry->tables.constEnd()) {
        *err = sqlite3_mprintf("no Paradox table registered as %s", argv[2]);
        return SQLITE_ERROR;
    }
    QString schema = QStringLiteral("CREATE TABLE x(");
    const std::vector<paradox::FieldDef>& fields = it.value()->fields();
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i)
            schema += QStringLiteral(", ");
        schema += quoteIdentifier(QString::fromStdString(fields[i].name)) + u' ' + declaredType(fields[i]);
    }
    schema += u')';
    const int rc = sqlite3_declare_vtab(db, schema.toUtf8().constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* vtab = new VTab;
    vtab->table = it.value();
    *out = &vtab->base;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* base)
{
    delete reinterpret_cast<VTab*>(base);
    return SQLITE_OK;
}

int xBestIndex(sqlite3_vtab* base, sqlite3_index_info* info)
{
    auto* vtab = reinterpret_cast<VTab*>(base);
    const double rows = std::max<double>(1, vtab->table->info().recordCount);
    info->estimatedRows = sqlite3_int64(rows);
    info->estimatedCost = rows;
    bool consumable = info->nOrderBy > 0;
    std::string terms;
    for (int i = 0; i < info->nOrderBy && consumable; ++i) {
        const int column = info->aOrderBy[i].iColumn;
        if (column < 0) {
            consumable = false;
            break;
        }
        if (i)
            terms += ',';
        terms += 'c' + std::to_string(column) + (info->aOrderBy[i].desc ? 'd' : 'a');
    }
    if (consumable) {
        info->orderByConsumed = 1;
        info->idxNum = 1;
        info->idxStr = sqlite3_mprintf("%s", terms.c_str());
        info->needToFreeIdxStr = 1;
    }
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out)
{
    auto* cursor = new VCursor;
    cursor->vtab = reinterpret_cast<VTab*>(base);
    *out = &cursor->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* base)
{
    delete reinterpret_cast<VCursor*>(base);
    return SQLITE_OK;
}

bool loadSorted(VCursor* c)
{
    if (c->index >= c->order->size())
        return false;
    c->record = c->vtab->table->read((*c->order)[c->index]);
    return true;
}

int xFilter(sqlite3_vtab_cursor* base, int idxNum, const char* idxStr, int, sqlite3_value**)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
        c->rowid = 0;
        c->scan.reset();
        c->order.reset();
        if (idxNum == 1 && idxStr) {
            std::shared_ptr<std::vector<paradox::RecordId>>& cached = c->vtab->sorted[idxStr];
            if (!cached)
                cached = sortTable(*c->vtab->table, parseOrder(idxStr));
            c->order = cached;
            c->index = 0;
            loadSorted(c);
        } else {
            c->scan.emplace(c->vtab->table->cursor());
            c->scanAtEnd = !c->scan->next();
        }
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

int xNext(sqlite3_vtab_cursor* base)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
        ++c->rowid;
        if (c->order) {
            ++c->index;
            loadSorted(c);
        } else if (!c->scanAtEnd) {
            c->scanAtEnd = !c->scan->next();
        }
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

int xEof(sqlite3_vtab_cursor* base)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    return c->order ? c->index >= c->order->size() : c->scanAtEnd;
}

int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
        if (c->order)
            resultValue(ctx, c->record[std::size_t(column)]);
        else
            resultValue(ctx, c->scan->value(column));
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    *rowid = reinterpret_cast<VCursor*>(base)->rowid;
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    sqlite3_module m{};
    m.iVersion = 1;
    m.xCreate = xConnect;
    m.xConnect = xConnect;
    m.xBestIndex = xBestIndex;
    m.xDisconnect = xDisconnect;
    m.xDestroy = xDisconnect;
    m.xOpen = xOpen;
    m.xClose = xClose;
    m.xFilter = xFilter;
    m.xNext = xNext;
    m.xEof = xEof;
    m.xColumn = xColumn;
    m.xRowid = xRowid;
    return m;
}

const sqlite3_module module = makeModule();

}  // namespace

QString declaredType(const paradox::FieldDef& field)
{
    QString type = QString::fromLatin1(affinity(field.type)) + u' ' + FieldTypeName(fieldTypeOf(field.type));
    const TFieldDef def = fieldDefOf(field);
    if (def.Size > 0)
        type += QStringLiteral("(%1)").arg(def.Size);
    return type;
}

void registerModule(sqlite3* db, TableRegistry* registry)
{
    sqlite3_create_module_v2(db, "paradox", &module, registry, nullptr);
}

}  // namespace engine::sql
