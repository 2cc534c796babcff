#include "vtab.h"

#include "../values.h"
#include "lookup.h"
#include "rewrite.h"
#include "scan.h"

#include <sqlite3.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <cstdio>
#include <cstring>

namespace engine {

namespace sql {

namespace {

using paradox::FieldType;

struct VTab {
    sqlite3_vtab base{};
    std::shared_ptr<paradox::Table> table;
    TableRegistry* registry = nullptr;
    // By column: how often a scan was asked for the records equal to a
    // value, and the lookup made once a join asks again.
    std::map<int, int> equalsAsked;
    std::map<int, std::unique_ptr<Lookup>> lookups;
    std::optional<PlaceIndex> places;   // made at the first record asked for by its rowid
};

// The plan of a scan that reads the one record of a rowid.
const char kByPlace[] = "@";

struct VCursor {
    sqlite3_vtab_cursor base{};
    VTab* vtab = nullptr;
    std::optional<Scan> scan;
    sqlite3_int64 rowid = 0;
    std::size_t slot = 0;
    Lookup::Entry placed{};   // the record a scan by place reads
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
    // Kinds not listed above, dates and times among them, are handed to SQLite as text.
    default: return "TEXT";
    }
}

// A table's failure reaches the query in the engine's words.
void setError(sqlite3_vtab* vtab, const std::exception& e)
{
    // SQLite owns zErrMsg and frees it with sqlite3_free, so an earlier message is released first
    // and the new one must come from sqlite3_mprintf.
    sqlite3_free(vtab->zErrMsg);
    const auto* table = dynamic_cast<const paradox::Error*>(&e);
    vtab->zErrMsg = sqlite3_mprintf("%s", table ? engineError(*table).what() : e.what());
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
        schema += QuotedSQLName(QString::fromStdString(fields[i].name)) + u' ' + declaredType(fields[i]);
    }
    if (hasSlotColumn(*it.value()))
        schema += QStringLiteral(", %1 INTEGER HIDDEN").arg(QuotedSQLName(QString::fromLatin1(slotColumn)));
    schema += u')';
    const int rc = sqlite3_declare_vtab(db, schema.toUtf8().constData());
    if (rc != SQLITE_OK)
        return rc;
    auto* vtab = new VTab;
    vtab->table = it.value();
    vtab->registry = registry;
    *out = &vtab->base;
    return SQLITE_OK;
}

int xDisconnect(sqlite3_vtab* base)
{
    delete reinterpret_cast<VTab*>(base);
    return SQLITE_OK;
}

// The plan is written into idxStr as "<order>;<filters>": order terms
// "c<column><a|d>" and filters "<column>/<op>", each comma-separated, the
// filters in the order of their xFilter arguments. SQLite checks every
// constraint again (omit stays 0); the table only skips rows early.
int xBestIndex(sqlite3_vtab* base, sqlite3_index_info* info)
{
    auto* vtab = reinterpret_cast<VTab*>(base);
    // A record asked for by its rowid, as a join on another table's places
    // does, is read alone.
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (c.usable && c.iColumn == -1 && c.op == SQLITE_INDEX_CONSTRAINT_EQ) {
            info->aConstraintUsage[i].argvIndex = 1;
            info->estimatedRows = 1;
            info->estimatedCost = 10;
            info->idxFlags = SQLITE_INDEX_SCAN_UNIQUE;
            info->idxStr = const_cast<char*>(kByPlace);
            info->needToFreeIdxStr = 0;
            return SQLITE_OK;
        }
    }
    const std::vector<paradox::FieldDef>& fields = vtab->table->fields();
    const double rows = std::max<double>(1, vtab->table->info().recordCount);
    std::string order, filters;
    bool consumable = info->nOrderBy > 0;
    for (int i = 0; i < info->nOrderBy && consumable; ++i) {
        const int column = info->aOrderBy[i].iColumn;
        consumable = column >= 0 && std::size_t(column) < fields.size();
        if (consumable)
            order += (i ? ",c" : "c") + std::to_string(column) + (info->aOrderBy[i].desc ? 'd' : 'a');
    }
    if (!consumable)
        order.clear();
    int argument = 0;
    for (int i = 0; i < info->nConstraint; ++i) {
        const auto& c = info->aConstraint[i];
        if (!c.usable || c.iColumn < 0 || std::size_t(c.iColumn) >= fields.size() || !filterable(fields[std::size_t(c.iColumn)].type, c.op))
            continue;
        if (fields[std::size_t(c.iColumn)].type == paradox::FieldType::Alpha &&
            sqlite3_stricmp(sqlite3_vtab_collation(info, i), "BINARY") != 0)
            continue;
        info->aConstraintUsage[i].argvIndex = ++argument;
        // Appended piece by piece: GCC 12 takes "literal" + std::string for
        // an overlapping copy (a false -Wrestrict at -O2).
        if (!filters.empty())
            filters += ',';
        filters += std::to_string(c.iColumn);
        filters += '/';
        filters += std::to_string(c.op);
    }
    info->estimatedRows = sqlite3_int64(argument ? rows / 2 : rows);
    info->estimatedCost = argument ? rows / 2 : rows;
    if (consumable)
        info->orderByConsumed = 1;
    info->idxStr = sqlite3_mprintf("%s;%s", order.c_str(), filters.c_str());
    info->needToFreeIdxStr = 1;
    return SQLITE_OK;
}

int xOpen(sqlite3_vtab* base, sqlite3_vtab_cursor** out)
{
    auto* cursor = new VCursor;
    cursor->vtab = reinterpret_cast<VTab*>(base);
    std::vector<Scan*>& scans = cursor->vtab->registry->scans;
    cursor->slot = std::size_t(std::find(scans.begin(), scans.end(), nullptr) - scans.begin());
    if (cursor->slot == scans.size())
        scans.push_back(nullptr);
    *out = &cursor->base;
    return SQLITE_OK;
}

int xClose(sqlite3_vtab_cursor* base)
{
    auto* cursor = reinterpret_cast<VCursor*>(base);
    // Cleared before the cursor is deleted, because the scan it points to is destroyed along with
    // the cursor.
    cursor->vtab->registry->scans[cursor->slot] = nullptr;
    delete cursor;
    return SQLITE_OK;
}

// An empty text gives no parts, so an empty half of the plan means no terms. "c2d,c0a" gives "c2d"
// (start 0, end 3) and "c0a" (start 4).
std::vector<std::string> split(const std::string& text, char by)
{
    std::vector<std::string> parts;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(by, start);
        if (end == std::string::npos)
            end = text.size();
        parts.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// The scan of the one record whose rowid is `rowid`; a rowid that is no
// whole number is the place of no record.
void filterByPlace(VCursor* c, sqlite3_value* rowid)
{
    std::int64_t place = -1;
    if (rowid && sqlite3_value_numeric_type(rowid) == SQLITE_INTEGER)
        place = sqlite3_value_int64(rowid);
    else if (rowid && sqlite3_value_type(rowid) == SQLITE_FLOAT &&
             std::floor(sqlite3_value_double(rowid)) == sqlite3_value_double(rowid))
        place = std::int64_t(sqlite3_value_double(rowid));
    if (!c->vtab->places)
        c->vtab->places.emplace(*c->vtab->table);
    c->rowid = 0;
    c->vtab->registry->scans[c->slot] = nullptr;
    c->scan.reset();
    const std::optional<Lookup::Entry> found = c->vtab->places->find(place);
    if (found)
        c->placed = *found;
    c->scan.emplace(*c->vtab->table, std::vector<Filter>{}, std::span<const Lookup::Entry>(&c->placed, found ? 1 : 0));
    c->vtab->registry->scans[c->slot] = &*c->scan;
}

// The lookup of the first filter that asks for the records equal to an
// integer, made when such a scan is asked for the second time (the inner
// table of a join is asked once per outer row); the filter is moved to the
// front. Null when the scan is to read the table.
const Lookup* lookupFor(VTab& vtab, std::vector<Filter>& filters)
{
    const std::vector<paradox::FieldDef>& fields = vtab.table->fields();
    const auto equal = std::find_if(filters.begin(), filters.end(), [&](const Filter& f) {
        return f.op == SQLITE_INDEX_CONSTRAINT_EQ && std::holds_alternative<std::int64_t>(f.operand) &&
               lookupType(fields[std::size_t(f.column)].type);
    });
    if (equal == filters.end() || ++vtab.equalsAsked[equal->column] < 2)
        return nullptr;
    std::unique_ptr<Lookup>& lookup = vtab.lookups[equal->column];
    if (!lookup)
        lookup = std::make_unique<Lookup>(*vtab.table, equal->column);
    std::iter_swap(filters.begin(), equal);
    return lookup.get();
}

int xFilter(sqlite3_vtab_cursor* base, int, const char* idxStr, int argc, sqlite3_value** argv)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    try {
        if (idxStr && std::strcmp(idxStr, kByPlace) == 0) {
            filterByPlace(c, argc > 0 ? argv[0] : nullptr);
            return SQLITE_OK;
        }
        const std::string plan = idxStr ? idxStr : ";";
        const std::size_t semicolon = plan.find(';');
        std::vector<OrderTerm> order;
        for (const std::string& term : split(plan.substr(0, semicolon), ','))
            order.push_back({std::stoi(term.substr(1, term.size() - 2)), term.back() == 'd'});
        std::vector<Filter> filters;
        const std::vector<paradox::FieldDef>& fields = c->vtab->table->fields();
        int argument = 0;
        for (const std::string& term : split(plan.substr(semicolon + 1), ',')) {
            const std::size_t slash = term.find('/');
            Filter f{std::stoi(term.substr(0, slash)), std::stoi(term.substr(slash + 1)), std::monostate{}};
            sqlite3_value* operand = argument < argc ? argv[argument] : nullptr;
            ++argument;
            // An operand of another kind than the column is left to SQLite.
            const bool text = fields[std::size_t(f.column)].type == paradox::FieldType::Alpha;
            const int kind = operand ? sqlite3_value_type(operand) : SQLITE_NULL;
            if (f.op == SQLITE_INDEX_CONSTRAINT_ISNULL || f.op == SQLITE_INDEX_CONSTRAINT_ISNOTNULL)
                filters.push_back(f);
            else if (text && kind == SQLITE_TEXT)
                filters.push_back({f.column, f.op,
                                   std::string(reinterpret_cast<const char*>(sqlite3_value_text(operand)),
                                               std::size_t(sqlite3_value_bytes(operand)))});
            else if (!text && kind == SQLITE_INTEGER)
                filters.push_back({f.column, f.op, std::int64_t(sqlite3_value_int64(operand))});
        }
        c->rowid = 0;
        c->vtab->registry->scans[c->slot] = nullptr;
        c->scan.reset();
        // The records looked up come in the table's order, which is every
        // order when there is at most one.
        const Lookup* lookup = lookupFor(*c->vtab, filters);
        const std::span<const Lookup::Entry> found =
            lookup ? lookup->find(std::get<std::int64_t>(filters.front().operand)) : std::span<const Lookup::Entry>();
        if (lookup && (order.empty() || found.size() <= 1))
            c->scan.emplace(*c->vtab->table, std::move(filters), found);
        else
            c->scan.emplace(*c->vtab->table, std::move(filters), std::move(order));
        c->vtab->registry->scans[c->slot] = &*c->scan;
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
        c->scan->next();
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

int xEof(sqlite3_vtab_cursor* base)
{
    const auto* c = reinterpret_cast<VCursor*>(base);
    return !c->scan || c->scan->atEnd();
}

int xColumn(sqlite3_vtab_cursor* base, sqlite3_context* ctx, int column)
{
    auto* c = reinterpret_cast<VCursor*>(base);
    // An index past the fields is the hidden column, whose value is the number that
    // TableRegistry::scan takes.
    if (std::size_t(column) >= c->vtab->table->fields().size()) {
        sqlite3_result_int64(ctx, sqlite3_int64(c->slot));
        return SQLITE_OK;
    }
    try {
        c->scan->result(ctx, column);
        return SQLITE_OK;
    } catch (const std::exception& e) {
        setError(base->pVtab, e);
        return SQLITE_ERROR;
    }
}

// A row's rowid is its record's 0-based place in the table, whatever the
// scan filters or sorts, so that a query can join a table to another that
// numbers its records (the label companion's LabelNo is rowid + 1).
int xRowid(sqlite3_vtab_cursor* base, sqlite3_int64* rowid)
{
    const auto* c = reinterpret_cast<VCursor*>(base);
    const std::int64_t place = c->scan ? c->scan->place() : -1;
    *rowid = place >= 0 ? place : c->rowid;
    return SQLITE_OK;
}

sqlite3_module makeModule()
{
    // The callbacks left null matter too: without xUpdate SQLite treats the tables as read-only.
    sqlite3_module m{};
    m.iVersion = 1;
    // Creating and connecting are the same act, as the virtual table stores nothing of its own;
    // dropping and disconnecting match for the same reason.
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

// SQLite keeps the address given to registerModule, so this object has to outlive every
// connection.
const sqlite3_module module = makeModule();

}  // namespace

QString declaredType(const paradox::FieldDef& field)
{
    // SQLite derives the affinity by searching the whole declared type for fragments, "INT" before
    // the others, so a type name containing one could override the affinity word in front of it.
    QString type = QString::fromLatin1(affinity(field.type)) + u' ' + FieldTypeName(fieldTypeOf(field.type));
    const TFieldDef def = fieldDefOf(field);
    if (def.Size > 0)
        type += QStringLiteral("(%1)").arg(def.Size);
    return type;
}

bool hasSlotColumn(const paradox::Table& table)
{
    // SQLite's column names ignore letter case, so a field differing only in case would already
    // clash with the hidden column.
    for (const paradox::FieldDef& f : table.fields())
        if (QString::fromStdString(f.name).compare(QLatin1String(slotColumn), Qt::CaseInsensitive) == 0)
            return false;
    return true;
}

void registerModule(sqlite3* db, TableRegistry* registry)
{
    // The registry comes back to xConnect as `aux`. The null destructor leaves its ownership with
    // the caller.
    sqlite3_create_module_v2(db, "paradox", &module, registry, nullptr);
}

}  // namespace sql

}  // namespace engine
