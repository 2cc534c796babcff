#include "authorizer.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstddef>
#include <iterator>

namespace engine {

namespace sql {

namespace {

// The functions a report's SQL needs: SQLite's core text, number and null
// functions, the aggregates and window functions, date and time, and the
// mathematical ones. Left out: extension loading, anything that reveals or
// changes the library's state (fts3_tokenizer, sqlite_*, changes), blob
// makers (zeroblob, randomblob) and every module function (json, fts).
// Sorted, lower case.
constexpr const char* allowed[] = {
    "abs", "acos", "acosh", "asin", "asinh", "atan", "atan2", "atanh", "avg", "ceil", "ceiling", "char",
    "coalesce", "concat", "concat_ws", "cos", "cosh", "count", "cume_dist", "current_date", "current_time",
    "current_timestamp", "date", "datetime", "degrees", "dense_rank", "exp", "first_value", "floor", "format",
    "glob", "group_concat", "hex", "ifnull", "iif", "instr", "julianday", "lag", "last_value", "lead", "length",
    "like", "likelihood", "likely", "ln", "log", "log10", "log2", "lower", "ltrim", "max", "min", "mod",
    "nth_value", "ntile", "nullif", "octet_length", "percent_rank", "pi", "pow", "power", "printf", "quote",
    "radians", "random", "rank", "replace", "round", "row_number", "rtrim", "sign", "sin", "sinh", "soundex",
    "sqrt", "strftime", "string_agg", "substr", "substring", "sum", "tan", "tanh", "time", "timediff", "total",
    "trim", "trunc", "typeof", "unhex", "unicode", "unixepoch", "unlikely", "upper",
};

constexpr bool before(const char* a, const char* b)
{
    for (; *a && *a == *b; ++a, ++b) {
    }
    return static_cast<unsigned char>(*a) < static_cast<unsigned char>(*b);
}

constexpr bool sorted()
{
    for (std::size_t i = 1; i < std::size(allowed); ++i)
        if (!before(allowed[i - 1], allowed[i]))
            return false;
    return true;
}
static_assert(sorted(), "the allowed functions are searched by halves");

bool lessIgnoringCase(const char* a, const char* b)
{
    return sqlite3_stricmp(a, b) < 0;
}

}  // namespace

bool functionAllowed(const char* name)
{
    return name && std::binary_search(std::begin(allowed), std::end(allowed), name, lessIgnoringCase);
}

bool Authorizer::harden(sqlite3* db)
{
    int applied = 0;
    const bool settled = sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0, &applied) == SQLITE_OK && applied == 0 &&
                         sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, &applied) == SQLITE_OK && applied == 1 &&
                         sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, &applied) == SQLITE_OK && applied == 0;
    sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, 0);
    return settled;
}

bool Authorizer::install(sqlite3* db)
{
    return sqlite3_set_authorizer(db, check, this) == SQLITE_OK;
}

QString Authorizer::refusal(const QString& why) const
{
    if (!why.contains(QLatin1String("not authorized")))
        return {};
    if (refusedFunction_.compare(QLatin1String("load_extension"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Extensions are not allowed in local SQL: load_extension");
    if (!refusedFunction_.isEmpty())
        return QStringLiteral("Function not allowed in local SQL: %1").arg(refusedFunction_);
    return QStringLiteral("Only reading is allowed in local SQL");
}

// For SQLITE_FUNCTION SQLite gives the function's name in the second
// argument; the first is always null.
int Authorizer::check(void* self, int action, const char*, const char* arg2, const char*, const char*)
{
    switch (action) {
    case SQLITE_SELECT:
    case SQLITE_READ:
    case SQLITE_RECURSIVE:
        return SQLITE_OK;
    case SQLITE_FUNCTION:
        if (functionAllowed(arg2))
            return SQLITE_OK;
        static_cast<Authorizer*>(self)->refusedFunction_ = QString::fromUtf8(arg2 ? arg2 : "");
        return SQLITE_DENY;
    default:
        return SQLITE_DENY;
    }
}

}  // namespace sql

}  // namespace engine
