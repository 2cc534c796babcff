// Format: one section per alias, "[name]", followed by "KEY=value" lines
// (TYPE, PATH, DEFAULT DRIVER). Blank lines and lines starting with ";" are
// ignored. Anything else is a malformed file, reported rather than guessed at.
#include "config.h"

#include "engine/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {
// The context of this file's texts for the translators.
struct EngineConfigText {
    Q_DECLARE_TR_FUNCTIONS(EngineConfigText)
};
}  // namespace

namespace engine {

namespace {

// Being noreturn, this lets callers use it as the last statement of a failing branch. The path is
// looked up here, so failures of the lock file also name the configuration file.
[[noreturn]] void configError(const QString& what)
{
    throw EDBEngineError(TEngineErrorKind::Config,
                         EngineConfigText::tr("Cannot use the engine configuration %1: %2")
                             .arg(QDir::toNativeSeparators(configFilePath()), what));
}

// The alias appended last is the current section, and key lines fill it in until the next header.
// Names that occur twice are both kept; only addAlias compares names.
QList<AliasEntry> parse(const QByteArray& content)
{
    QList<AliasEntry> aliases;
    int lineNo = 0;
    for (const QByteArray& raw : content.split('\n')) {
        ++lineNo;
        // Trimming also drops the carriage return of files with CRLF line ends.
        const QString line = QString::fromUtf8(raw).trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            const QString name = line.mid(1, line.size() - 2).trimmed();
            if (name.isEmpty())
                configError(EngineConfigText::tr("line %1 has an empty alias name").arg(lineNo));
            // TYPE is preset, so a section without that line still reads as STANDARD; path and
            // driver stay empty until their lines come.
            aliases.append(AliasEntry{name, QStringLiteral("STANDARD"), {}, {}});
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        // An index of -1 means no "=", 0 an empty key. The test for an empty list rejects keys
        // before the first header and keeps aliases.last() below valid.
        if (eq <= 0 || aliases.isEmpty())
            configError(EngineConfigText::tr("line %1 is malformed").arg(lineNo));
        const QString key = line.left(eq).trimmed().toUpper();
        // Only the first "=" separates, so "PATH=/data/a=b" gives the value "/data/a=b".
        const QString value = line.mid(eq + 1).trimmed();
        AliasEntry& alias = aliases.last();
        if (key == u"TYPE")
            alias.type = value;
        else if (key == u"PATH")
            alias.path = value;
        else if (key == u"DEFAULT DRIVER")
            alias.driver = value;
    }
    return aliases;
}

// Builds the whole file from the list alone, so comments in the old file do not survive a rewrite.
QByteArray format(const QList<AliasEntry>& aliases)
{
    QByteArray out = "; Aliases of the Korvel database engine.\n";
    for (const AliasEntry& a : aliases) {
        out += "\n[" + a.name.toUtf8() + "]\n";
        out += "TYPE=" + a.type.toUtf8() + "\n";
        out += "PATH=" + a.path.toUtf8() + "\n";
        out += "DEFAULT DRIVER=" + a.driver.toUtf8() + "\n";
    }
    return out;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Holds an exclusive flock on the lock file beside the configuration.
class ConfigLock {
public:
    explicit ConfigLock(const QString& lockPath)
    {
        fd_ = ::open(QFile::encodeName(lockPath).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
        if (fd_ < 0)
            configError(
                EngineConfigText::tr("cannot open the lock file (%1)").arg(QString::fromLocal8Bit(std::strerror(errno))));
        // Waits until the current holder lets go; a signal that interrupts the wait just starts it
        // again.
        while (::flock(fd_, LOCK_EX) != 0) {
            if (errno != EINTR) {
                // The destructor does not run when the constructor throws, so the descriptor is
                // closed here, after saving errno, which close may change.
                const int err = errno;
                ::close(fd_);
                configError(
                    EngineConfigText::tr("cannot lock it (%1)").arg(QString::fromLocal8Bit(std::strerror(err))));
            }
        }
    }
    ~ConfigLock()
    {
        ::flock(fd_, LOCK_UN);
        ::close(fd_);
    }
    // A copy would unlock and close the same descriptor a second time.
    ConfigLock(const ConfigLock&) = delete;
    ConfigLock& operator=(const ConfigLock&) = delete;

private:
    int fd_ = -1;
};

}  // namespace

QString configFilePath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME counts as unset, so the result never depends on the current
    // directory.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/korvel/engine.conf");
}

QList<AliasEntry> readAliases()
{
    const QString path = configFilePath();
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        configError(file.errorString());
    const QByteArray content = file.readAll();
    // readAll returns whatever it got before a failure, so only error() tells a cut-off read from
    // a complete one.
    if (file.error() != QFileDevice::NoError)
        configError(file.errorString());
    return parse(content);
}

void addAlias(const AliasEntry& alias)
{
    const QString path = configFilePath();
    const QString dir = QFileInfo(path).absolutePath();
    // Must come before the lock: O_CREAT makes the lock file but not its directory.
    if (!QDir().mkpath(dir))
        configError(EngineConfigText::tr("cannot create the directory %1").arg(QDir::toNativeSeparators(dir)));

    // Held from before the read until after the commit, so two processes adding aliases cannot
    // overwrite each other's entry. It is a separate file because the commit replaces the
    // configuration, and a lock on that would stay with the replaced file.
    ConfigLock lock(path + QStringLiteral(".lock"));
    QList<AliasEntry> aliases = readAliases();
    for (const AliasEntry& a : aliases)
        if (sameName(a.name, alias.name))
            throw EDBEngineError(TEngineErrorKind::Config,
                                 EngineConfigText::tr("Alias already exists: %1").arg(alias.name));
    aliases.append(alias);

    // QSaveFile writes a temporary file beside the target, flushes it and
    // renames it over the target on commit, so readers see old or new.
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly))
        configError(out.errorString());
    out.write(format(aliases));
    // An earlier failed write also makes commit return false, which is why the result of write is
    // not tested; the old file then stays.
    if (!out.commit())
        configError(out.errorString());
}

}  // namespace engine
