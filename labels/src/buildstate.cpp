/*
 * Records in a small text file beside the label tables how far the last build got, so that an
 * interrupted build can be told from a finished one. BuildLabels writes it under one build id as
 * incomplete before it empties the tables, and again as complete once both are filled. Each write
 * replaces the file whole through a temporary one. Reading tells a missing file from an unusable
 * one, and the warning text is made from that answer and the label table's record count.
 */
#include "labels/buildstate.h"

#include "engine/errors.h"
#include "labels/companion.h"

#include <paradox/table.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QUrl>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

namespace labels {

namespace {

const char kStateFile[] = "QSLLabels.build";

// Takes the error number as an argument because the callers' close and unlink may change errno
// before the message is made.
[[noreturn]] void fail(const QString& path, int error)
{
    throw engine::EDBEngineError(engine::TEngineErrorKind::Io, QStringLiteral("%1: cannot write the label build state: %2")
                                                   .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(std::strerror(error))));
}

// The state as lines of "key=value"; the log's path is percent-encoded so
// that no character of it can break a line.
QByteArray encode(const TBuildState& s)
{
    QByteArray text;
    text += "build=" + s.BuildId.toUtf8() + '\n';
    // The slash stays readable while a line break or percent sign is encoded: "/logs/a b.DB"
    // becomes "/logs/a%20b.DB".
    text += "log=" + QUrl::toPercentEncoding(s.LogPath, "/") + '\n';
    text += "logsize=" + QByteArray::number(s.LogSize) + '\n';
    text += "logmodified=" + s.LogModified.toUTC().toString(Qt::ISODateWithMs).toUtf8() + '\n';
    text += "expected=" + QByteArray::number(s.Expected) + '\n';
    text += QByteArray("complete=") + (s.Complete ? "true" : "false") + '\n';
    return text;
}

bool writeAll(int fd, const QByteArray& bytes)
{
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        // A write may take only part of the bytes, so the loop goes on from `done`; a result of
        // zero counts as failure, or the loop might never end.
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

}  // namespace

QString BuildStatePath(const QString& dataDir)
{
    return QDir(dataDir).filePath(QString::fromLatin1(kStateFile));
}

QString NewBuildId()
{
    const QString time = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddTHHmmsszzz"));
    const quint32 random = QRandomGenerator::system()->generate();
    // Padding to eight digits before the cut keeps the suffix at five: 0x12abc gives "00012abc",
    // then "00012".
    return time + u'-' + QStringLiteral("%1").arg(random, 8, 16, QLatin1Char('0')).left(5);
}

void WriteBuildState(const QString& dataDir, const TBuildState& state)
{
    const QString path = BuildStatePath(dataDir);
    const QString temp = path + QStringLiteral(".tmp");
    const QByteArray tempName = QFile::encodeName(temp);
    const int fd = ::open(tempName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        fail(temp, errno);
    // The bytes must be on disk before the rename, or a crash could leave the final name on an
    // empty or partial file.
    if (!writeAll(fd, encode(state)) || ::fsync(fd) != 0) {
        const int error = errno ? errno : EIO;
        ::close(fd);
        ::unlink(tempName.constData());
        fail(temp, error);
    }
    if (::close(fd) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        fail(temp, error);
    }
    // Both names are in one directory, so the rename swaps the file in one step and a reader meets
    // the old state or the new one.
    if (std::rename(tempName.constData(), QFile::encodeName(path).constData()) != 0) {
        const int error = errno;
        ::unlink(tempName.constData());
        fail(path, error);
    }
    // Syncing the directory makes the rename itself last through a crash. EINVAL is accepted,
    // since some file systems cannot sync a directory.
    const int dir = ::open(QFile::encodeName(dataDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        const bool synced = ::fsync(dir) == 0 || errno == EINVAL;
        const int error = errno;
        ::close(dir);
        if (!synced)
            fail(dataDir, error);
    }
}

// No file gives nullopt; one that is too large, unopenable or malformed gives a default state.
std::optional<TBuildState> ReadBuildState(const QString& dataDir)
{
    QFile file(BuildStatePath(dataDir));
    if (!file.exists())
        return std::nullopt;
    TBuildState state;
    // A state file larger than this was never written by a build.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 65536)
        return state;
    bool sawComplete = false;
    const QList<QByteArray> lines = file.readAll().split('\n');
    for (const QByteArray& line : lines) {
        // Skips the empty piece after the last line break; splitting at the first '=' leaves later
        // ones in the value.
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QByteArray key = line.left(eq), value = line.mid(eq + 1);
        bool ok = true;
        if (key == "build")
            state.BuildId = QString::fromUtf8(value);
        else if (key == "log")
            state.LogPath = QUrl::fromPercentEncoding(value);
        else if (key == "logsize")
            state.LogSize = value.toLongLong(&ok);
        else if (key == "logmodified")
            state.LogModified = QDateTime::fromString(QString::fromUtf8(value), Qt::ISODateWithMs);
        else if (key == "expected")
            state.Expected = value.toLongLong(&ok);
        else if (key == "complete") {
            state.Complete = value == "true";
            sawComplete = value == "true" || value == "false";
        }
        if (!ok)
            return TBuildState{};
    }
    // "complete" is written last, so a file cut short fails here.
    if (!sawComplete || state.BuildId.isEmpty())
        return TBuildState{};
    return state;
}

QString UnfinishedBuildText(qint64 written, qint64 expected)
{
    // A negative count means unknown and shows as "?".
    const QString of = expected >= 0 ? QString::number(expected) : QStringLiteral("?");
    return QStringLiteral("the last label build did not finish (%1 of %2 label records): press Reporter again")
        .arg(written)
        .arg(of);
}

QString UnfinishedBuildWarning(const QString& dataDir)
{
    const std::optional<TBuildState> state = ReadBuildState(dataDir);
    if (!state || state->Complete)
        return {};
    qint64 written = 0;
    const QString labels = LabelTablePath(dataDir);
    try {
        written = paradox::Table::open(labels.toStdString()).info().recordCount;
    } catch (const paradox::Error&) {
        written = 0;
    }
    return UnfinishedBuildText(written, state->Expected);
}

}  // namespace labels
