/*
 * Lays out an element's text in pieces, each sized to the room given. LayOutPiece takes whole
 * lines from a source that keeps its position between calls, and FillPiece puts the piece last
 * taken into a draw command, so a piece must be drawn before the next is laid out.
 */
#include "report/model/stretch.h"

#include "report/model/components.h"

#include "report/draw/drawcommand.h"

#include <algorithm>
#include <limits>

TppStretchLayout::~TppStretchLayout() = default;

TppStretchable::~TppStretchable() = default;

// Font() must not be null, as it is dereferenced here.
TppTextStretch::TppTextStretch(TppCustomText& element, std::shared_ptr<const TppTextSource> source)
    : m_element(element),
      m_lines(std::move(source), *element.Font(), element.mmWidth(), element.WordWrap(), element.TextAlignment())
{
}

int TppTextStretch::LayOutPiece(int room, bool mustProgress)
{
    m_piece.clear();
    const qint64 spacing = m_lines.metrics().lineSpacing;
    qint64 height = 0;
    // With spacing 4000, room 10000 takes two lines, and the 2000 left end the loop. Room 3000
    // takes none, unless mustProgress forces one line; the result is then 4000, more than the
    // room.
    while (!m_lines.atEnd() && (room - height >= spacing || (mustProgress && height == 0))) {
        if (height > 0)
            m_piece += QLatin1Char('\n');
        m_piece += m_lines.next();
        height += spacing;
    }
    return int(std::min<qint64>(height, std::numeric_limits<int>::max()));
}

bool TppTextStretch::Finished() const { return m_lines.atEnd(); }

void TppTextStretch::FillPiece(TppDrawCommand& command)
{
    // The element's own fill would fetch its whole text: only the piece goes.
    m_element.TppCustomComponent::FillDrawCommand(command);
    const TppLayoutRect& r = m_element.PrintRect();
    command.setLeft(r.Left);
    command.setTop(r.Top);
    command.setWidth(r.Right - r.Left);
    command.setHeight(r.Bottom - r.Top);
    auto* text = qobject_cast<TppDrawText*>(&command);
    if (text == nullptr)
        return;
    text->setText(m_piece);
    text->setFont(m_element.Font());
    text->setColor(m_element.Color());
    text->setTransparent(m_element.Transparent());
    text->setTextAlignment(m_element.TextAlignment());
    text->setAutoSize(false);
    // Broken into lines already, the same on every device.
    text->setWordWrap(false);
}
