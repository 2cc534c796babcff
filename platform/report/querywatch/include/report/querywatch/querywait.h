// The wait for a running query, apart from its window: when the window
// shows, when events are let through, and what the engine's question
// (engine::SqlWatch) is answered.
//
// One call on a query waits at a time. A call that starts while the wait
// lets events through (a reader of another query, woken by them) runs inside
// it: it shows no window of its own and lets no events through, so that the
// program never goes deeper than one wait; a Cancel stops it too.
#pragma once

#include <QString>

namespace report {

// How long a call on a query runs before its window shows.
constexpr int kQueryWindowDelayMs = 500;

class TppQueryWait {
public:
    struct Answer {
        bool cancel = false;       // stop the query
        bool showWindow = false;   // the window shows now
        bool letEvents = false;    // the window is updated and events let through
        friend bool operator==(const Answer&, const Answer&) = default;
    };

    // The question of a call that has run `elapsedMs`.
    Answer ask(int elapsedMs);
    // Events are being let through (between an answer with letEvents and
    // the return to the query).
    void enterEvents() { ++m_inEvents; }
    void leaveEvents() { --m_inEvents; }
    // The user pressed Cancel: the next answer stops the query.
    void cancel() { m_cancel = m_shown; }
    // A call that asked has ended; answers whether the window goes now.
    bool ended();

    bool shown() const { return m_shown; }
    bool cancelled() const { return m_cancel; }

private:
    int m_inEvents = 0;
    bool m_shown = false;
    bool m_cancel = false;
};

// "Elapsed: 0:07", "Elapsed: 12:30", "Elapsed: 1:02:03".
QString QueryElapsedText(int elapsedMs);

}  // namespace report
