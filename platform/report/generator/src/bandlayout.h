// One printed occurrence of a band. A band whose elements stretch may need
// more than the room left on a page: it prints a piece at a time, each piece
// as much as the room holds, and keeps its elements' layouts in between.
#pragma once

#include <memory>
#include <vector>

class TppBand;
class TppCustomComponent;
class TppPage;
class TppStretchLayout;

namespace report::detail {

// Sums of layout lengths, held inside the int range.
int addClamped(long long a, long long b);

// Where a piece goes: the page (nullptr while counting or measuring) and
// the edges of the printable page, which bound what an auto-sized text shows.
struct PieceTarget {
    TppPage* page = nullptr;
    int pageRight = 0;
    int pageBottom = 0;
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
    struct Stretcher {
        TppCustomComponent* element;
        std::unique_ptr<TppStretchLayout> layout;
        int pieceHeight = 0;
        bool done = false;
    };

    void start(bool printing);
    void printElement(TppCustomComponent& element, int left, int top, int height, const PieceTarget& target) const;

    TppBand* m_band;
    bool m_started = false;
    bool m_finished = false;
    int m_pieces = 0;
    std::vector<Stretcher> m_stretchers;
    std::vector<TppCustomComponent*> m_onPrintDone;
};

}  // namespace report::detail
