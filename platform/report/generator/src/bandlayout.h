// One printed occurrence of a band. A band whose elements stretch may need
// more than the room left on a page: it prints a piece at a time, each piece
// as much as the room holds, and keeps its elements' layouts in between. A
// region holding stretching elements is laid out the same way inside the
// band: it grows with them, and what it holds shifts or reprints in it as
// the band's elements do in the band.
#pragma once

#include <QList>

#include <memory>
#include <vector>

class TppBand;
class TppCustomComponent;
class TppPage;
class TppStretchLayout;

namespace generator {

namespace detail {

// Sums of layout lengths, held inside the int range.
int addClamped(long long a, long long b);

// Where a piece goes: the page (nullptr while counting or measuring) and
// the edges of the printable page, which bound what an auto-sized text shows.
struct PieceTarget {
    TppPage* page = nullptr;
    int pageRight = 0;
    int pageBottom = 0;
};

// The elements of a band, or of a region that grows, `design` tall before
// they stretch, laid out and printed a piece at a time.
class Frame {
public:
    Frame(QList<TppCustomComponent*> elements, int design);
    ~Frame();

    // Fires OnPrint of the stretching elements when printing (a handler may
    // hide one or change its text) and starts their layouts.
    void start(bool printing);
    bool stretches() const { return !m_stretchers.empty(); }
    // Lays out the next piece in at most `room`; answers its height.
    int layOut(int room, bool mustProgress);
    bool finished() const { return m_finished; }
    // Prints the piece laid out last with its top left corner at (left, top).
    void print(int left, int top, const PieceTarget& target);

private:
    struct Stretcher {
        TppCustomComponent* element;
        std::unique_ptr<TppStretchLayout> layout;  // a memo's or a rich text's
        std::unique_ptr<Frame> frame;              // a region's
        int pieceHeight = 0;
        int extent = 0;  // of its box in the piece
        bool done = false;
    };

    void printElement(TppCustomComponent& element, int left, int top, int height, const Stretcher* stretcher,
                      const PieceTarget& target) const;

    QList<TppCustomComponent*> m_elements;
    int m_design;
    int m_pieces = 0;
    int m_height = 0;
    bool m_finished = false;
    std::vector<Stretcher> m_stretchers;
    std::vector<TppCustomComponent*> m_onPrintDone;
};

class BandOccurrence {
public:
    // `band` may be nullptr: an occurrence that prints nothing.
    explicit BandOccurrence(TppBand* band);
    ~BandOccurrence();

    // The height the band asks for before it stretches.
    int designHeight() const;
    bool stretches() const;
    // Prints the next piece at (left, top) in at most `room`, at least one
    // line of each stretching element with `mustProgress`; answers the
    // piece's height. The first piece fires OnPrint when it prints.
    int printPiece(int left, int top, int room, bool mustProgress, const PieceTarget& target);
    bool finished() const { return m_finished; }

private:
    TppBand* m_band;
    std::unique_ptr<Frame> m_frame;
    bool m_finished = false;
};

}  // namespace detail

}  // namespace generator
