// The data location the creation handler gives the connection euDatabase.
#pragma once

#include <QChar>
#include <QString>

namespace app {

// Everything of `programDir` (with its trailing separator) up to and including
// the separator in front of the first "ENDUSER", found without regard to letter
// case; empty when there is none. The path keeps its own letter case, so that
// it still names the directory on a file system where case matters.
QString EndUserDatabasePath(const QString& programDir, QChar separator);

// The per-user directory that stands in for a program directory that cannot
// be written: $XDG_DATA_HOME/korvel, by default ~/.local/share/korvel.
QString PerUserDataDirectory();

// Whether `directory` holds any of the five repository tables (in any letter
// case): a data directory, perhaps a damaged one, and not a stranger's folder.
bool HoldsProgramTables(const QString& directory);

// Lays out `directory` as korvel-setup does: a new directory whole, beside
// its place and renamed in; an existing one gets the tables it lacks, and
// keeps the ones it has. Throws std::runtime_error when it cannot.
void LayOutDataDirectory(const QString& directory);

// The directory the program keeps its tables in, with its trailing "/":
// `programDir` when it holds the program's tables and can be written (a
// development build, a portable copy); otherwise `perUserDir`,
// laid out when it does not exist yet. An existing per-user directory is
// used as it is.
QString ProgramDataDirectory(const QString& programDir, const QString& perUserDir);

}  // namespace app
