// Texts the application object derives: its title and the error box's message.
#pragma once

#include <QString>

namespace app {

// The program file's name up to its first full stop, first letter unchanged
// and the rest in lower case: "KORVEL.EXE" gives "Korvel".
QString ApplicationTitleFor(const QString& programFileName);

// The exception's message with a full stop added, unless it ends in a full
// stop or in a character of a lower code (space, "!", ")", "-", ...).
QString ErrorBoxText(const QString& message);

}  // namespace app
