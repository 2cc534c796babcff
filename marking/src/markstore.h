// What the data directory keeps of the markings: one record per marking (the
// QSOs it set and what they held before, for undo) and dated backups of the
// log's family, the last five of each.
//
//   DATA/QslMarking/NNNNNN.marking      the record of marking NNNNNN
//   DATA/QslMarking/NNNNNN.undone       the same, once undone
//   DATA/QslMarking/Backups/STEM-YYYYMMDDTHHMMSSmmmZ/   the log's family as it was
#pragma once

#include "marking/marking.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <filesystem>
#include <optional>

namespace marking {

// One QSO a marking set, with what its two fields held before.
struct TMarkedQso {
    TQsoIdentity Qso;
    std::optional<bool> OldQSent;       // nullopt: blank
    std::optional<QDate> OldSentDate;   // nullopt: blank
};

struct TMarkingRecord {
    QString LogPath;
    QDateTime MarkedAtUtc;
    QDate SentDate;
    QString BackupPath;
    QList<TMarkedQso> Qsos;
};

QString MarkingDirectory(const QString& dataDir);

// Writes `record` as the newest marking, atomically (temporary file, flush,
// rename, directory flushed); returns its file. Keeps the last five.
QString WriteMarkingRecord(const QString& dataDir, const TMarkingRecord& record);
// The newest marking not undone, and its file.
std::optional<TMarkingRecord> ReadLastMarking(const QString& dataDir, QString* file = nullptr);
// Parses one record file; throws EMarkingError naming it when it is damaged.
TMarkingRecord ReadMarkingRecord(const QString& file);
void RemoveMarkingRecord(const QString& file);
// Renames the record to .undone (flushed), so that it is no longer the last.
void SetUndone(const QString& file);

// Copies the family of `logPath` (its .DB, .MB and the rest) into a new dated
// directory under the data directory's backups, each file flushed, the
// directory renamed into place only when whole; keeps the last five.
QString BackupFamily(const QString& logPath, const QString& dataDir, const QDateTime& nowUtc);

// Creates or replaces `file` with `bytes` so that a crash leaves the old or
// the new contents.
void WriteFileAtomically(const QString& file, const QByteArray& bytes);

}  // namespace marking
