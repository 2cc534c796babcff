/*
 * Finds files by name without regard to letter case and turns a table name into a full path,
 * adding ".db" when it has no suffix.
 */
#include "paths.h"

#include <QDir>
#include <QFileInfo>

namespace engine {

QString resolveInDirectory(const QString& directory, const QString& name)
{
    const QDir dir(directory);
    const QString exact = dir.filePath(name);
    if (QFileInfo::exists(exact))
        return exact;
    QStringList entries = dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System);
    // Sorting makes the choice repeatable when several names differ only in case: "ORDERS.DB"
    // comes before "orders.db".
    entries.sort(Qt::CaseSensitive);
    for (const QString& entry : entries)
        if (entry.compare(name, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    // With no match the path is returned as asked for, so the result may not exist.
    return exact;
}

QString resolveTablePath(const QString& directory, const QString& tableName)
{
    QString name = QDir::fromNativeSeparators(tableName.trimmed());
    QFileInfo info(name);
    if (info.suffix().isEmpty())
        name += QStringLiteral(".db");
    info.setFile(name);
    // A relative name may contain subdirectories, but only its last part is matched without regard
    // to case.
    const QString base = info.isAbsolute() ? info.path() : QDir(directory).filePath(info.path());
    return QDir::cleanPath(resolveInDirectory(base, info.fileName()));
}

}  // namespace engine
