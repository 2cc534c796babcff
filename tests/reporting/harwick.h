// The database the log book reads: "Contacts.DB" with the fields its query
// names, filled with made-up contacts that are the same on every run.
#pragma once

#include <QString>

namespace harwick {

// What contact number `n` (0 for the first) holds.
QString callsign(int n);
QString remarks(int n);

// Writes "Contacts.DB" (and its .MB) into `dir` with `count` contacts in
// callsign order.
void writeContacts(const QString& dir, int count);

// Points the engine's alias "Harwick" at `dir`, in the engine configuration
// under $XDG_CONFIG_HOME (which the caller has pointed at a scratch folder).
void addAlias(const QString& dir);

}  // namespace harwick
