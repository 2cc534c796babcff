// The hourglass over the whole program while a command works without
// returning to the message loop.
#pragma once

#include <QApplication>
#include <QCursor>

namespace app {

class TWaitCursor {
public:
    TWaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    TWaitCursor(const TWaitCursor&) = delete;
    TWaitCursor& operator=(const TWaitCursor&) = delete;
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
};

}  // namespace app
