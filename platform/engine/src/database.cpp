/*
 * Turns an alias or a PATH parameter into a directory and keeps a connection handle to it while
 * the database is open. Alias, database name and parameters can change only while it is closed.
 * Open settles the directory, checks that it exists, creates the handle and registers the object;
 * Close undoes this in reverse order.
 */
#include "connection.h"
#include "engine/database.h"
#include "engine/errors.h"

#include <QDir>
#include <QFileInfo>

namespace engine {

void registerDatabase(TDatabase* db, bool open);
QString aliasDirectory(const QString& aliasName);

TDatabase::TDatabase(QObject* owner) : QObject(owner) {}

TDatabase::~TDatabase()
{
    Close();
}

void TDatabase::checkClosed() const
{
    if (Connected())
        throw EDatabaseError(objectName() + QStringLiteral(": Cannot perform this operation on an open database"));
}

void TDatabase::SetAliasName(const QString& name)
{
    if (name == aliasName_)
        return;
    checkClosed();
    aliasName_ = name;
}

void TDatabase::SetDatabaseName(const QString& name)
{
    if (name == databaseName_)
        return;
    checkClosed();
    databaseName_ = name;
}

void TDatabase::SetParams(const QStringList& params)
{
    if (params == params_)
        return;
    checkClosed();
    params_ = params;
}

QString TDatabase::ParamValue(const QString& name) const
{
    // The first entry with a matching name wins. The text after the first '=' is returned
    // untrimmed, so "PATH = /x" gives " /x".
    for (const QString& entry : params_) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0 && entry.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0)
            return entry.mid(eq + 1);
    }
    return {};
}

// Rebuilds the list: the first match is replaced in place, later duplicates are dropped, and an
// empty value removes the entry. With "path=/a", "X=1", "PATH=/b", setting PATH to /c gives
// "PATH=/c", "X=1". SetParams then applies the check for an open database.
void TDatabase::SetParamValue(const QString& name, const QString& value)
{
    QStringList params;
    bool placed = false;
    for (const QString& entry : params_) {
        const qsizetype eq = entry.indexOf(u'=');
        if (eq >= 0 && entry.left(eq).trimmed().compare(name, Qt::CaseInsensitive) == 0) {
            if (!value.isEmpty() && !placed)
                params.append(name + u'=' + value);
            placed = true;
            continue;
        }
        params.append(entry);
    }
    if (!placed && !value.isEmpty())
        params.append(name + u'=' + value);
    SetParams(params);
}

void TDatabase::SetConnected(bool on)
{
    if (on)
        Open();
    else
        Close();
}

void TDatabase::Open()
{
    if (Connected())
        return;
    const QString path = ParamValue(QStringLiteral("PATH"));
    QString directory;
    // A PATH parameter takes precedence over the alias; a relative one is resolved against the
    // process's current directory.
    if (!path.isEmpty())
        directory = QDir::cleanPath(QDir(QDir::fromNativeSeparators(path)).absolutePath());
    else if (!aliasName_.isEmpty())
        directory = engine::aliasDirectory(aliasName_);
    else
        throw EDBEngineError(TEngineErrorKind::NotFound,
                             QStringLiteral("%1: no alias and no PATH to open").arg(objectName()));
    if (!QFileInfo(directory).isDir())
        throw EDBEngineError(TEngineErrorKind::NotFound,
                             tr("Directory does not exist: %1").arg(QDir::toNativeSeparators(directory)));
    handle_ = new engine::Connection{databaseName_.isEmpty() ? aliasName_ : databaseName_, directory,
                                     QStringLiteral("PARADOX")};
    engine::registerDatabase(this, true);
}

void TDatabase::Close()
{
    if (!Connected())
        return;
    // The object leaves the registry while its handle still exists.
    engine::registerDatabase(this, false);
    delete handle_;
    handle_ = nullptr;
}

QString TDatabase::Directory() const
{
    return handle_ ? handle_->directory : QString();
}

}  // namespace engine
