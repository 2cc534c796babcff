// A stretching rich text prints in pieces cut between its lines: each piece
// takes the lines that fit the room and draws the content from where the
// piece before it ended.
#include "report/model/richtext.h"

#include "report/draw/drawrichtext.h"

#include <algorithm>

namespace {

class RichTextStretch : public TppStretchLayout {
public:
    explicit RichTextStretch(TppCustomRichText& element)
        : m_element(element), m_breaks(draw::richTextBreaks(element.RichTextContent(), element.mmWidth()))
    {
    }

    int LayOutPiece(int room, bool mustProgress) override
    {
        m_pieceTop = m_top;
        // The lowest cut that the room holds, or the next one when it must.
        auto fits = std::upper_bound(m_breaks.begin(), m_breaks.end(), qint64(m_top) + std::max(0, room));
        int end = m_top;
        if (fits != m_breaks.begin() && *(fits - 1) > m_top)
            end = *(fits - 1);
        else if (mustProgress && fits != m_breaks.end())
            end = *fits;
        m_top = end;
        return end - m_pieceTop;
    }

    bool Finished() const override { return m_breaks.isEmpty() || m_top >= m_breaks.last(); }

    void FillPiece(TppDrawCommand& command) override
    {
        m_element.FillDrawCommand(command);
        if (auto* rich = qobject_cast<TppDrawRichText*>(&command))
            rich->setContentTop(m_pieceTop);
    }

private:
    TppCustomRichText& m_element;
    QList<int> m_breaks;
    int m_top = 0;
    int m_pieceTop = 0;
};

}  // namespace

std::unique_ptr<TppStretchLayout> TppCustomRichText::StartStretch() { return std::make_unique<RichTextStretch>(*this); }
