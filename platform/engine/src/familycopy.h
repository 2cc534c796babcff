// Replacing a table's family of files so that a crash at any point leaves the
// old family or the new one.
//
// The new family is staged in a hidden directory beside the destination
// (".korvel-copy-XXXXXX"). When every member is on disk, a journal naming each
// member and its inode is committed; from then on the copy only goes forward.
// Each member is swapped in with renameat2(RENAME_EXCHANGE), or with a plain
// rename over the old file where the file system has no exchange, so a name
// never stands empty. The first copy into a directory after a crash finishes a
// committed swap, discards an uncommitted one and removes stale temporaries.
// Copies into one directory take turns (an exclusive flock on it).
#pragma once

#include <QList>
#include <QString>

namespace engine {

struct FamilyMember {
    QString source;   // the file to copy
    QString name;     // its file name in the destination directory
};

// Replaces the members of family `base` in `directory` (names compared without
// regard to letter case) by copies of `members`. Fails with EDBEngineError
// "Cannot copy the table: ..." naming the file and the cause; the old family
// is then whole.
void replaceFamily(const QString& directory, const QString& base, const QList<FamilyMember>& members);

// The recovery step on its own: finishes or discards the copies into
// `directory` that a crash interrupted, and removes stale temporaries.
void recoverInterruptedCopies(const QString& directory);

// Every opener of a table calls this first: a copy into the table's
// directory that was interrupted is finished (or discarded) before the table
// is read, so no reader sees a half-swapped family. Waits while a copy into
// that directory runs; cheap when none was interrupted.
void settleBeforeOpening(const QString& tablePath);

// For tests: called at each step of a copy with its ordinal, from 1.
using CopyStepHook = void (*)(int step);
void setCopyStepHook(CopyStepHook hook);
// For tests: behave as on a file system without RENAME_EXCHANGE.
void setRenameExchangeDisabled(bool disabled);

}  // namespace engine
