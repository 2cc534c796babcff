#include "bounds.h"

#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct EngineBoundsText {
    Q_DECLARE_TR_FUNCTIONS(EngineBoundsText)
};
}  // namespace

namespace engine {

namespace sql {

namespace {

// SQLite's heap, for every connection of the program together.
constexpr sqlite3_int64 kHeapLimit = 512 * 1024 * 1024;
// How often a running statement looks at the clock (in virtual machine
// steps), and how often it asks whether it is cancelled.
constexpr int kProgressSteps = 1000;
constexpr auto kAskEvery = std::chrono::milliseconds(20);

struct Limit {
    int id;
    int value;
};

const Limit limits[] = {
    {SQLITE_LIMIT_LENGTH, kSqlMaxValueBytes},
    {SQLITE_LIMIT_SQL_LENGTH, 1'000'000},
    {SQLITE_LIMIT_COLUMN, 2'000},
    {SQLITE_LIMIT_EXPR_DEPTH, 500},
    {SQLITE_LIMIT_COMPOUND_SELECT, 100},
    {SQLITE_LIMIT_VDBE_OP, 250'000},
    {SQLITE_LIMIT_FUNCTION_ARG, 100},
    {SQLITE_LIMIT_ATTACHED, 0},
    {SQLITE_LIMIT_LIKE_PATTERN_LENGTH, 10'000},
    {SQLITE_LIMIT_VARIABLE_NUMBER, 999},
    {SQLITE_LIMIT_TRIGGER_DEPTH, 10},
    {SQLITE_LIMIT_WORKER_THREADS, 0},
};

// One conversion of a printf format, taken apart.
struct Conversion {
    std::string flags;
    sqlite3_int64 width = -1;       // -1: none
    sqlite3_int64 precision = -1;   // -1: none
    char type = 0;
};

// The code point of the first character of UTF-8 `s` (0 for none).
unsigned firstCodePoint(const unsigned char* s)
{
    if (!s || !*s)
        return 0;
    unsigned c = *s++;
    if (c < 0xC0)
        return c;
    const int more = c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : 1;
    c &= 0x3F >> more;
    for (int i = 0; i < more && (*s & 0xC0) == 0x80; ++i)
        c = (c << 6) | (*s++ & 0x3F);
    return c;
}

sqlite3_int64 intArg(int& next, int argc, sqlite3_value** argv)
{
    return next < argc ? sqlite3_value_int64(argv[next++]) : 0;
}

// Appends one conversion to `out` through SQLite's own formatter, which
// stops at the connection's length limit and says so.
void appendConversion(sqlite3_str* out, const Conversion& c, int& next, int argc, sqlite3_value** argv)
{
    std::string format = "%" + c.flags;
    if (c.width >= 0)
        format += std::to_string(c.width);
    if (c.precision >= 0)
        format += "." + std::to_string(c.precision);
    sqlite3_value* arg = next < argc ? argv[next] : nullptr;
    switch (c.type) {
    case 'd': case 'i': case 'u': case 'x': case 'X': case 'o':
        format += std::string("ll") + c.type;
        sqlite3_str_appendf(out, format.c_str(), static_cast<long long>(intArg(next, argc, argv)));
        return;
    case 'p':
        format += "llx";
        sqlite3_str_appendf(out, format.c_str(), static_cast<long long>(intArg(next, argc, argv)));
        return;
    case 'f': case 'e': case 'E': case 'g': case 'G':
        format += c.type;
        sqlite3_str_appendf(out, format.c_str(), arg ? sqlite3_value_double(arg) : 0.0);
        ++next;
        return;
    case 'c':
        format += 'c';
        sqlite3_str_appendf(out, format.c_str(), firstCodePoint(arg ? sqlite3_value_text(arg) : nullptr));
        ++next;
        return;
    default: {   // s z q Q w: text
        format += c.type == 'z' ? 's' : c.type;
        const unsigned char* text = arg ? sqlite3_value_text(arg) : nullptr;
        sqlite3_str_appendf(out, format.c_str(), reinterpret_cast<const char*>(text));
        ++next;
    }
    }
}

// Reads the width or precision at `p`: digits, or '*' taking the next
// argument. A negative width from an argument justifies to the left.
sqlite3_int64 readNumber(const char*& p, Conversion& c, bool width, int& next, int argc, sqlite3_value** argv)
{
    if (*p == '*') {
        ++p;
        sqlite3_int64 n = intArg(next, argc, argv);
        if (n < 0 && width) {
            c.flags += '-';
            n = -n;
        }
        return n < 0 ? -1 : n;
    }
    sqlite3_int64 n = 0;
    for (; *p >= '0' && *p <= '9'; ++p)
        n = n > kSqlMaxValueBytes ? n : n * 10 + (*p - '0');
    return n;
}

// printf(FORMAT, ...) and format(FORMAT, ...), as SQLite's, but a result
// past the length limit is an error instead of NULL.
void printfFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    const char* p = argc > 0 ? reinterpret_cast<const char*>(sqlite3_value_text(argv[0])) : nullptr;
    if (!p)
        return;
    sqlite3_str* out = sqlite3_str_new(sqlite3_context_db_handle(ctx));
    int next = 1;
    while (*p && sqlite3_str_errcode(out) == SQLITE_OK) {
        const char* percent = std::strchr(p, '%');
        if (!percent) {
            sqlite3_str_appendall(out, p);
            break;
        }
        sqlite3_str_append(out, p, int(percent - p));
        p = percent + 1;
        if (*p == '%') {
            sqlite3_str_appendchar(out, 1, '%');
            ++p;
            continue;
        }
        Conversion c;
        while (*p && std::strchr("-+ #0!,", *p))
            c.flags += *p++;
        if (*p == '*' || (*p >= '0' && *p <= '9'))
            c.width = readNumber(p, c, true, next, argc, argv);
        if (*p == '.') {
            ++p;
            c.precision = readNumber(p, c, false, next, argc, argv);
        }
        while (*p == 'l')
            ++p;
        if (!*p || !std::strchr("diuxXopfeEgGcszqQw", *p))
            break;   // SQLite stops at a conversion it does not know
        c.type = *p++;
        if (c.width > kSqlMaxValueBytes || c.precision > kSqlMaxValueBytes) {
            sqlite3_free(sqlite3_str_finish(out));
            sqlite3_result_error_toobig(ctx);
            return;
        }
        appendConversion(out, c, next, argc, argv);
    }
    const int rc = sqlite3_str_errcode(out);
    const int length = sqlite3_str_length(out);
    char* text = sqlite3_str_finish(out);
    if (rc == SQLITE_TOOBIG)
        sqlite3_result_error_toobig(ctx);
    else if (rc != SQLITE_OK)
        sqlite3_result_error_nomem(ctx);
    else
        sqlite3_result_text(ctx, text ? text : "", length, text ? sqlite3_free : SQLITE_TRANSIENT);
    if (rc != SQLITE_OK)
        sqlite3_free(text);
}

}  // namespace

bool bound(sqlite3* db)
{
    for (const Limit& limit : limits)
        sqlite3_limit(db, limit.id, limit.value);
    for (const Limit& limit : limits)
        if (sqlite3_limit(db, limit.id, -1) > limit.value)
            return false;
    const sqlite3_int64 heap = sqlite3_hard_heap_limit64(-1);
    if (heap == 0 || heap > kHeapLimit)
        sqlite3_hard_heap_limit64(kHeapLimit);
    for (const char* name : {"printf", "format"})
        if (sqlite3_create_function(db, name, -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, printfFunction, nullptr,
                                    nullptr) != SQLITE_OK)
            return false;
    return true;
}

void Watch::install(sqlite3* db)
{
    sqlite3_progress_handler(db, kProgressSteps, &Watch::progress, this);
}

void Watch::begin()
{
    if (generation_ != sqlWatchGeneration()) {
        watch_ = sqlWatch();
        generation_ = sqlWatchGeneration();
    }
    started_ = false;
    asked_ = false;
}

void Watch::end()
{
    if (asked_ && watch_.ended)
        watch_.ended();
    asked_ = false;
}

void Watch::arm()
{
    const auto now = std::chrono::steady_clock::now();
    if (!started_) {
        began_ = now;
        started_ = true;
    }
    deadline_ = watch_.timeLimitMs > 0 ? now + std::chrono::milliseconds(watch_.timeLimitMs)
                                       : std::chrono::steady_clock::time_point::max();
    nextAsk_ = now + kAskEvery;
    stop_ = Stop::None;
}

QString Watch::reason() const
{
    switch (stop_) {
    case Stop::TimedOut: {
        const int seconds = (watch_.timeLimitMs + 999) / 1000;
        return QStringLiteral("The query took longer than %1 second%2 and was stopped").arg(seconds).arg(seconds == 1 ? "" : "s");
    }
    case Stop::Cancelled: return EngineBoundsText::tr("The query was cancelled");
    case Stop::None: break;
    }
    return {};
}

// A non-zero answer interrupts the statement. Nothing the question throws
// may pass into SQLite: it counts as no answer.
int Watch::progress(void* self)
{
    Watch& w = *static_cast<Watch*>(self);
    const auto now = std::chrono::steady_clock::now();
    if (now >= w.deadline_) {
        w.stop_ = Stop::TimedOut;
        return 1;
    }
    if (now < w.nextAsk_ || !w.watch_.cancelled)
        return 0;
    w.asked_ = true;
    bool cancelled = false;
    try {
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(now - w.began_).count();
        cancelled = w.watch_.cancelled(int(std::min<long long>(elapsed, INT32_MAX)));
    } catch (...) {
    }
    // The next question comes a while after this one has been answered.
    w.nextAsk_ = std::chrono::steady_clock::now() + kAskEvery;
    if (cancelled) {
        w.stop_ = Stop::Cancelled;
        return 1;
    }
    return 0;
}

}  // namespace sql

}  // namespace engine
