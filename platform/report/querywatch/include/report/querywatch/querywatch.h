// While a TppQueryWatch lives, a call on a query of local SQL (a data view
// opening for a preview, a print or the Query Designer) that runs longer
// than half a second shows the window "Running the query..." with the time
// it has run and Cancel; Cancel stops the query, which then fails with
// "The query was cancelled". The window is application modal: while it
// shows, only it takes input, and what else happens meanwhile (repaints,
// timers) cannot use the running query (see engine::SqlWatch).
//
// The watch replaces the engine's for the queries opened while it lives,
// without a time limit: the user decides how long to wait. The program's
// tools without a screen keep the engine's own, with its limit.
#pragma once

#include "engine/query.h"

#include <memory>

class QDialog;

namespace report {

class TppQueryWatch {
public:
    TppQueryWatch();
    // Puts back the watch found; queries still open from its time ask no
    // more and show no window.
    ~TppQueryWatch();
    TppQueryWatch(const TppQueryWatch&) = delete;
    TppQueryWatch& operator=(const TppQueryWatch&) = delete;

    struct State;

private:
    std::shared_ptr<State> m_state;
    engine::SqlWatch m_previous;
};

// The window while it shows (objectName "queryWaitWindow"), else nullptr.
QDialog* QueryWaitWindow();

}  // namespace report
