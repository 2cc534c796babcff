// What the engine knows of one open database.
#pragma once

#include "engine/database.h"

#include <QString>

namespace engine {

struct Connection {
    QString name;        // the alias, database or directory it was opened by
    QString directory;   // absolute, without a trailing separator
    QString driver;      // "PARADOX"
};

// The connection a dataset's DatabaseName stands for: an open TDatabase of
// that DatabaseName, else an alias, else an existing directory; an empty name
// is the current directory. EDBEngineError when none fits. The handle stays
// valid for the life of the process (or of the TDatabase).
DatabaseHandle connectionFor(const QString& databaseName);

}  // namespace engine
