// Per-user window state of the report workspace, in a settings file of our
// own: $XDG_CONFIG_HOME/korvel/reportworkspace.ini (~/.config when unset).
#pragma once

#include <QSettings>

#include <memory>

namespace explorer {

QString WorkspaceSettingsPath();
std::unique_ptr<QSettings> WorkspaceSettings();

}  // namespace explorer
