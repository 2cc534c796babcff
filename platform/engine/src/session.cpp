/*
 * Resolves database and alias names to directories and hands out the connections that carry them.
 * connectionFor tries the registered open databases first, then the current directory for an empty
 * name, then the aliases, then the name as a directory path, and throws when none fits. Databases
 * enter and leave the shared list through registerDatabase, while the aliases are read through
 * readAliases at each lookup. The TSession methods answer from the same list and the same alias
 * search.
 */
#include "config.h"
#include "connection.h"
#include "engine/database.h"
#include "engine/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <memory>

namespace {
// The context of this file's texts for the translators.
struct EngineSessionText {
    Q_DECLARE_TR_FUNCTIONS(EngineSessionText)
};
}  // namespace

namespace engine {

namespace {

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

QList<TDatabase*>& openDatabases()
{
    static QList<TDatabase*> list;
    return list;
}

// The result points into `aliases`, so the caller must keep that list alive while using it, which
// is why callers hold it in a local. The first of several entries with the same name wins.
const AliasEntry* findAlias(const QList<AliasEntry>& aliases, const QString& name)
{
    for (const AliasEntry& a : aliases)
        if (sameName(a.name, name))
            return &a;
    return nullptr;
}

// The directory of the alias `alias`; a path no file system can hold (a
// NUL in it would cut it short) is refused rather than cut.
QString aliasPath(const AliasEntry& alias)
{
    if (alias.path.contains(QChar(u'\0')))
        throw EDBEngineError(TEngineErrorKind::Config,
                             EngineSessionText::tr("Invalid path of alias %1: the path holds a NUL character").arg(alias.name));
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(alias.path)).absolutePath());
}

QString cleanDirectory(const QString& path)
{
    // A relative path is taken from the process's current directory, and "." and ".." parts are
    // folded away.
    return QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
}

}  // namespace

void registerDatabase(TDatabase* db, bool open)
{
    // Removing first keeps a database from being listed twice when it registers again, and moves
    // it to the end of the list. With `open` false this is the whole job. The list does not own
    // the databases.
    openDatabases().removeAll(db);
    if (open)
        openDatabases().append(db);
}

QString aliasDirectory(const QString& aliasName)
{
    const QList<AliasEntry> aliases = readAliases();
    const AliasEntry* alias = findAlias(aliases, aliasName);
    if (!alias)
        throw EDBEngineError(TEngineErrorKind::NotFound, EngineSessionText::tr("Unknown alias: %1").arg(aliasName));
    return aliasPath(*alias);
}

DatabaseHandle connectionFor(const QString& databaseName)
{
    // An open database hides an alias or directory of the same name; among open ones with equal
    // names the earliest registered answers.
    for (TDatabase* db : openDatabases())
        if (sameName(db->DatabaseName(), databaseName))
            return db->Handle();

    // Implicit connections live as long as the process; their directory is
    // looked up again each time, so an alias added meanwhile is seen.
    static QHash<QString, std::shared_ptr<Connection>> implicit;
    // Lower case makes "Sales" and "SALES" share one connection.
    const QString key = databaseName.toLower();
    std::shared_ptr<Connection>& slot = implicit[key];
    if (!slot)
        slot = std::make_shared<Connection>();
    // Name and driver are set anew at each call, so the shared connection takes the latest
    // spelling, and a driver from an alias that has since gone does not linger.
    slot->name = databaseName;
    slot->driver = QStringLiteral("PARADOX");

    if (databaseName.isEmpty()) {
        slot->directory = cleanDirectory(QDir::currentPath());
        // The cache keeps ownership. The connection sits on the heap behind a shared_ptr, so this
        // pointer stays good when the hash grows and moves its slots.
        return slot.get();
    }
    const QList<AliasEntry> aliases = readAliases();
    // Aliases come before paths: an alias "data" wins over a folder "data" in the current
    // directory.
    if (const AliasEntry* alias = findAlias(aliases, databaseName)) {
        slot->directory = aliasPath(*alias);
        if (!alias->driver.isEmpty())
            slot->driver = alias->driver.toUpper();
        return slot.get();
    }
    if (QFileInfo(QDir::fromNativeSeparators(databaseName)).isDir()) {
        slot->directory = cleanDirectory(databaseName);
        return slot.get();
    }
    throw EDBEngineError(TEngineErrorKind::NotFound, EngineSessionText::tr("Unknown database: %1").arg(databaseName));
}

bool TSession::IsAlias(const QString& name) const
{
    const QList<engine::AliasEntry> aliases = engine::readAliases();
    return engine::findAlias(aliases, name) != nullptr;
}

QStringList TSession::GetAliasNames() const
{
    QStringList names;
    for (const engine::AliasEntry& a : engine::readAliases())
        names.append(a.name);
    return names;
}

QStringList TSession::GetAliasParams(const QString& name) const
{
    const QList<engine::AliasEntry> aliases = engine::readAliases();
    const engine::AliasEntry* alias = engine::findAlias(aliases, name);
    if (!alias)
        throw EDBEngineError(TEngineErrorKind::NotFound, EngineSessionText::tr("Unknown alias: %1").arg(name));
    // The path is given as it is configured, not made absolute as aliasDirectory does.
    return {QStringLiteral("PATH=") + alias->path, QStringLiteral("DEFAULT DRIVER=") + alias->driver};
}

void TSession::AddStandardAlias(const QString& name, const QString& path, const QString& defaultDriver)
{
    const auto bad = [](const QString& s) {
        return s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(u'\0'));
    };
    // The checks see the untrimmed name, so one that ends in a line break is refused although
    // trimming would have removed it.
    if (name.trimmed().isEmpty() || name.contains(u'[') || name.contains(u']') || bad(name) || bad(defaultDriver))
        throw EDBEngineError(TEngineErrorKind::Config, EngineSessionText::tr("Invalid alias: %1").arg(name));
    if (bad(path))
        throw EDBEngineError(TEngineErrorKind::Config, EngineSessionText::tr("Invalid path of alias %1: %2").arg(
                                                          name, path.contains(QChar(u'\0'))
                                                                    ? EngineSessionText::tr("the path holds a NUL character")
                                                                    : EngineSessionText::tr("the path holds a line break")));
    // Only the name is trimmed. The path is stored as given, without a check that it exists.
    engine::addAlias(engine::AliasEntry{name.trimmed(), QStringLiteral("STANDARD"), path, defaultDriver});
}

QString TSession::ConfigFileName() const
{
    return engine::configFilePath();
}

QStringList TSession::GetDatabaseNames() const
{
    QStringList names;
    // Lists the registered open databases only; aliases and implicit connections do not appear.
    for (TDatabase* db : engine::openDatabases())
        names.append(db->DatabaseName());
    return names;
}

QString TSession::DatabaseDirectory(const QString& databaseName) const
{
    // Throws for a name that connectionFor cannot resolve, and may create an implicit connection
    // on the way.
    return engine::connectionFor(databaseName)->directory;
}

TSession& Session()
{
    static TSession session;
    return session;
}

}  // namespace engine
