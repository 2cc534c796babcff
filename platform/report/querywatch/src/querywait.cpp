/*
 * Decides, from a query's running time and a few flags, whether to stop the query, show the window
 * or let events run, and formats the elapsed time.
 */
#include "report/querywatch/querywait.h"

#include <QCoreApplication>

namespace report {

TppQueryWait::Answer TppQueryWait::ask(int elapsedMs)
{
    // Tested before the nesting check, so a Cancel stops a nested call as well.
    if (m_cancel)
        return {true, false, false};
    if (m_inEvents > 0 || (!m_shown && elapsedMs < kQueryWindowDelayMs))
        return {};
    const bool first = !m_shown;
    m_shown = true;
    return {false, first, true};
}

bool TppQueryWait::ended()
{
    // A call inside the wait ended: the wait goes on.
    if (m_inEvents > 0)
        return false;
    const bool wasShown = m_shown;
    m_shown = false;
    m_cancel = false;
    return wasShown;
}

QString QueryElapsedText(int elapsedMs)
{
    // 3723000 ms gives 3723 s: 1 hour, 62 % 60 = 2 minutes, 3 seconds.
    const int seconds = elapsedMs < 0 ? 0 : elapsedMs / 1000;
    const int hours = seconds / 3600, minutes = seconds / 60 % 60;
    const QString rest = QStringLiteral("%1").arg(seconds % 60, 2, 10, QLatin1Char('0'));
    const QString clock = hours > 0 ? QStringLiteral("%1:%2:%3").arg(hours).arg(minutes, 2, 10, QLatin1Char('0')).arg(rest)
                                    : QStringLiteral("%1:%2").arg(minutes).arg(rest);
    return QCoreApplication::translate("TppQueryWaitWindow", "Elapsed: %1").arg(clock);
}

}  // namespace report
