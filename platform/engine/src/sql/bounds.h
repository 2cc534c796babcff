// How much a local SQL statement may make and how long it may run.
#pragma once

#include "engine/query.h"

#include <QString>

#include <chrono>

struct sqlite3;

namespace engine {

namespace sql {

// Sets SQLite's limits on `db` (the length of a value and of the SQL text,
// the size of a statement's program, placeholders, nesting), bounds
// SQLite's heap, and puts in printf and format that fail when their result
// would pass the length limit (SQLite's own answer NULL then, as if all was
// well). False when SQLite refused one of them.
bool bound(sqlite3* db);

// Watches the statements of one connection: each step runs under the time
// limit and the cancel question of `watch`.
class Watch {
public:
    enum class Stop { None, TimedOut, Cancelled };

    explicit Watch(SqlWatch watch) : watch_(std::move(watch)) {}
    void install(sqlite3* db);
    // Starts the clock for one step of a statement.
    void arm();
    // Why the last step was stopped, in words; empty when it was not.
    QString reason() const;

private:
    static int progress(void* self);

    SqlWatch watch_;
    std::chrono::steady_clock::time_point deadline_;
    std::chrono::steady_clock::time_point nextAsk_;
    Stop stop_ = Stop::None;
};

}  // namespace sql

}  // namespace engine
