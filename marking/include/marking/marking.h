// Marking printed QSOs as QSL sent in the operator's own log, and undoing the
// last marking.
//
// This is the one place where the program writes the log the user opened.
// A marking sets QSent to True and QslSentDate to the given date for exactly
// the QSOs it is given, each found by its record position and checked by its
// key fields; it skips a QSO already sent and one the logger changed since
// the labels were built. The change is one transaction with a rollback
// journal beside the table, so a marking stopped at any moment leaves the log
// wholly as before or wholly marked. Before writing, the log's family is
// copied to a dated backup in the data directory (the last five are kept).
//
// Every failure leaves as an EMarkingError whose message names the file.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QTime>

#include <optional>
#include <stdexcept>

namespace marking {

// One QSO of the log as the label builder saw it: where it lies and the key
// fields that must still match for the marking to touch it.
struct TQsoIdentity {
    qint64 RecNo = -1;            // 0-based record position in the log (its cursor order)
    QString Call;                 // the whole call, as in the log
    std::optional<QDate> Date;    // blank stays blank (nullopt)
    std::optional<QTime> Time;
    std::optional<int> Band;
    QString Mode;

    friend bool operator==(const TQsoIdentity&, const TQsoIdentity&) = default;
};

struct TMarkOutcome {
    qint64 Marked = 0;                 // QSOs set to sent by this marking
    qint64 AlreadySent = 0;            // QSent was already True: left alone, its date kept
    qint64 Duplicates = 0;             // the same record position given more than once (counted once)
    QList<TQsoIdentity> Changed;       // key fields no longer match, or no record there: skipped
    QString BackupPath;                // directory holding the backup copy of the log's family ("" when nothing was marked)
    QString LogPath;                   // the log written
};

struct TUndoOutcome {
    qint64 Restored = 0;               // QSOs put back as they were before the marking
    QList<TQsoIdentity> Changed;       // no longer what the marking wrote: left alone
    QString LogPath;
};

// What the last marking did, for the "Undo last marking" command.
struct TMarkingSummary {
    QString LogPath;
    QDateTime MarkedAtUtc;
    QDate SentDate;                    // the QslSentDate it wrote
    qint64 Marked = 0;
    QString BackupPath;
};

class EMarkingError : public std::runtime_error {
public:
    enum class Kind {
        Locked,       // another program holds the log (a lock file beside it, or its lock)
        NotALog,      // the table lacks the fields a marking needs, or they have other types
        Io,           // reading or writing failed (disk full, permissions, damage)
        NothingToUndo,
    };
    EMarkingError(Kind kind, const QString& message);
    Kind kind() const { return kind_; }
    QString message() const { return message_; }

private:
    Kind kind_;
    QString message_;
};

// Marks `qsos` of the log `logPath` (the .DB the user opened) as sent on
// `utcToday`. The record of the marking (for undo) and the backups go into
// `dataDir`. A QSO given twice is marked once. When nothing is to be marked,
// the log is not written and no backup is made.
TMarkOutcome MarkQslSent(const QString& logPath, const QList<TQsoIdentity>& qsos, QDate utcToday,
                         const QString& dataDir);

// The last marking recorded in `dataDir` that has not been undone; throws
// EMarkingError (Io) naming the record's file when it is damaged.
std::optional<TMarkingSummary> LastMarking(const QString& dataDir);
// Whether there is a last marking to undo; true for a damaged record too, so
// that the undo command can say what is wrong with it.
bool CanUndoLastMarking(const QString& dataDir);

// Puts back QSent and QslSentDate of the QSOs the last marking set, in the
// log it wrote, for each record that still holds what the marking wrote
// (and the same key fields); the others are reported and left alone. The
// marking is then no longer "the last" (a second undo has nothing to undo).
TUndoOutcome UndoLastMarking(const QString& dataDir);

}  // namespace marking
