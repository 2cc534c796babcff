/*
 * Implements the rich text elements: a common base that measures and outputs what RichTextContent
 * returns, and two elements built on it. Painting in the designer and output go through the same
 * draw command class, so both follow the same drawing code.
 */
#include "report/model/richtext.h"

#include "assign.h"

#include "report/draw/drawrichtext.h"
#include "report/draw/renderer.h"

#include <QPainter>

using model::detail::assign;

TppCustomRichText::TppCustomRichText(QObject* owner) : TppCustomComponent(owner)
{
    setDrawCommandClass(&TppDrawRichText::staticMetaObject);
    // Placed with a click, two inches by half an inch.
    setmmWidth(50800);
    setmmHeight(12700);
}

void TppCustomRichText::setStretch(bool v)
{
    if (assign(m_stretch, v))
        PropertyChanged();
}

QString TppCustomRichText::PlainText() const
{
    return draw::richTextPlain(RichTextContent());
}

// The height depends on the current width, so a result is out of date once the width changes.
int TppCustomRichText::ContentHeight() const
{
    return draw::richTextHeight(RichTextContent(), mmWidth());
}

void TppCustomRichText::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    PaintBackground(canvas);
    const QString content = DesignContent();
    TppDrawRichText command;
    command.setRect({0, 0, mmWidth(), mmHeight()});
    // An element without content shows its name, so it can still be seen while designing.
    command.setRichText(content.isEmpty() ? Name() : content);
    command.setTransparent(true);  // the background is painted already
    const int ppi = PixelsPerInch();
    TppRenderContext context(canvas, ppi, ppi);
    command.draw(context);
}

void TppCustomRichText::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* text = qobject_cast<TppDrawRichText*>(&command);
    // A command of another class keeps only what the base filled in.
    if (!text)
        return;
    PlaceDrawCommand(command);
    // The stretch layout calls this method for each piece and then sets the content top, so the
    // whole content goes in here.
    text->setRichText(RichTextContent());
    text->setColor(Color());
    text->setTransparent(Transparent());
}

std::unique_ptr<TppPopupMenu> TppCustomRichText::BuildPopupMenu(TppReport* report)
{
    auto menu = TppCustomComponent::BuildPopupMenu(report);
    AddPopupItem(*menu, 30, QStringLiteral("ReprintOnOverFlow"), {}, 238);
    AddPopupItem(*menu, 30, QStringLiteral("ShiftWithParent"), {}, 240);
    AddPopupItem(*menu, 30, QStringLiteral("Stretch"), {}, 251);
    AddPopupItem(*menu, 30, QStringLiteral("Transparent"), {}, 246);
    return menu;
}

TppRichText::TppRichText(QObject* owner) : TppCustomRichText(owner)
{
    setDefaultPropName(QStringLiteral("RichText"));
    setDefaultPropEditType(model::EditType::Memo);
}

void TppRichText::setRichText(const QString& t)
{
    if (assign(m_richText, t))
        PropertyChanged();
}

TppDBRichText::TppDBRichText(QObject* owner) : TppCustomRichText(owner) {}
