// Elements whose height follows their content. The engine asks such an
// element for a layout of the current record and takes it a piece at a
// time: as much as the page has room for, the rest on the next page. A band
// grows to hold its stretching elements.
#pragma once

#include "report/draw/textlayout.h"

#include <memory>

class TppCustomText;
class TppDrawCommand;

class TppStretchLayout {
public:
    virtual ~TppStretchLayout();
    // Lays out the next piece in at most `room` thousandths of a millimetre
    // and answers its height; with `mustProgress`, at least one line however
    // little room there is, so that a run always ends.
    virtual int LayOutPiece(int room, bool mustProgress) = 0;
    virtual bool Finished() const = 0;
    // Fills the draw command of the piece laid out last, placed by the
    // element's print rectangle.
    virtual void FillPiece(TppDrawCommand& command) = 0;
};

// Implemented by elements that can stretch (memos, rich texts, ...).
class TppStretchable {
public:
    virtual ~TppStretchable();
    // Whether the element stretches now (its Stretch property).
    virtual bool Stretches() const = 0;
    // A new layout of the element's content for the current record.
    virtual std::unique_ptr<TppStretchLayout> StartStretch() = 0;
};

// The stretch layout of any text element over a text source: lines broken
// to the element's width, drawn as a text command holding its piece's lines.
class TppTextStretch : public TppStretchLayout {
public:
    TppTextStretch(TppCustomText& element, std::shared_ptr<const TppTextSource> source);
    int LayOutPiece(int room, bool mustProgress) override;
    bool Finished() const override;
    void FillPiece(TppDrawCommand& command) override;

private:
    TppCustomText& m_element;
    draw::TppLineBreaker m_lines;
    QString m_piece;
};
