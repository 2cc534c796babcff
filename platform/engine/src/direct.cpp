#include "config.h"
#include "connection.h"
#include "engine/direct.h"
#include "engine/errors.h"
#include "paths.h"
#include "values.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace engine {

void initEngine()
{
    readAliases();
}

namespace {

[[noreturn]] void copyError(TEngineErrorKind kind, const QString& what)
{
    throw EDBEngineError(kind, QStringLiteral("Cannot copy the table: %1").arg(what));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

TEngineErrorKind kindOfErrno(int err)
{
    switch (err) {
    case ENOENT: return TEngineErrorKind::NotFound;
    case EACCES:
    case EPERM:
    case EROFS: return TEngineErrorKind::PermissionDenied;
    default: return TEngineErrorKind::Io;
    }
}

// Copies `from` to the new file `to` and flushes it to disk.
void copyFile(const QString& from, const QString& to)
{
    const int in = ::open(QFile::encodeName(from).constData(), O_RDONLY | O_CLOEXEC);
    if (in < 0) {
        const int err = errno;
        copyError(kindOfErrno(err), QStringLiteral("%1: %2").arg(native(from), QString::fromLocal8Bit(std::strerror(err))));
    }
    const int out = ::open(QFile::encodeName(to).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (out < 0) {
        const int err = errno;
        ::close(in);
        copyError(kindOfErrno(err), QStringLiteral("%1: %2").arg(native(to), QString::fromLocal8Bit(std::strerror(err))));
    }
    char buffer[1 << 16];
    int err = 0;
    for (;;) {
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            err = errno;
            break;
        }
        if (n == 0)
            break;
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, std::size_t(n - done));
            if (w < 0 && errno == EINTR)
                continue;
            if (w < 0) {
                err = errno;
                break;
            }
            done += w;
        }
        if (err)
            break;
    }
    if (!err && ::fsync(out) != 0)
        err = errno;
    ::close(in);
    if (::close(out) != 0 && !err)
        err = errno;
    if (err) {
        QFile::remove(to);
        copyError(kindOfErrno(err), QStringLiteral("%1: %2").arg(native(to), QString::fromLocal8Bit(std::strerror(err))));
    }
}

// The part of a family member's name after the table's base name: ".DB",
// ".MB", ".PX", ".VAL", ".X06", ".YG0", ...
bool isFamilySuffix(const QString& suffix)
{
    static const QRegularExpression pattern(QStringLiteral("^\\.(DB|MB|PX|VAL|TV|FAM|X[0-9A-F]{2}|Y[0-9A-F]{2}|XG[0-9A-F]|YG[0-9A-F])$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(suffix).hasMatch();
}

// Every member of the family `base` in `dir`, letter case ignored.
QStringList familyIn(const QString& dir, const QString& base)
{
    QStringList members;
    for (const QString& entry : QDir(dir).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (entry.size() <= base.size() || !entry.startsWith(base, Qt::CaseInsensitive))
            continue;
        if (isFamilySuffix(entry.mid(base.size())))
            members.append(QDir(dir).filePath(entry));
    }
    return members;
}

QString tempName(const QString& dir, const QString& name)
{
    return QDir(dir).filePath(QStringLiteral(".%1.%2-%3.tmp")
                                  .arg(name)
                                  .arg(::getpid())
                                  .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0')));
}

}  // namespace

void copyTable(DatabaseHandle db, bool overwrite, const QString& source, const QString& driverType,
               const QString& destination)
{
    if (!db)
        copyError(TEngineErrorKind::Other, QStringLiteral("no database"));
    if (!driverType.isEmpty() && driverType.compare(QLatin1String("PARADOX"), Qt::CaseInsensitive) != 0)
        copyError(TEngineErrorKind::Other, QStringLiteral("unknown driver type %1").arg(driverType));

    const QString sourcePath = resolveTablePath(db->directory, source);
    // The source must open as a Paradox table: missing, locked, encrypted and
    // foreign files fail here, before the destination is touched.
    std::vector<std::filesystem::path> sourceFamily;
    guarded([&] {
        paradox::Table table = paradox::Table::open(sourcePath.toStdString(), paradox::OpenMode::Read);
        sourceFamily = paradox::familyFiles(table.path());
    });

    QString destName = QDir::fromNativeSeparators(destination.trimmed());
    if (QFileInfo(destName).suffix().isEmpty())
        destName += QStringLiteral(".DB");
    const QFileInfo destInfo(QFileInfo(destName).isAbsolute() ? destName : QDir(db->directory).filePath(destName));
    const QString destDir = destInfo.absolutePath();
    const QString destBase = destInfo.completeBaseName();
    if (!QFileInfo(destDir).isDir())
        copyError(TEngineErrorKind::NotFound, QStringLiteral("directory does not exist: %1").arg(native(destDir)));

    const QStringList oldFamily = familyIn(destDir, destBase);
    if (!overwrite && !oldFamily.isEmpty())
        copyError(TEngineErrorKind::Other, QStringLiteral("table already exists: %1").arg(native(destInfo.filePath())));

    const QString sourceBase = QFileInfo(sourcePath).completeBaseName();
    struct Planned {
        QString temp;
        QString final;
        bool isDb;
    };
    QList<Planned> planned;
    const auto discardTemps = [&] {
        for (const Planned& p : planned)
            QFile::remove(p.temp);
    };
    try {
        for (const std::filesystem::path& member : sourceFamily) {
            const QString memberPath = QString::fromStdString(member.string());
            const QString suffix = QFileInfo(memberPath).fileName().mid(sourceBase.size());
            const bool isDb = suffix.compare(QLatin1String(".DB"), Qt::CaseInsensitive) == 0;
            const QString finalName = destBase + (isDb ? u'.' + destInfo.suffix() : suffix);
            planned.append({tempName(destDir, finalName), QDir(destDir).filePath(finalName), isDb});
            copyFile(memberPath, planned.last().temp);
        }
    } catch (...) {
        discardTemps();
        throw;
    }
    // The .DB goes in last: until then the table is absent, never a mix.
    std::stable_sort(planned.begin(), planned.end(), [](const Planned& a, const Planned& b) { return !a.isDb && b.isDb; });

    // Move the old family aside, put the new one in place, then drop the old
    // one; on a failure the old family is put back as it was.
    QList<std::pair<QString, QString>> asides;   // backup, original
    QStringList installed;
    const auto rollback = [&] {
        for (const QString& f : installed)
            QFile::remove(f);
        for (const auto& [backup, original] : asides)
            ::rename(QFile::encodeName(backup).constData(), QFile::encodeName(original).constData());
        discardTemps();
    };
    for (const QString& old : oldFamily) {
        const QString backup = tempName(destDir, QFileInfo(old).fileName() + QStringLiteral(".old"));
        if (::rename(QFile::encodeName(old).constData(), QFile::encodeName(backup).constData()) != 0) {
            const int err = errno;
            rollback();
            copyError(kindOfErrno(err), QStringLiteral("%1: %2").arg(native(old), QString::fromLocal8Bit(std::strerror(err))));
        }
        asides.append({backup, old});
    }
    for (const Planned& p : planned) {
        if (::rename(QFile::encodeName(p.temp).constData(), QFile::encodeName(p.final).constData()) != 0) {
            const int err = errno;
            rollback();
            copyError(kindOfErrno(err), QStringLiteral("%1: %2").arg(native(p.final), QString::fromLocal8Bit(std::strerror(err))));
        }
        installed.append(p.final);
    }
    for (const auto& aside : asides)
        QFile::remove(aside.first);
    if (const int dirFd = ::open(QFile::encodeName(destDir).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dirFd >= 0) {
        ::fsync(dirFd);
        ::close(dirFd);
    }
}

}  // namespace engine
