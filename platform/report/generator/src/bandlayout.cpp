#include "bandlayout.h"

#include "report/draw/page.h"
#include "report/draw/textlayout.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/stretch.h"

#include <algorithm>
#include <limits>

namespace {

// Texts shorter than this are cut by the renderer alone.
constexpr qsizetype kCutLongerThan = 1024;

bool prints(const TppCustomComponent& element)
{
    return element.Visible() && (element.DrawCommandClass() != nullptr || !element.ContainedComponents().isEmpty());
}

TppStretchable* stretchableOf(TppCustomComponent* element)
{
    auto* s = dynamic_cast<TppStretchable*>(element);
    return s != nullptr && s->Stretches() && element->DrawCommandClass() != nullptr ? s : nullptr;
}

// Room under a stretching element that the band keeps below it.
int gapBelow(const TppCustomComponent& element, int bandHeight)
{
    return std::max(0, report::detail::addClamped(bandHeight, -(long long)element.mmTop() - element.mmHeight()));
}

// A text longer than its box can show keeps only what shows, so that the
// page holds and the renderer lays out no more than that.
void cutToBox(TppDrawCommand& command, const report::detail::PieceTarget& target)
{
    auto* text = qobject_cast<TppDrawText*>(&command);
    if (text == nullptr || text->Text().size() <= kCutLongerThan)
        return;
    const bool autoSize = text->AutoSize();
    const int width = autoSize ? std::max(0, target.pageRight - command.Left()) : command.Width();
    const int height = autoSize ? std::max(0, target.pageBottom - command.Top()) : command.Height();
    text->setText(report::visibleText(text->Text(), *text->Font(), width, height, text->WordWrap() && !autoSize,
                                      text->TextAlignment()));
}

}  // namespace

int report::detail::addClamped(long long a, long long b)
{
    return int(std::clamp(a + b, (long long)std::numeric_limits<int>::min(), (long long)std::numeric_limits<int>::max()));
}

using report::detail::BandOccurrence;

BandOccurrence::BandOccurrence(TppBand* band) : m_band(band) {}

BandOccurrence::~BandOccurrence() = default;

int BandOccurrence::designHeight() const
{
    return m_band != nullptr && m_band->Visible() ? std::max(0, m_band->mmHeight()) : 0;
}

bool BandOccurrence::stretches() const
{
    if (m_band == nullptr || !m_band->Visible())
        return false;
    for (TppCustomComponent* element : m_band->Objects())
        if (prints(*element) && stretchableOf(element) != nullptr)
            return true;
    return false;
}

void BandOccurrence::start(bool printing)
{
    m_started = true;
    if (m_band == nullptr || !m_band->Visible())
        return;
    // A stretching element hears OnPrint before its content is laid out (the
    // handler may hide it or change its text); the others as they print.
    for (TppCustomComponent* element : m_band->Objects()) {
        if (stretchableOf(element) == nullptr)
            continue;
        if (printing)
            element->DoOnPrint();
        m_onPrintDone.push_back(element);
        if (TppStretchable* s = stretchableOf(element); s != nullptr && prints(*element))
            m_stretchers.push_back({element, s->StartStretch()});
    }
}

int BandOccurrence::printPiece(int left, int top, int room, bool mustProgress, const PieceTarget& target)
{
    const bool first = m_pieces++ == 0;
    if (!m_started)
        start(target.page != nullptr);
    if (m_band == nullptr || !m_band->Visible()) {
        m_finished = true;
        return 0;
    }
    const int design = designHeight();
    // A band without height shows nothing, unless something in it stretches.
    if (design == 0 && m_stretchers.empty()) {
        m_finished = true;
        return 0;
    }
    int height = first ? design : 0;
    bool allDone = true;
    for (Stretcher& s : m_stretchers) {
        s.pieceHeight = 0;
        if (s.done)
            continue;
        const int offset = first ? s.element->mmTop() : 0;
        const int gap = gapBelow(*s.element, design);
        s.pieceHeight = s.layout->LayOutPiece(std::max(0, addClamped((long long)room - offset, -gap)), mustProgress);
        s.done = s.layout->Finished();
        allDone = allDone && s.done;
        int extent = s.pieceHeight;
        if (first && s.done)
            extent = std::max(extent, s.element->mmHeight());
        height = std::max(height, addClamped(addClamped(offset, extent), gap));
    }
    if (!allDone)
        height = std::max(height, room);
    m_finished = allDone;

    if (target.page == nullptr)
        return height;
    for (TppCustomComponent* element : m_band->Objects()) {
        if (first && std::find(m_onPrintDone.begin(), m_onPrintDone.end(), element) == m_onPrintDone.end())
            element->DoOnPrint();
        if (!prints(*element))
            continue;
        auto stretcher = std::find_if(m_stretchers.begin(), m_stretchers.end(),
                                      [&](const Stretcher& s) { return s.element == element; });
        if (stretcher != m_stretchers.end()) {
            if (stretcher->pieceHeight <= 0 && !first)
                continue;
            const int offset = first ? element->mmTop() : 0;
            int extent = stretcher->pieceHeight;
            if (first && stretcher->done)
                extent = std::max(extent, element->mmHeight());
            printElement(*element, left, addClamped(top, offset), extent, target);
            continue;
        }
        // Shifted elements keep their distance to the band's bottom and print
        // under its last piece; the others print with the first piece, and
        // again on later pieces when they reprint on overflow.
        if (element->ShiftWithParent()) {
            if (m_finished || element->ReprintOnOverFlow()) {
                const int fromBottom = addClamped(design, -(long long)element->mmTop());
                printElement(*element, left, addClamped((long long)top + height, -(long long)fromBottom),
                             element->mmHeight(), target);
            }
        } else if (first || element->ReprintOnOverFlow()) {
            printElement(*element, left, addClamped(top, element->mmTop()), element->mmHeight(), target);
        }
    }
    return height;
}

void BandOccurrence::printElement(TppCustomComponent& element, int left, int top, int height,
                                  const PieceTarget& target) const
{
    TppLayoutRect rect;
    rect.Left = addClamped(left, element.mmLeft());
    rect.Top = top;
    rect.Right = addClamped(rect.Left, std::max(0, element.mmWidth()));
    rect.Bottom = addClamped(rect.Top, std::max(0, height));
    element.setPrintRect(rect);

    if (std::unique_ptr<TppDrawCommand> command(createDrawCommand(element.DrawCommandClass())); command) {
        auto stretcher = std::find_if(m_stretchers.begin(), m_stretchers.end(),
                                      [&](const Stretcher& s) { return s.element == &element; });
        if (stretcher != m_stretchers.end())
            stretcher->layout->FillPiece(*command);
        else
            element.FillDrawCommand(*command);
        cutToBox(*command, target);
        element.DoOnDrawCommandCreate(command.get());
        target.page->addDrawCommand(command.release());
    }
    // What a region holds prints over its box, placed from its corner.
    for (TppCustomComponent* inner : element.ContainedComponents()) {
        inner->DoOnPrint();
        if (prints(*inner))
            printElement(*inner, rect.Left, addClamped(rect.Top, inner->mmTop()), inner->mmHeight(), target);
    }
}
