// A design surface over the fixture layout in a shown view, and mouse
// gestures sent to it as a user's would be.
#pragma once

#include "fixture.h"

#include "surface/banditem.h"
#include "surface/componentitem.h"
#include "surface/scene.h"
#include "surface/view.h"

#include <QApplication>
#include <QMouseEvent>

struct Surface {
    fixture::Layout layout;
    designer::TppDesignDocument document{layout.report};
    designer::TppDesignScene scene{document};
    designer::TppDesignView view{&scene};

    explicit Surface(int zoom = 100)
    {
        view.resize(1000, 800);
        view.show();
        view.SetZoom(zoom);
    }

    // The view position of a point in a band's area (thousandths of a mm).
    QPoint At(const TppBand* band, QPoint micros) const
    {
        const qreal top = scene.ItemOf(band)->AreaTop();
        return view.mapFromScene(QPointF(micros.x(), top + micros.y()));
    }

    void Send(QEvent::Type type, QPoint pos, Qt::MouseButton button, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        QWidget* vp = view.viewport();
        QMouseEvent e(type, QPointF(pos), QPointF(vp->mapToGlobal(pos)), button, buttons, mods);
        QApplication::sendEvent(vp, &e);
    }

    void Drag(QPoint from, QPoint to, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, mods);
        Send(QEvent::MouseMove, (from + to) / 2, Qt::NoButton, Qt::LeftButton, mods);
        Send(QEvent::MouseMove, to, Qt::NoButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, mods);
    }

    void Click(QPoint at, Qt::KeyboardModifiers mods = Qt::NoModifier)
    {
        Send(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, mods);
        Send(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, mods);
    }
};
