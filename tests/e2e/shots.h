// Where a driven run leaves its screenshots for a look after the run: a
// folder per road under the test output folder, apart for the runs under a
// window manager, so that neither overwrites the other's.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>

inline QString shotsFolder(const QString& outputDir, const QString& road)
{
    const QString wm = qEnvironmentVariable("KORVEL_E2E_WM");
    return QDir(outputDir).filePath(wm.isEmpty() ? road : road + u'-' + wm);
}

// Copies every screenshot the script left in `from` into the road's folder,
// emptied first.
inline void keepShots(const QString& from, const QString& outputDir, const QString& road)
{
    QDir kept(shotsFolder(outputDir, road));
    kept.removeRecursively();
    QDir().mkpath(kept.path());
    for (const QString& name : QDir(from).entryList({QStringLiteral("*.png")}, QDir::Files))
        QFile::copy(QDir(from).filePath(name), kept.filePath(name));
}
