// The state of the last label build: a small file QSLLabels.build beside
// QSLLabels.DB that says which build wrote the label tables, from which log,
// how many label records it meant to write and whether it finished.
//
// The builder writes the state as unfinished, with the count it expects,
// before it empties the tables, and as complete only after both tables are
// written and flushed. A build that is killed, runs out of disk or is
// cancelled leaves it unfinished: the labels then hold only part of the
// log, and whoever prints or marks them must say so or refuse.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace labels {

struct TBuildState {
    QString BuildId;          // NewBuildId(); the companion rows of the build carry it
    QString LogPath;          // the log the user opened, by its full path
    qint64 LogSize = -1;      // its size and modification time when it was copied
    QDateTime LogModified;
    qint64 Expected = -1;     // label records the build writes; -1 when not known
    bool Complete = false;
};

// QSLLabels.build in the directory `dataDir`.
QString BuildStatePath(const QString& dataDir);

// A new id for a build: its UTC time and random digits, 24 characters at most.
QString NewBuildId();

// Writes the state for `dataDir` atomically (a temporary file, flushed,
// renamed over the old one, the directory flushed). Fails with an
// EDBEngineError naming the file.
void WriteBuildState(const QString& dataDir, const TBuildState& state);

// The state of `dataDir`; nothing when no build has written one. A file that
// cannot be read or understood gives an unfinished state with nothing known.
std::optional<TBuildState> ReadBuildState(const QString& dataDir);

// The warning for labels of an unfinished build:
// "the last label build did not finish (N of M label records): press
// Reporter again", where N is what QSLLabels.DB holds now; empty when the
// last build finished or none wrote a state.
QString UnfinishedBuildWarning(const QString& dataDir);

// The text of the warning for `written` of `expected` records (-1: unknown).
QString UnfinishedBuildText(qint64 written, qint64 expected);

}  // namespace labels
