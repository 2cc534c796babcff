/*
 * Implements a bordered rectangle that can hold other report elements, with its own pen and brush.
 * Changes to either are passed on as changes of the region. The region paints itself while
 * designing and fills a shape command for output; in both, transparency overrides the brush.
 */
#include "report/model/region.h"

#include "report/draw/drawcommand.h"

#include <QPainter>

TppRegion::TppRegion(QObject* owner) : TppCustomComponent(owner), m_brush(new TppBrush(this)), m_pen(new TppPen(this))
{
    setDrawCommandClass(&TppDrawShape::staticMetaObject);
    // Set before the signals are connected, so this first style does not count as a property
    // change.
    m_brush->setStyle(draw::bsClear);
    // Placed with a click, three inches by one.
    setmmWidth(76200);
    setmmHeight(25400);
    connect(m_pen, &TppPen::changed, this, [this] { PropertyChanged(); });
    connect(m_brush, &TppBrush::changed, this, [this] { PropertyChanged(); });
}

bool TppRegion::CanHold(const TppComponent* child) const
{
    if (!qobject_cast<const TppCustomComponent*>(child))
        return false;
    // Walks from this region up through its parents: taking itself or one of them as a child would
    // close a loop in the tree.
    for (const TppComponent* p = this; p; p = p->ParentComponent())
        if (p == child)
            return false;
    return true;
}

void TppRegion::ChildAdded(TppComponent* child)
{
    if (auto* element = qobject_cast<TppCustomComponent*>(child))
        element->setBandType(BandType());
}

void TppRegion::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    const bool filled = !Transparent() && m_brush->Style() != draw::bsClear;
    if (filled)
        canvas.fillRect(QRect(0, 0, spWidth(), spHeight()), m_brush->Color());
    // A region without a border still shows where it is while designing.
    canvas.setPen(m_pen->Style() == draw::psClear ? QPen(Qt::gray, 1, Qt::DotLine) : QPen(m_pen->Color(), m_pen->Width()));
    canvas.setBrush(Qt::NoBrush);
    // drawRect with a one-pixel pen covers one pixel more than the given size, so the size is cut
    // by one to keep the right and bottom edges inside.
    canvas.drawRect(QRect(0, 0, spWidth() - 1, spHeight() - 1));
}

void TppRegion::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* shape = qobject_cast<TppDrawShape*>(&command);
    if (!shape)
        return;
    PlaceDrawCommand(command);
    shape->setShapeType(draw::stRectangle);
    shape->setPen(m_pen);
    shape->setBrush(m_brush);
    if (Transparent())
        shape->Brush()->setStyle(draw::bsClear);
}

std::unique_ptr<TppPopupMenu> TppRegion::BuildPopupMenu(TppReport* report)
{
    auto menu = TppCustomComponent::BuildPopupMenu(report);
    AddPopupItem(*menu, 30, QStringLiteral("ReprintOnOverFlow"), {}, 238);
    AddPopupItem(*menu, 30, QStringLiteral("ShiftWithParent"), {}, 240);
    AddPopupItem(*menu, 30, QStringLiteral("Transparent"), {}, 246);
    return menu;
}
