// Table names to files.
//
// The classic engine ran on a file system that ignores letter case, and the
// program mixes "lb.DB" with "lb.db" and "rbItem.DB" with "rbFolder.db". So a
// file name is looked up inside its directory without regard to letter case,
// an exact match first; when several names differ only in case, the first in
// code-point order wins, so the choice never depends on directory order.
#pragma once

#include <QString>

namespace engine {

// The file `name` inside `directory`: the existing entry whose name equals it
// exactly, else one that equals it ignoring case, else directory/name as given.
QString resolveInDirectory(const QString& directory, const QString& name);

// A table name (with or without its ".db"; relative to `directory`, or a
// full path used where it lies) to the path of its .DB file.
QString resolveTablePath(const QString& directory, const QString& tableName);

}  // namespace engine
