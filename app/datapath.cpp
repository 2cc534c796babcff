#include "datapath.h"

QString EndUserDatabasePath(const QString& programDir, QChar separator)
{
    const QString marker = QString(separator) + QStringLiteral("ENDUSER");
    const qsizetype at = programDir.indexOf(marker, 0, Qt::CaseInsensitive);
    if (at < 0)
        return {};
    return programDir.left(at + 1);
}
