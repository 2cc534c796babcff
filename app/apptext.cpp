#include "apptext.h"

namespace app {

QString ApplicationTitleFor(const QString& programFileName)
{
    const QString stem = programFileName.left(programFileName.indexOf(QLatin1Char('.')));
    if (stem.isEmpty())
        return stem;
    return stem.left(1) + stem.mid(1).toLower();
}

QString ErrorBoxText(const QString& message)
{
    // An empty message has no last character to judge and stays empty.
    if (message.isEmpty() || message.back() <= QLatin1Char('.'))
        return message;
    return message + QLatin1Char('.');
}

}  // namespace app
