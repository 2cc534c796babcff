// The engine's configuration file: the persistent aliases.
#pragma once

#include <QList>
#include <QString>

namespace engine {

struct AliasEntry {
    QString name;
    QString type;     // "STANDARD"
    QString path;
    QString driver;   // "PARADOX"
};

// $XDG_CONFIG_HOME/korvel/engine.conf, or ~/.config/korvel/engine.conf.
QString configFilePath();

// Reads every alias; a missing file holds none. EDBEngineError (Config) when
// the file exists but cannot be read or is malformed.
QList<AliasEntry> readAliases();

// Adds one alias under an exclusive lock on the configuration's lock file:
// read, add, write to a temporary file, flush, rename over the old one.
// EDBEngineError when the alias exists or the file cannot be written.
void addAlias(const AliasEntry& alias);

}  // namespace engine
