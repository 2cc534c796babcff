/*
 * Loads the aliases when the engine starts, and copies a Paradox table together with its companion
 * files. copyTable checks its arguments, opens the source to prove it readable and to list its
 * files, and settles the destination's directory and name. It then maps each source file to a
 * destination name and leaves all writing to replaceFamily, so a refusal before that call changes
 * nothing at the destination.
 */
#include "config.h"
#include "connection.h"
#include "engine/direct.h"
#include "engine/errors.h"
#include "familycopy.h"
#include "paths.h"
#include "values.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {
// The context of this file's texts for the translators.
struct EngineDirectText {
    Q_DECLARE_TR_FUNCTIONS(EngineDirectText)
};
}  // namespace

namespace engine {

void initEngine()
{
    readAliases();
}

namespace {

[[noreturn]] void copyError(TEngineErrorKind kind, const QString& what)
{
    throw EDBEngineError(kind, EngineDirectText::tr("Cannot copy the table: %1").arg(what));
}

QString native(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

}  // namespace

void copyTable(DatabaseHandle db, bool overwrite, const QString& source, const QString& driverType,
               const QString& destination)
{
    if (!db)
        copyError(TEngineErrorKind::Other, EngineDirectText::tr("no database"));
    if (!driverType.isEmpty() && driverType.compare(QLatin1String("PARADOX"), Qt::CaseInsensitive) != 0)
        copyError(TEngineErrorKind::Other, EngineDirectText::tr("unknown driver type %1").arg(driverType));

    const QString sourcePath = resolveTablePath(db->directory, source);
    // The source must open as a Paradox table: missing, locked, encrypted and
    // foreign files fail here, before the destination is touched.
    std::vector<std::filesystem::path> sourceFamily;
    // The table object lives only inside this lambda; what goes on is the list of its files.
    guarded([&] {
        paradox::Table table = paradox::Table::open(sourcePath.toStdString(), paradox::OpenMode::Read);
        sourceFamily = paradox::familyFiles(table.path());
    });

    QString destName = QDir::fromNativeSeparators(destination.trimmed());
    // "orders" becomes "orders.DB", while "orders.db" keeps its own suffix.
    if (QFileInfo(destName).suffix().isEmpty())
        destName += QStringLiteral(".DB");
    // A relative destination is taken from the database's directory, not from the process's
    // current one.
    const QFileInfo destInfo(QFileInfo(destName).isAbsolute() ? destName : QDir(db->directory).filePath(destName));
    const QString destDir = destInfo.absolutePath();
    const QString destBase = destInfo.completeBaseName();
    if (!QFileInfo(destDir).isDir())
        copyError(TEngineErrorKind::NotFound,
            EngineDirectText::tr("directory does not exist: %1").arg(native(destDir)));

    if (!overwrite && QFileInfo::exists(resolveInDirectory(destDir, destInfo.fileName())))
        copyError(TEngineErrorKind::Other,
            EngineDirectText::tr("table already exists: %1").arg(native(destInfo.filePath())));

    const QString sourceBase = QFileInfo(sourcePath).completeBaseName();
    QList<FamilyMember> members;
    for (const std::filesystem::path& member : sourceFamily) {
        const QString memberPath = QString::fromStdString(member.string());
        // The suffix is cut off by the length of the source's base name, so letter case plays no
        // part: with base "orders", "ORDERS.PX" gives ".PX".
        const QString suffix = QFileInfo(memberPath).fileName().mid(sourceBase.size());
        // The main file takes the destination's suffix as the caller wrote it, and the others keep
        // theirs. Copying orders.DB and orders.MB to "new.db" gives new.db and new.MB.
        const bool isDb = suffix.compare(QLatin1String(".DB"), Qt::CaseInsensitive) == 0;
        members.append({memberPath, destBase + (isDb ? u'.' + destInfo.suffix() : suffix)});
    }
    replaceFamily(destDir, destBase, members);
}

}  // namespace engine
