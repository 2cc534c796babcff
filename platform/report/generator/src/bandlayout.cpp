/*
 * Lays out a band a piece at a time, so that stretching content can run over several pages or
 * columns. BandOccurrence makes a Frame over the band's elements at the first piece, and a region
 * holding stretching elements gets a Frame of its own inside that one. Frame::start opens the
 * layouts, layOut sizes the next piece and print places the piece sized last, so they must run in
 * that order. Without a page in the target, pieces are laid out but not printed, which lets
 * callers count pages or measure.
 */
#include "bandlayout.h"

#include "report/draw/page.h"
#include "report/draw/textlayout.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/stretch.h"

#include <algorithm>
#include <limits>

namespace generator {

namespace {

// Texts shorter than this are cut by the renderer alone.
constexpr qsizetype kCutLongerThan = 1024;

// A region without a draw command still counts when it holds elements, since they print through
// it. An OnPrint handler may change the answer, so it is asked after the handler has run.
bool prints(const TppCustomComponent& element)
{
    return element.Visible() && (element.DrawCommandClass() != nullptr || !element.ContainedComponents().isEmpty());
}

TppStretchable* stretchableOf(TppCustomComponent* element)
{
    auto* s = dynamic_cast<TppStretchable*>(element);
    return s != nullptr && s->Stretches() && element->DrawCommandClass() != nullptr ? s : nullptr;
}

// A memo or rich text that stretches, or a region holding one that prints.
bool canStretch(TppCustomComponent* element)
{
    // The element's own visibility is not tested here, so start() still fires OnPrint for a hidden
    // memo and its handler can show it in time.
    if (stretchableOf(element) != nullptr)
        return true;
    const QList<TppCustomComponent*> inner = element->ContainedComponents();
    return std::any_of(inner.begin(), inner.end(),
                       [](TppCustomComponent* e) { return prints(*e) && canStretch(e); });
}

// Room under a stretching element that the band keeps below it.
int gapBelow(const TppCustomComponent& element, int bandHeight)
{
    // In a band 100 tall, a memo at 10 that is 20 tall leaves 100 - 10 - 20 = 70. An element
    // reaching below the band leaves 0.
    return std::max(0, generator::detail::addClamped(bandHeight, -(long long)element.mmTop() - element.mmHeight()));
}

// A text longer than its box can show keeps only what shows, so that the
// page holds and the renderer lays out no more than that.
void cutToBox(TppDrawCommand& command, const generator::detail::PieceTarget& target)
{
    auto* text = qobject_cast<TppDrawText*>(&command);
    if (text == nullptr || text->Text().size() <= kCutLongerThan)
        return;
    // An auto-sized text has no fixed box to cut to, so the page edges bound it: starting at 150
    // with the right edge at 200, it may show 50. It is not wrapped either.
    const bool autoSize = text->AutoSize();
    const int width = autoSize ? std::max(0, target.pageRight - command.Left()) : command.Width();
    const int height = autoSize ? std::max(0, target.pageBottom - command.Top()) : command.Height();
    text->setText(draw::visibleText(text->Text(), *text->Font(), width, height, text->WordWrap() && !autoSize,
                                      text->TextAlignment()));
}

}  // namespace

int generator::detail::addClamped(long long a, long long b)
{
    // Clamped before it narrows, so two large int lengths stop at the int limit instead of
    // wrapping round.
    return int(std::clamp(a + b, (long long)std::numeric_limits<int>::min(), (long long)std::numeric_limits<int>::max()));
}

using generator::detail::BandOccurrence;
using generator::detail::Frame;

Frame::Frame(QList<TppCustomComponent*> elements, int design) : m_elements(std::move(elements)), m_design(design) {}

// Defined here because the header only forward declares TppStretchLayout, and a unique_ptr needs
// the whole type to delete it.
Frame::~Frame() = default;

void Frame::start(bool printing)
{
    // A stretching element hears OnPrint before its content is laid out;
    // the others as they print.
    for (TppCustomComponent* element : std::as_const(m_elements)) {
        if (!canStretch(element))
            continue;
        if (printing)
            element->DoOnPrint();
        // Noted so that print() does not fire OnPrint a second time for this element.
        m_onPrintDone.push_back(element);
        if (!prints(*element))
            continue;
        if (TppStretchable* s = stretchableOf(element)) {
            m_stretchers.push_back({element, s->StartStretch(), nullptr});
        } else if (canStretch(element)) {
            auto frame = std::make_unique<Frame>(element->ContainedComponents(), std::max(0, element->mmHeight()));
            frame->start(printing);
            m_stretchers.push_back({element, nullptr, std::move(frame)});
        }
    }
}

int Frame::layOut(int room, bool mustProgress)
{
    const bool first = m_pieces++ == 0;
    // Only the first piece owes the design height. Later pieces start from nothing and grow to
    // what goes on in them.
    int height = first ? m_design : 0;
    bool allDone = true;
    for (Stretcher& s : m_stretchers) {
        // Cleared for finished stretchers too, so that print() does not repeat their last piece.
        s.pieceHeight = 0;
        s.extent = 0;
        if (s.done)
            continue;
        const int offset = first ? s.element->mmTop() : 0;
        const int gap = gapBelow(*s.element, m_design);
        // With a room of 200, a memo at 10 with a gap of 70 gets 200 - 10 - 70 = 120. On a later
        // piece it starts at the top, so it gets 130.
        const int inner = std::max(0, addClamped((long long)room - offset, -gap));
        if (s.frame) {
            s.pieceHeight = s.frame->layOut(inner, mustProgress);
            s.done = s.frame->finished();
        } else {
            s.pieceHeight = s.layout->LayOutPiece(inner, mustProgress);
            s.done = s.layout->Finished();
        }
        allDone = allDone && s.done;
        s.extent = s.pieceHeight;
        // A short text keeps its designed box, but only when it ends in the first piece; a box
        // that goes on is as tall as its piece.
        if (first && s.done)
            s.extent = std::max(s.extent, s.element->mmHeight());
        // If that memo takes 50 in a band 100 tall, the piece becomes 10 + 50 + 70 = 130 tall.
        height = std::max(height, addClamped(addClamped(offset, s.extent), gap));
    }
    // While anything goes on, the piece takes up the whole room and leaves none for a band below
    // it.
    if (!allDone)
        height = std::max(height, room);
    m_finished = allDone;
    m_height = height;
    return height;
}

void Frame::print(int left, int top, const PieceTarget& target)
{
    const bool first = m_pieces == 1;
    for (TppCustomComponent* element : std::as_const(m_elements)) {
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
            printElement(*element, left, addClamped(top, offset), stretcher->extent, &*stretcher, target);
            continue;
        }
        // Shifted elements keep their distance to the bottom and print under
        // the last piece; the others print with the first piece, and again
        // on later pieces when they reprint on overflow.
        if (element->ShiftWithParent()) {
            if (m_finished || element->ReprintOnOverFlow()) {
                // Measured from the design bottom: an element at 80 in a band of 100 stays 20
                // above the end, so in a piece 130 tall it prints at 110.
                const int fromBottom = addClamped(m_design, -(long long)element->mmTop());
                printElement(*element, left, addClamped((long long)top + m_height, -(long long)fromBottom),
                             element->mmHeight(), nullptr, target);
            }
        } else if (first || element->ReprintOnOverFlow()) {
            printElement(*element, left, addClamped(top, element->mmTop()), element->mmHeight(), nullptr, target);
        }
    }
}

void Frame::printElement(TppCustomComponent& element, int left, int top, int height, const Stretcher* stretcher,
                         const PieceTarget& target) const
{
    TppLayoutRect rect;
    rect.Left = addClamped(left, element.mmLeft());
    rect.Top = top;
    rect.Right = addClamped(rect.Left, std::max(0, element.mmWidth()));
    rect.Bottom = addClamped(rect.Top, std::max(0, height));
    element.setPrintRect(rect);

    if (std::unique_ptr<TppDrawCommand> command(createDrawCommand(element.DrawCommandClass())); command) {
        if (stretcher != nullptr && stretcher->layout)
            stretcher->layout->FillPiece(*command);
        else
            element.FillDrawCommand(*command);
        cutToBox(*command, target);
        element.DoOnDrawCommandCreate(command.get());
        target.page->addDrawCommand(command.release());
    }
    // What a region holds prints over its box, placed from its corner.
    if (stretcher != nullptr && stretcher->frame) {
        stretcher->frame->print(rect.Left, rect.Top, target);
        // The frame has already seen to the contained elements and their OnPrint; the loop below
        // would do both again.
        return;
    }
    for (TppCustomComponent* inner : element.ContainedComponents()) {
        inner->DoOnPrint();
        if (prints(*inner))
            printElement(*inner, rect.Left, addClamped(rect.Top, inner->mmTop()), inner->mmHeight(), nullptr, target);
    }
}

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
    const QList<TppCustomComponent*> elements = m_band->Objects();
    return std::any_of(elements.begin(), elements.end(),
                       [](TppCustomComponent* e) { return prints(*e) && canStretch(e); });
}

int BandOccurrence::printPiece(int left, int top, int room, bool mustProgress, const PieceTarget& target)
{
    if (m_band == nullptr || !m_band->Visible()) {
        m_finished = true;
        return 0;
    }
    // Made at the first piece and kept, so that later calls go on where the last one stopped.
    if (!m_frame) {
        m_frame = std::make_unique<Frame>(m_band->Objects(), designHeight());
        m_frame->start(target.page != nullptr);
    }
    // A band without height shows nothing, unless something in it stretches.
    if (designHeight() == 0 && !m_frame->stretches()) {
        m_finished = true;
        return 0;
    }
    const int height = m_frame->layOut(room, mustProgress);
    m_finished = m_frame->finished();
    if (target.page != nullptr)
        m_frame->print(left, top, target);
    return height;
}

}  // namespace generator
