// What SQL text may do on a local SQL connection: read the query's own
// tables through the functions a report needs, nothing else.
#pragma once

#include <QString>

struct sqlite3;

namespace engine {

namespace sql {

// Whether local SQL lets a statement call the function `name` (any case).
bool functionAllowed(const char* name);

class Authorizer {
public:
    // Switches `db` to its defensive settings (no extensions, no attached
    // files, schema not trusted); false when SQLite refused one.
    static bool harden(sqlite3* db);

    // Installs the checks on every statement prepared from now on.
    bool install(sqlite3* db);

    // The reason a statement was refused, from SQLite's message `why`;
    // empty when the refusal was not the authorizer's.
    QString refusal(const QString& why) const;

private:
    static int check(void* self, int action, const char* arg1, const char* arg2, const char*, const char*);

    QString refusedFunction_;
};

}  // namespace sql

}  // namespace engine
