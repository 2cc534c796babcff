// Marking and undoing over the log: find each QSO at its record position,
// check it, and change its two fields in one transaction of the Paradox
// writer (paradox::Table::changeFields, journalled).
#include "marking/marking.h"

#include "markstore.h"
#include "paradox/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace {
// The context of this file's texts for the translators.
struct MarkingText {
    Q_DECLARE_TR_FUNCTIONS(MarkingText)
};
}  // namespace

namespace marking {

// The base class gets a UTF-8 copy for what(), while message_ keeps the QString for display.
EMarkingError::EMarkingError(Kind kind, const QString& message)
    : std::runtime_error(message.toStdString()), kind_(kind), message_(message)
{
}

namespace {

using Kind = EMarkingError::Kind;

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

std::filesystem::path fsPath(const QString& path)
{
    // Goes through Qt's file name encoding; the messages below use decodeName for the way back.
    return QFile::encodeName(path).toStdString();
}

// The library's error in the user's words, naming the file.
[[noreturn]] void rethrow(const paradox::Error& e, const QString& log)
{
    // The file in the error need not be the log itself, so an Io message names this one, while a
    // Locked message names the log.
    const QString file = native(QFile::decodeName(QByteArray::fromStdString(e.file().string())));
    const QString cause = QString::fromStdString(e.cause());
    if (e.kind() == paradox::ErrorKind::Locked)
        throw EMarkingError(Kind::Locked, MarkingText::tr("The log %1 is in use by another program (%2). Close the "
                                                          "logger and try again; nothing was changed.")
                                              .arg(native(log), cause));
    throw EMarkingError(Kind::Io, QStringLiteral("%1: %2").arg(file, cause));
}

// Runs `f` and passes its result through unchanged, void included. Only paradox::Error is
// translated; an EMarkingError thrown inside `f` leaves as it is.
template <typename F>
decltype(auto) guarded(const QString& log, F&& f)
{
    try {
        return f();
    } catch (const paradox::Error& e) {
        rethrow(e, log);
    }
}

// Refuses a log that a program of the Paradox family holds: its lock files
// are beside it.
void refuseForeignLocks(const QString& log)
{
    const auto locks = paradox::foreignLockFiles(fsPath(log));
    if (locks.empty())
        return;
    // One lock file is enough for the message, so the first found is named.
    const QString lock = native(QFile::decodeName(QByteArray::fromStdString(locks.front().string())));
    throw EMarkingError(Kind::Locked, MarkingText::tr("The log %1 is in use by another program: its lock file %2 is "
                                                      "there. Close the logger and try again; nothing was changed.")
                                          .arg(native(log), lock));
}

// The fields a marking reads and writes, by number.
struct TLogFields {
    // The numbers come from the header of one opened table and must not be used with another,
    // whose columns may lie elsewhere.
    int Call, Date, Time, Band, Mode, QSent, SentDate;
};

TLogFields logFields(const paradox::Table& t, const QString& log)
{
    using paradox::FieldType;
    const auto find = [&](const char* name, std::initializer_list<FieldType> types) {
        const int i = t.fieldIndex(name);
        // The test for a missing field comes first, because fieldIndex gives a negative number
        // then and must not index fields().
        const bool fits =
            i >= 0 && std::find(types.begin(), types.end(), t.fields()[std::size_t(i)].type) != types.end();
        if (!fits)
            throw EMarkingError(Kind::NotALog, MarkingText::tr("%1 is not a log this program can mark: it has no %2 "
                                                               "field of the type a log has.")
                                                   .arg(native(log), QLatin1String(name)));
        return i;
    };
    // Band may be stored in either integer width, as identityAt reads it as a 64-bit value in both
    // cases. A missing field or a wrong type throws before a record is read.
    return {find("Call", {FieldType::Alpha}),      find("Date", {FieldType::Date}),
            find("Time", {FieldType::Time}),       find("Band", {FieldType::Short, FieldType::Long}),
            find("Mode", {FieldType::Alpha}),      find("QSent", {FieldType::Logical}),
            find("QslSentDate", {FieldType::Date})};
}

paradox::Date toParadox(QDate d)
{
    return paradox::Date::fromYmd(d.year(), d.month(), d.day());
}

std::optional<QDate> dateOf(const paradox::Value& v)
{
    // A blank holds no Date, so it comes back as nullopt and not as an invalid QDate.
    if (const auto* d = std::get_if<paradox::Date>(&v)) {
        int y = 0, m = 0, day = 0;
        d->toYmd(y, m, day);
        return QDate(y, m, day);
    }
    return std::nullopt;
}

QString textOf(const paradox::Value& v)
{
    const auto* s = std::get_if<std::string>(&v);
    // A blank gives a null QString, which compares equal to an empty one, so an empty Mode in the
    // wanted QSO matches a blank in the log.
    return s ? QString::fromStdString(*s) : QString();
}

// The record at the cursor as an identity, in the terms of TQsoIdentity.
TQsoIdentity identityAt(const paradox::Table::Cursor& c, const TLogFields& f, qint64 recNo)
{
    TQsoIdentity q;
    q.RecNo = recNo;
    q.Call = textOf(c.value(f.Call));
    q.Date = dateOf(c.value(f.Date));
    // Kept in locals because the pointers from get_if below point into them.
    const paradox::Value time = c.value(f.Time), band = c.value(f.Band);
    if (const auto* t = std::get_if<paradox::Time>(&time))
        q.Time = QTime::fromMSecsSinceStartOfDay(t->ms);
    if (const auto* b = std::get_if<std::int64_t>(&band))
        q.Band = int(*b);
    q.Mode = textOf(c.value(f.Mode));
    return q;
}

// Whether the log still holds the QSO `want` (its key fields) in `now`.
bool sameQso(const TQsoIdentity& want, const TQsoIdentity& now)
{
    // Times are compared in milliseconds since midnight. A blank stays nullopt and so differs from
    // 00:00, which is 0. Text must match exactly, case included. RecNo is left out, since
    // visitPositions has already paired the two by position.
    const auto ms = [](const std::optional<QTime>& t) { return t ? std::optional(t->msecsSinceStartOfDay()) : std::nullopt; };
    return want.Call == now.Call && want.Date == now.Date && ms(want.Time) == ms(now.Time) && want.Band == now.Band &&
           want.Mode == now.Mode;
}

// Keeps three states apart, True, False and blank, so that an undo can put a blank back as a
// blank.
std::optional<bool> logicalOf(const paradox::Value& v)
{
    if (const auto* b = std::get_if<bool>(&v))
        return *b;
    return std::nullopt;
}

// The items by record position, each position once; `duplicates` counts
// the positions given again.
template <typename T, typename Position>
std::vector<std::pair<qint64, const T*>> byPosition(const QList<T>& items, Position position, qint64* duplicates)
{
    // The pairs point into `items`, so that list must outlive the result and stay unchanged.
    // Positions 7, 3, 7 come out as 3, 7 with one duplicate counted.
    std::vector<std::pair<qint64, const T*>> out;
    out.reserve(std::size_t(items.size()));
    for (const T& item : items)
        out.emplace_back(position(item), &item);
    // std::unique drops only neighbours, hence the sort; being stable, it keeps the first item
    // given for a position.
    std::stable_sort(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    const auto end = std::unique(out.begin(), out.end(), [](const auto& a, const auto& b) { return a.first == b.first; });
    if (duplicates)
        *duplicates += std::distance(end, out.end());
    out.erase(end, out.end());
    return out;
}

// Walks the log once and calls `visit(cursor, recNo, item)` for each record
// position in `wanted` (ordered by position); returns the items the log does
// not reach.
template <typename T, typename Visit>
QList<const T*> visitPositions(const paradox::Table& table, const std::vector<std::pair<qint64, const T*>>& wanted,
                               Visit visit)
{
    // Moves through the log and `wanted` side by side, which works only with ascending positions,
    // each once and none negative. An entry that never matches would hold back all those behind
    // it. For 2 and 5 in a log of four records, 2 is visited and 5 is returned as missing.
    auto it = wanted.begin();
    qint64 recNo = 0;
    // `wanted` is tested before the cursor moves, so reading stops after the last wanted record.
    for (auto cursor = table.cursor(); it != wanted.end() && cursor.next(); ++recNo) {
        if (it->first != recNo)
            continue;
        visit(cursor, recNo, *it->second);
        ++it;
    }
    QList<const T*> missing;
    for (; it != wanted.end(); ++it)
        missing.append(it->second);
    return missing;
}

void addChange(std::vector<paradox::Table::FieldChange>& changes, paradox::RecordId id, int field, paradox::Value v)
{
    // Changes are only gathered during the walk; the caller writes them together through
    // changeFields afterwards.
    changes.push_back({id, field, std::move(v)});
}

}  // namespace

TMarkOutcome MarkQslSent(const QString& logPath, const QList<TQsoIdentity>& qsos, QDate utcToday,
                         const QString& dataDir)
{
    // Checked before the log is touched, as this date goes into each marked record.
    if (!utcToday.isValid())
        throw EMarkingError(Kind::Io, MarkingText::tr("No valid date to mark the QSOs as sent on."));
    // Made absolute because the path is stored for the undo, which may run from another working
    // directory.
    const QString log = QFileInfo(logPath).absoluteFilePath();
    TMarkOutcome out;
    out.LogPath = log;
    QList<TQsoIdentity> placed;
    // A QSO without a position cannot be looked up and is reported as changed. Taking it out here
    // also keeps negative positions away from visitPositions.
    for (const TQsoIdentity& q : qsos)
        (q.RecNo < 0 ? out.Changed : placed).append(q);
    // `wanted` points into `placed`, which must therefore stay unchanged until the walk and the
    // loop over `missing` are done.
    const auto wanted = byPosition(placed, [](const TQsoIdentity& q) { return q.RecNo; }, &out.Duplicates);
    refuseForeignLocks(log);
    paradox::Table table = guarded(log, [&] { return paradox::Table::open(fsPath(log), paradox::OpenMode::ReadWrite); });
    const TLogFields f = logFields(table, log);

    TMarkingRecord record;
    record.LogPath = log;
    record.SentDate = utcToday;
    // One time serves both the record and the backup made from it.
    record.MarkedAtUtc = QDateTime::currentDateTimeUtc();
    std::vector<paradox::Table::FieldChange> changes;
    const QList<const TQsoIdentity*> missing = guarded(log, [&] {
        return visitPositions(table, wanted, [&](const paradox::Table::Cursor& c, qint64 recNo, const TQsoIdentity& want) {
            const TQsoIdentity now = identityAt(c, f, recNo);
            if (!sameQso(want, now)) {
                // Reports the QSO as the caller gave it, not what now stands at that position.
                out.Changed.append(want);
                return;
            }
            const paradox::Value sent = c.value(f.QSent);
            // A blank QSent is nullopt and compares unequal to true, so it is marked just like
            // False.
            if (logicalOf(sent) == true) {
                ++out.AlreadySent;
                return;
            }
            // The old values are saved before they are replaced: the undo puts them back and uses
            // `now` to recognise the record.
            record.Qsos.append({now, logicalOf(sent), dateOf(c.value(f.SentDate))});
            addChange(changes, c.id(), f.QSent, true);
            addChange(changes, c.id(), f.SentDate, toParadox(utcToday));
        });
    });
    for (const TQsoIdentity* q : missing)
        out.Changed.append(*q);
    // Leaves before the backup and the write, so BackupPath stays empty and no new marking is
    // recorded.
    if (record.Qsos.isEmpty())
        return out;

    // The backup and the record of the marking come first, so that a marking
    // once written can always be found and undone.
    out.BackupPath = BackupFamily(log, dataDir, record.MarkedAtUtc);
    // The record stores the path of the backup, so the backup has to be made first.
    record.BackupPath = out.BackupPath;
    const QString recordFile = WriteMarkingRecord(dataDir, record);
    // If the write fails, the record written just before must go, or the undo would offer a
    // marking that did not happen. The error then goes on to the caller.
    try {
        guarded(log, [&] { table.changeFields(changes); });
    } catch (...) {
        RemoveMarkingRecord(recordFile);
        throw;
    }
    // Counted from the QSOs, as `changes` holds two entries for each: three marked QSOs make six
    // changes.
    out.Marked = record.Qsos.size();
    return out;
}

std::optional<TMarkingSummary> LastMarking(const QString& dataDir)
{
    const auto record = ReadLastMarking(dataDir);
    if (!record)
        return std::nullopt;
    return TMarkingSummary{record->LogPath, record->MarkedAtUtc, record->SentDate, qint64(record->Qsos.size()),
                           record->BackupPath};
}

bool CanUndoLastMarking(const QString& dataDir)
{
    try {
        return LastMarking(dataDir).has_value();
    } catch (const EMarkingError&) {
        // A damaged record counts as present; UndoLastMarking then reads it again and reports the
        // error.
        return true;
    }
}

TUndoOutcome UndoLastMarking(const QString& dataDir)
{
    QString file;
    // Also fetches the name of the record's file, which SetUndone needs at the end.
    const auto record = ReadLastMarking(dataDir, &file);
    if (!record)
        throw EMarkingError(Kind::NothingToUndo, MarkingText::tr("There is no marking to undo."));
    // The log is the one named in the record, whichever log the user has open now.
    const QString log = record->LogPath;
    TUndoOutcome out;
    out.LogPath = log;
    refuseForeignLocks(log);
    paradox::Table table = guarded(log, [&] { return paradox::Table::open(fsPath(log), paradox::OpenMode::ReadWrite); });
    const TLogFields f = logFields(table, log);

    // Duplicates are not counted here, as the marking already took each position once.
    const auto wanted = byPosition(record->Qsos, [](const TMarkedQso& m) { return m.Qso.RecNo; }, nullptr);
    std::vector<paradox::Table::FieldChange> changes;
    const QList<const TMarkedQso*> missing = guarded(log, [&] {
        return visitPositions(table, wanted, [&](const paradox::Table::Cursor& c, qint64 recNo, const TMarkedQso& m) {
            // Only where the record still holds what the marking wrote.
            const bool ours = sameQso(m.Qso, identityAt(c, f, recNo)) && logicalOf(c.value(f.QSent)) == true &&
                              dateOf(c.value(f.SentDate)) == record->SentDate;
            if (!ours) {
                out.Changed.append(m.Qso);
                return;
            }
            // An empty Value writes a blank, so a QSent that was blank before the marking becomes
            // blank again, not False.
            addChange(changes, c.id(), f.QSent, m.OldQSent ? paradox::Value(*m.OldQSent) : paradox::Value());
            addChange(changes, c.id(), f.SentDate,
                      m.OldSentDate ? paradox::Value(toParadox(*m.OldSentDate)) : paradox::Value());
            // Counted before the write, but a failed write throws, so the caller never sees a
            // count for it.
            ++out.Restored;
        });
    });
    for (const TMarkedQso* m : missing)
        out.Changed.append(m->Qso);
    // With no record left to restore, the log is neither copied nor written, yet the marking is
    // still set as undone below.
    if (!changes.empty()) {
        // The undo writes the log too, so it gets a backup of its own first.
        BackupFamily(log, dataDir, QDateTime::currentDateTimeUtc());
        guarded(log, [&] { table.changeFields(changes); });
    }
    // Comes after the write: if that throws, the marking stays the last one and the undo can be
    // tried again.
    SetUndone(file);
    return out;
}

}  // namespace marking
