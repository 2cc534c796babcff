// How much a local SQL statement may make and how long it may run.
#pragma once

#include "engine/query.h"

#include <QString>

#include <chrono>
#include <cstdint>

struct sqlite3;

namespace engine {
// Changes with each setSqlWatch.
std::uint64_t sqlWatchGeneration();

namespace sql {

// Sets SQLite's limits on `db` (the length of a value and of the SQL text,
// the size of a statement's program, placeholders, nesting), bounds
// SQLite's heap, and puts in printf and format that fail when their result
// would pass the length limit (SQLite's own answer NULL then, as if all was
// well). False when SQLite refused one of them.
bool bound(sqlite3* db);

// Watches the statements of one connection: each step runs under the time
// limit, and each call on the connection under the cancel question, of
// `watch`.
class Watch {
public:
    enum class Stop { None, TimedOut, Cancelled };

    Watch() = default;
    void install(sqlite3* db);
    // A call on the connection begins and ends: it is watched by the watch
    // set then; its clock starts with its first step, and `ended` hears of
    // its end when it asked.
    void begin();
    void end();
    // Starts the clock for one step of a statement.
    void arm();
    // Why the last step was stopped, in words; empty when it was not.
    QString reason() const;

private:
    static int progress(void* self);

    SqlWatch watch_;
    std::uint64_t generation_ = UINT64_MAX;
    bool started_ = false;
    std::chrono::steady_clock::time_point began_;
    std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::time_point::max();
    std::chrono::steady_clock::time_point nextAsk_ = std::chrono::steady_clock::time_point::max();
    Stop stop_ = Stop::None;
    bool asked_ = false;
};

}  // namespace sql

}  // namespace engine
