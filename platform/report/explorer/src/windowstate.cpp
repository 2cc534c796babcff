/*
 * Works out where the workspace's settings file lies and opens a new QSettings on it for each
 * call, owned by the caller.
 */
#include "windowstate.h"

#include <QDir>

namespace explorer {

QString WorkspaceSettingsPath()
{
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty())
        base = QDir::home().filePath(QStringLiteral(".config"));
    return QDir(base).filePath(QStringLiteral("korvel/reportworkspace.ini"));
}

std::unique_ptr<QSettings> WorkspaceSettings()
{
    return std::make_unique<QSettings>(WorkspaceSettingsPath(), QSettings::IniFormat);
}

}  // namespace explorer
