// The session's aliases and the database connection.
//
// Aliases are of the standard (file-based) kind, with the parameters PATH and
// DEFAULT DRIVER. They are kept in the engine's configuration file,
// $XDG_CONFIG_HOME/korvel/engine.conf (~/.config when XDG_CONFIG_HOME is unset);
// adding one is persistent at once, written atomically under a lock so that
// processes adding at the same time lose nothing. An unreadable configuration
// fails with EDBEngineError saying why.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

namespace engine {

struct Connection;

// The engine's handle of an open database, taken by the direct engine calls.
using DatabaseHandle = Connection*;

class TSession {
public:
    bool IsAlias(const QString& name) const;      // letter case ignored
    QStringList GetAliasNames() const;
    // "PATH=<dir>" and "DEFAULT DRIVER=<driver>"; EDBEngineError when no such alias.
    QStringList GetAliasParams(const QString& name) const;
    // Adds a persistent standard alias; EDBEngineError when it exists already
    // or the configuration cannot be written.
    void AddStandardAlias(const QString& name, const QString& path, const QString& defaultDriver);
    // Where the aliases are kept.
    QString ConfigFileName() const;
    // Names of the open TDatabase components (their DatabaseName).
    QStringList GetDatabaseNames() const;
    // The folder a database's tables are found in (an open TDatabase's, an
    // alias's PATH, or the name itself taken as a folder), as a table of it
    // resolves it; EDBEngineError as opening one of its tables would give.
    QString DatabaseDirectory(const QString& databaseName) const;
};

// The one session of the process.
TSession& Session();

class TDatabase : public QObject {
    Q_OBJECT
public:
    explicit TDatabase(QObject* owner = nullptr);
    ~TDatabase() override;

    const QString& AliasName() const { return aliasName_; }
    void SetAliasName(const QString& name);
    // The name under which tables and queries may name this connection.
    const QString& DatabaseName() const { return databaseName_; }
    void SetDatabaseName(const QString& name);
    bool LoginPrompt() const { return loginPrompt_; }
    void SetLoginPrompt(bool on) { loginPrompt_ = on; }   // no login: kept for the setting only
    // "NAME=value" entries. A PATH entry replaces the alias's directory for
    // this connection only. Changeable only while closed.
    const QStringList& Params() const { return params_; }
    void SetParams(const QStringList& params);
    QString ParamValue(const QString& name) const;
    void SetParamValue(const QString& name, const QString& value);   // empty value removes it

    bool Connected() const { return handle_ != nullptr; }
    void SetConnected(bool on);
    void Open();
    void Close();
    // The directory this connection works in (valid while open).
    QString Directory() const;
    engine::DatabaseHandle Handle() const { return handle_; }

private:
    void checkClosed() const;

    QString aliasName_;
    QString databaseName_;
    bool loginPrompt_ = true;
    QStringList params_;
    engine::DatabaseHandle handle_ = nullptr;
};

}  // namespace engine
