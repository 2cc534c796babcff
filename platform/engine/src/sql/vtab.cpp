#include "vtab.h"

#include "../values.h"
#include "rewrite.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <optional>
#include <cstdio>

namespace engine::sql {

namespace {

using paradox::FieldType;

struct VTab {
    sqlite3_vtab base{};
    std::shared_ptr<paradox::Table> table;
};

struct VCursor {
    sqlite3_vtab_cursor base{};
    VTab* vtab = nullptr;
    std::optional<paradox::Table::Cursor> scan;
    bool atEnd = true;
    sqlite3_int64 rowid = 0;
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

int xFilter(sqlite3_vtab_cursor* base, int, const char*, int, sqlite3_value**)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
        c->rowid = 0;
        c->scan.reset();
        c->scan.emplace(c->vtab->table->cursor());
        c->atEnd = !c->scan->next();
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
        if (!c->atEnd)
            c->atEnd = !c->scan->next();
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

int xEof(sqlite3_vtab_cursor* base)
{
    return reinterpret_cast<VCursor*>(base)->atEnd;
}

int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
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
