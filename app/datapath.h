// The data location the creation handler gives the connection euDatabase.
#pragma once

#include <QChar>
#include <QString>

// Everything of `programDir` (with its trailing separator) up to and including
// the separator in front of the first "ENDUSER", found without regard to letter
// case; empty when there is none. The path keeps its own letter case, so that
// it still names the directory on a file system where case matters.
QString EndUserDatabasePath(const QString& programDir, QChar separator);
