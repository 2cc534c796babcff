// Runs a test's steps on the designer's window while it shows modally
// (for tests that see the designer's own sources).
#pragma once

#include "report/designer/designer.h"
#include "window/designerwindow.h"

#include <functional>

// Runs `drive` on the shown window, then closes it if `drive` did not; the
// designer returns once it is closed.
inline void runDesigner(TppDesigner& designer, const std::function<void(designer::TppDesignerWindow&)>& drive)
{
    QObject::connect(&designer, &TppDesigner::Shown, &designer, [&](designer::TppDesignerWindow* w) {
        drive(*w);
        if (w->isVisible())
            w->close();
    }, Qt::SingleShotConnection);
    designer.ShowModal();
}
