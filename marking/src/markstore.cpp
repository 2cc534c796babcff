/*
 * Keeps numbered text records of markings and copies of a log's files, both under one directory
 * inside the data directory. A record is written as six head lines plus one line per QSO, and the
 * reader takes them back by position, so writer and parser must change together. New data is built
 * under a temporary name, flushed, renamed, and then the directory is flushed; old entries are
 * pruned after that. The number in a record's file name carries its age and its suffix carries its
 * state, and together they decide which marking can still be undone. Failures of the checked file
 * calls leave as EMarkingError of kind Io.
 */
#include "markstore.h"

#include "paradox/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
// The context of this file's texts for the translators.
struct MarkStoreText {
    Q_DECLARE_TR_FUNCTIONS(MarkStoreText)
};
}  // namespace

namespace marking {

namespace {

constexpr int kKeep = 5;
const char kFirstLine[] = "korvel-qsl-marking 1";

[[noreturn]] void ioError(const QString& file, const QString& what)
{
    throw EMarkingError(EMarkingError::Kind::Io, QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(file), what));
}

// Reads errno as it stands at the call, so a caller that must clean up first has to save errno and
// put it back.
[[noreturn]] void ioErrno(const QString& file, const QString& action)
{
    ioError(file, QStringLiteral("%1 (%2)").arg(action, QString::fromLocal8Bit(std::strerror(errno))));
}

QByteArray encoded(const QString& path)
{
    return QFile::encodeName(path);
}

// Flushing a file does not by itself make its directory entry durable; after a rename or removal
// the directory needs its own fsync, or a crash could bring the old name back.
void syncDirectory(const QString& dir)
{
    const int fd = ::open(encoded(dir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        ioErrno(dir, MarkStoreText::tr("cannot open the directory"));
    const int r = ::fsync(fd);
    ::close(fd);
    if (r != 0)
        ioErrno(dir, MarkStoreText::tr("cannot flush the directory"));
}

// Writes `size` bytes of `data` to the open `fd` of `file`, through short
// writes and interruptions; on an error the descriptor is closed.
void writeAll(int fd, const QString& file, const char* data, qint64 size)
{
    qint64 done = 0;
    // A write may take fewer bytes than asked: with 100 to write and 60 taken, the next round
    // starts at offset 60 with 40 left.
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, static_cast<size_t>(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            // The close may overwrite errno, and ioErrno builds its message from it.
            errno = e;
            ioErrno(file, MarkStoreText::tr("cannot write"));
        }
        done += n;
    }
}

// Returns after the bytes are flushed, so the caller may rename the file at once. `flags` decides
// how an existing file is treated; writeAll closes the descriptor itself when it throws.
void writeAndSync(const QString& file, const char* data, qint64 size, int flags)
{
    const int fd = ::open(encoded(file).constData(), O_WRONLY | O_CLOEXEC | flags, 0644);
    if (fd < 0)
        ioErrno(file, MarkStoreText::tr("cannot create"));
    writeAll(fd, file, data, size);
    if (::fsync(fd) != 0) {
        const int e = errno;
        ::close(fd);
        errno = e;
        ioErrno(file, MarkStoreText::tr("cannot flush"));
    }
    ::close(fd);
}

void makeDirectory(const QString& dir)
{
    if (!QDir().mkpath(dir))
        ioError(dir, MarkStoreText::tr("cannot create the directory"));
}

// Texts go percent-encoded (a call holds no tab or line end then); the
// usual call is plain ASCII and goes as it is.
QByteArray text(const QString& s)
{
    // The percent sign counts as not plain because untext decodes every text: "50%41" written as
    // it is would come back as "50A". An empty text passes as plain and gives an empty column,
    // which the split on tabs keeps.
    const bool plain = std::all_of(s.begin(), s.end(), [](QChar c) {
        return c.unicode() > 0x20 && c.unicode() < 0x7F && c != u'%';
    });
    return plain ? s.toLatin1() : QUrl::toPercentEncoding(s);
}

QString untext(const QString& s)
{
    return QUrl::fromPercentEncoding(s.toLatin1());
}

void appendDate(QByteArray& out, const std::optional<QDate>& d)
{
    if (!d) {
        out += '-';
        return;
    }
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", d->year(), d->month(), d->day());
    out += buf;
}

// A missing value becomes "-", which stays distinct from 0; parseQso tests for it before it
// converts a number.
template <typename T>
void appendNumber(QByteArray& out, const std::optional<T>& n)
{
    if (n)
        out += QByteArray::number(qint64(*n));
    else
        out += '-';
}

// Writes nine tab-separated columns in the order parseQso reads by index. A time goes as
// milliseconds since midnight, so 12:34:56 becomes 45296000.
void appendQsoLine(QByteArray& out, const TMarkedQso& m)
{
    const TQsoIdentity& q = m.Qso;
    out += "qso\t";
    out += QByteArray::number(q.RecNo);
    out += '\t';
    out += text(q.Call);
    out += '\t';
    appendDate(out, q.Date);
    out += '\t';
    appendNumber(out, q.Time ? std::optional(q.Time->msecsSinceStartOfDay()) : std::nullopt);
    out += '\t';
    appendNumber(out, q.Band);
    out += '\t';
    out += text(q.Mode);
    out += '\t';
    // Three states must survive for undo: "1" for true, "0" for false and "-" for blank.
    appendNumber(out, m.OldQSent ? std::optional(int(*m.OldQSent)) : std::nullopt);
    out += '\t';
    appendDate(out, m.OldSentDate);
    out += '\n';
}

// Parses one "qso" line; false when it is not one.
bool parseQso(const QStringList& f, TMarkedQso& m)
{
    if (f.size() != 9 || f[0] != QLatin1String("qso"))
        return false;
    // Gathers the result of every conversion below, so one bad column fails the whole line. `m`
    // may be partly filled by then and must not be used when the answer is false.
    bool ok = true;
    const auto number = [&](const QString& s) {
        bool good = false;
        const qint64 n = s.toLongLong(&good);
        ok = ok && good;
        return n;
    };
    const auto date = [&](const QString& s) -> std::optional<QDate> {
        if (s == QLatin1String("-"))
            return std::nullopt;
        const QDate d = QDate::fromString(s, Qt::ISODate);
        ok = ok && d.isValid();
        return d;
    };
    // The blank columns are found beforehand, since passing "-" to number() would clear `ok`.
    // Dates need no entry here, as date() handles the dash itself.
    const bool blank[] = {f[4] == QLatin1String("-"), f[5] == QLatin1String("-"), f[7] == QLatin1String("-")};
    m.Qso.RecNo = number(f[1]);
    m.Qso.Call = untext(f[2]);
    m.Qso.Date = date(f[3]);
    m.Qso.Time = blank[0] ? std::nullopt : std::optional(QTime::fromMSecsSinceStartOfDay(int(number(f[4]))));
    m.Qso.Band = blank[1] ? std::nullopt : std::optional(int(number(f[5])));
    m.Qso.Mode = untext(f[6]);
    m.OldQSent = blank[2] ? std::nullopt : std::optional(number(f[7]) != 0);
    m.OldSentDate = date(f[8]);
    return ok;
}

// The record files of the directory with `suffix`, oldest first.
QStringList recordFiles(const QString& dir, const QString& suffix)
{
    QStringList names = QDir(dir).entryList({QStringLiteral("*") + suffix}, QDir::Files, QDir::Name);
    // Names whose front is not a number are dropped: "000012.marking" stays, "notes.marking" goes.
    // Callers can then rely on the number, and its zero padding makes name order the order of age.
    names.erase(std::remove_if(names.begin(), names.end(),
                               [&](const QString& n) {
                                   bool ok = false;
                                   n.chopped(suffix.size()).toLongLong(&ok);
                                   return !ok;
                               }),
                names.end());
    return names;
}

void pruneRecords(const QString& dir)
{
    // Temporaries of records a crash cut off.
    for (const QString& temp : QDir(dir).entryList({QStringLiteral("*.tmp")}, QDir::Files))
        QFile::remove(QDir(dir).filePath(temp));
    QStringList all = recordFiles(dir, QStringLiteral(".marking")) + recordFiles(dir, QStringLiteral(".undone"));
    // The joined list holds all markings before all undone records, so it must be sorted again for
    // the oldest to come first.
    std::sort(all.begin(), all.end());
    // With seven records, i takes 0 and 1 and five remain; with five or fewer the loop does not
    // run.
    for (int i = 0; i + kKeep < all.size(); ++i)
        QFile::remove(QDir(dir).filePath(all[i]));
}

// The target must not exist yet (O_EXCL), which BackupFamily ensures by starting with an emptied
// directory.
void copyAndSync(const QString& from, const QString& to)
{
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        ioError(from, MarkStoreText::tr("cannot read: %1").arg(in.errorString()));
    const int fd = ::open(encoded(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        ioErrno(to, MarkStoreText::tr("cannot create"));
    QByteArray chunk;
    for (;;) {
        chunk = in.read(1 << 20);
        // An empty chunk means either the end of the file or a failed read; in.error() tells them
        // apart after the loop, so a cut-off copy is not taken for a whole one.
        if (chunk.isEmpty())
            break;
        writeAll(fd, to, chunk.constData(), chunk.size());
    }
    const bool readFailed = in.error() != QFileDevice::NoError;
    const int synced = ::fsync(fd);
    ::close(fd);
    if (readFailed)
        ioError(from, MarkStoreText::tr("cannot read: %1").arg(in.errorString()));
    if (synced != 0)
        ioErrno(to, MarkStoreText::tr("cannot flush"));
}

}  // namespace

QString MarkingDirectory(const QString& dataDir)
{
    return QDir(dataDir).filePath(QStringLiteral("QslMarking"));
}

void WriteFileAtomically(const QString& file, const QByteArray& bytes)
{
    // The temporary lies beside the target, hence on the same file system, where a rename replaces
    // the target in one step. It must be flushed before the rename, or the new name could appear
    // with incomplete contents after a crash.
    const QString temp = file + QStringLiteral(".tmp");
    QFile::remove(temp);
    writeAndSync(temp, bytes.constData(), bytes.size(), O_CREAT | O_TRUNC);
    if (::rename(encoded(temp).constData(), encoded(file).constData()) != 0)
        ioErrno(file, MarkStoreText::tr("cannot rename the new file into place"));
    syncDirectory(QFileInfo(file).absolutePath());
}

QString WriteMarkingRecord(const QString& dataDir, const TMarkingRecord& record)
{
    const QString dir = MarkingDirectory(dataDir);
    makeDirectory(dir);
    // Undone records count too when the next number is chosen. Were 000007 reused while
    // 000007.undone exists, that name would sort after 000007.marking and ReadLastMarking would
    // hide the new marking.
    QStringList all = recordFiles(dir, QStringLiteral(".marking")) + recordFiles(dir, QStringLiteral(".undone"));
    qint64 last = 0;
    for (const QString& n : all)
        last = std::max(last, n.section(u'.', 0, 0).toLongLong());
    const QString file = QDir(dir).filePath(QStringLiteral("%1.marking").arg(last + 1, 6, 10, QLatin1Char('0')));

    // These six lines are read back by fixed index, so their order and keys must match
    // ReadMarkingRecord.
    QString head = QString::fromLatin1(kFirstLine) + u'\n';
    head += QStringLiteral("log\t%1\n").arg(QString::fromLatin1(text(record.LogPath)));
    head += QStringLiteral("marked\t%1\n").arg(record.MarkedAtUtc.toUTC().toString(Qt::ISODateWithMs));
    head += QStringLiteral("sent\t%1\n").arg(record.SentDate.toString(Qt::ISODate));
    head += QStringLiteral("backup\t%1\n").arg(QString::fromLatin1(text(record.BackupPath)));
    head += QStringLiteral("count\t%1\n").arg(record.Qsos.size());
    QByteArray out = head.toUtf8();
    out.reserve(out.size() + record.Qsos.size() * 64);
    for (const TMarkedQso& m : record.Qsos)
        appendQsoLine(out, m);
    WriteFileAtomically(file, out);
    // Comes after the new record is in place: that record counts among those kept, and its
    // temporary has already been renamed, so the cleanup cannot take it.
    pruneRecords(dir);
    return file;
}

TMarkingRecord ReadMarkingRecord(const QString& file)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        ioError(file, MarkStoreText::tr("cannot read: %1").arg(in.errorString()));
    // Skipping empty parts drops the piece after the final line end, which would otherwise upset
    // the count check below.
    const QStringList lines = QString::fromUtf8(in.readAll()).split(u'\n', Qt::SkipEmptyParts);
    const auto damaged = [&] { ioError(file, MarkStoreText::tr("the record of the marking is damaged")); };
    if (lines.size() < 6 || lines[0] != QLatin1String(kFirstLine))
        damaged();
    TMarkingRecord r;
    const auto value = [&](int i, const char* key) {
        const QStringList f = lines[i].split(u'\t');
        if (f.size() != 2 || f[0] != QLatin1String(key))
            damaged();
        return f[1];
    };
    r.LogPath = untext(value(1, "log"));
    r.MarkedAtUtc = QDateTime::fromString(value(2, "marked"), Qt::ISODateWithMs);
    r.SentDate = QDate::fromString(value(3, "sent"), Qt::ISODate);
    r.BackupPath = untext(value(4, "backup"));
    bool ok = false;
    const qint64 count = value(5, "count").toLongLong(&ok);
    // Eight lines with a count of 2 agree, being six of head and two QSOs; a file that lost its
    // last line fails here instead of giving a shorter undo.
    if (!ok || !r.SentDate.isValid() || count != lines.size() - 6)
        damaged();
    for (int i = 6; i < lines.size(); ++i) {
        TMarkedQso m;
        if (!parseQso(lines[i].split(u'\t'), m))
            damaged();
        r.Qsos.append(m);
    }
    return r;
}

std::optional<TMarkingRecord> ReadLastMarking(const QString& dataDir, QString* file)
{
    const QString dir = MarkingDirectory(dataDir);
    const QStringList marks = recordFiles(dir, QStringLiteral(".marking"));
    const QStringList undone = recordFiles(dir, QStringLiteral(".undone"));
    if (marks.isEmpty())
        return std::nullopt;
    // A marking undone is no longer the last; the one before it is not the
    // last either (undo goes back one marking only).
    if (!undone.isEmpty() && undone.last() > marks.last())
        return std::nullopt;
    const QString path = QDir(dir).filePath(marks.last());
    if (file)
        *file = path;
    return ReadMarkingRecord(path);
}

// Unlike SetUndone, this leaves no number behind, so the marking before it can become the last
// again.
void RemoveMarkingRecord(const QString& file)
{
    QFile::remove(file);
    syncDirectory(QFileInfo(file).absolutePath());
}

void SetUndone(const QString& file)
{
    // `file` must end in ".marking": the last eight characters are replaced without a check. The
    // number stays, so 000004.marking becomes 000004.undone and still ranks above 000003.marking.
    QString to = file;
    to.replace(to.size() - int(std::strlen(".marking")), int(std::strlen(".marking")), QStringLiteral(".undone"));
    if (::rename(encoded(file).constData(), encoded(to).constData()) != 0)
        ioErrno(file, MarkStoreText::tr("cannot rename"));
    syncDirectory(QFileInfo(file).absolutePath());
}

QString BackupFamily(const QString& logPath, const QString& dataDir, const QDateTime& nowUtc)
{
    const QString root = QDir(MarkingDirectory(dataDir)).filePath(QStringLiteral("Backups"));
    makeDirectory(root);
    const QString stem = QFileInfo(logPath).completeBaseName();
    // The stamp is in UTC and of fixed width, so the names of one stem sort by time, as the
    // pruning below needs. The quotes keep T and Z as plain letters in the format.
    const QString name = stem + u'-' + nowUtc.toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmsszzz'Z'"));
    QString final = QDir(root).filePath(name);
    // A second backup within the same millisecond gets "-2", the next "-3", so a finished backup
    // is not overwritten.
    for (int n = 2; QFileInfo::exists(final); ++n)
        final = QDir(root).filePath(name + u'-' + QString::number(n));
    const QString temp = final + QStringLiteral(".partial");
    // Clears what an interrupted run may have left under this name, since copyAndSync refuses
    // existing files.
    QDir(temp).removeRecursively();
    makeDirectory(temp);
    for (const auto& member : paradox::familyFiles(QFile::encodeName(logPath).toStdString())) {
        const QString from = QFile::decodeName(QByteArray::fromStdString(member.string()));
        copyAndSync(from, QDir(temp).filePath(QFileInfo(from).fileName()));
    }
    // The entries of the copied files are flushed before the rename, so the final name stands for
    // a complete directory.
    syncDirectory(temp);
    if (::rename(encoded(temp).constData(), encoded(final).constData()) != 0)
        ioErrno(final, MarkStoreText::tr("cannot rename the backup into place"));
    syncDirectory(root);

    // The last five backups of this log stay, and unfinished ones go.
    QDir backups(root);
    // Goes before the listing of finished backups, because "STEM-*" would match a partial
    // directory too and count it among the five. The pattern names no stem, so leftovers of other
    // logs go as well.
    for (const QString& partial : backups.entryList({QStringLiteral("*.partial")}, QDir::Dirs))
        QDir(backups.filePath(partial)).removeRecursively();
    QStringList mine = backups.entryList({stem + QStringLiteral("-*")}, QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name);
    for (int i = 0; i + kKeep < mine.size(); ++i)
        QDir(backups.filePath(mine[i])).removeRecursively();
    return final;
}

}  // namespace marking
