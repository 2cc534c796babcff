#include "datapath.h"

#include "readyreports.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace app {

namespace {

QString withSlash(const QString& directory)
{
    return directory.endsWith(QLatin1Char('/')) ? directory : directory + QLatin1Char('/');
}

// access() and not the permission bits: a read-only mount refuses even root.
bool writable(const QString& directory)
{
    return ::access(QFile::encodeName(directory).constData(), W_OK) == 0;
}

// Laid out beside its place and renamed into it whole, so that a first start
// cut short never leaves a half-laid directory that later starts would trust.
void layOutNew(const QString& directory)
{
    const QString parent = QFileInfo(directory).absolutePath();
    if (!QDir().mkpath(parent))
        throw std::runtime_error(
            QCoreApplication::translate("DataPath", "Cannot create the directory %1").arg(parent).toStdString());
    QTemporaryDir staging(parent + QStringLiteral("/.korvel.new."));
    if (!staging.isValid())
        throw std::runtime_error(
            QCoreApplication::translate("DataPath", "Cannot lay out %1: %2")
                .arg(directory, staging.errorString())
                .toStdString());
    korvelsetup::SetUpDataDirectory(staging.path(), false, korvelsetup::ReadyReportsSeed(staging.path()));
    // QTemporaryDir makes its directory private; the tables are the user's own.
    QFile::setPermissions(staging.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                              | QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther
                                              | QFile::ExeOther);
    if (std::rename(QFile::encodeName(staging.path()).constData(),
                    QFile::encodeName(directory).constData()) == 0) {
        staging.setAutoRemove(false);
        return;
    }
    const int error = errno;
    // Another start of the program laid it out first: that one is used.
    if (!QFileInfo(directory).isDir())
        throw std::runtime_error(
            QCoreApplication::translate("DataPath", "Cannot lay out %1: %2")
                .arg(directory, QString::fromLocal8Bit(std::strerror(error)))
                .toStdString());
}

}  // namespace

QString EndUserDatabasePath(const QString& programDir, QChar separator)
{
    const QString marker = QString(separator) + QStringLiteral("ENDUSER");
    const qsizetype at = programDir.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return programDir.left(at + 1);
}

QString PerUserDataDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/korvel");
}

bool HoldsProgramTables(const QString& directory)
{
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const korvelsetup::TDataTable& table : korvelsetup::RepositoryTables())
        for (const QString& name : names)
            if (name.compare(table.FileName, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

void LayOutDataDirectory(const QString& directory)
{
    if (!QFileInfo(directory).exists()) {
        layOutNew(directory);
        return;
    }
    if (!writable(directory))
        throw std::runtime_error(
            QCoreApplication::translate("DataPath", "Cannot write to %1").arg(directory).toStdString());
    korvelsetup::SetUpDataDirectory(directory, false, korvelsetup::ReadyReportsSeed(directory));
}

QString ProgramDataDirectory(const QString& programDir, const QString& perUserDir)
{
    // A program directory that holds the tables is a development build or a
    // portable copy; anywhere else (a bin folder, a system prefix) the tables
    // would be strewn among other programs, so they go to the user's own.
    // The working copy is written beside them, so the directory must be
    // writable too.
    if (HoldsProgramTables(programDir) && writable(programDir))
        return withSlash(programDir);
    if (!QFileInfo(perUserDir).exists())
        layOutNew(perUserDir);
    return withSlash(perUserDir);
}

}  // namespace app
