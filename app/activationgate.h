// Decides which activations of the main window run its activation handler:
// the first one, and coming back from another of the program's own windows;
// not coming back from the file dialog, the error box or another program.
#pragma once

namespace app {

class TActivationGate {
public:
    enum class TFocus {
        OwnWindow,       // the explorer, the designer, the plain message box, ...
        IgnoredWindow,   // the file dialog, the error box
        Outside,         // no window of the program: another program has the focus
    };

    // The focus went to something other than the main window.
    void FocusMovedTo(TFocus where) { last_ = where; }
    // The main window became active; answers whether the handler runs.
    bool MainWindowActivated()
    {
        const bool counts = first_ || last_ == TFocus::OwnWindow;
        first_ = false;
        last_ = TFocus::Outside;
        return counts;
    }

private:
    bool first_ = true;
    TFocus last_ = TFocus::Outside;
};

}  // namespace app
