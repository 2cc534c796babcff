// The region: a box on a band that holds other printable elements. The
// elements it holds are placed from the region's top left corner, move with
// it, and print after its box (so on top of it); a hidden region hides them.
#pragma once

#include "report/model/customcomponent.h"

#include "report/draw/graphics.h"

class TppRegion : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(TppBrush* Brush READ Brush)
    Q_PROPERTY(TppPen* Pen READ Pen)

public:
    Q_INVOKABLE explicit TppRegion(QObject* owner = nullptr);

    // The fill (clear by default) and the border (a thin black line by
    // default; style psClear for none). Transparent leaves the box unfilled
    // whatever the brush says.
    TppBrush* Brush() const { return m_brush; }
    TppPen* Pen() const { return m_pen; }

    QList<TppCustomComponent*> Objects() const { return ChildrenOfType<TppCustomComponent>(); }
    QList<TppCustomComponent*> ContainedComponents() const override { return Objects(); }
    // Any printable element but itself or a region holding it.
    bool CanHold(const TppComponent* child) const override;

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;
    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override;

protected:
    void ChildAdded(TppComponent* child) override;

private:
    TppBrush* m_brush;  // child
    TppPen* m_pen;      // child
};
