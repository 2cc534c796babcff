// Finding a text in generated pages: every command whose text holds it (a
// text, the lines of a rich text, a barcode's human-readable text), in page
// order, so that the preview can step from one match to the next.
#pragma once

#include "report/draw/page.h"

#include <QList>
#include <QRect>
#include <QString>

namespace devices {

struct TppSearchOptions {
    bool MatchCase = false;
    // A match may not have a letter, digit or underscore on either side.
    bool WholeWord = false;
};

struct TppSearchMatch {
    int PageIndex = 0;  // 0 for the first page
    QRect Rect;         // the text command's box, thousandths of a millimetre
    int Offset = 0;     // where the match starts in the command's text
    int Length = 0;
};

// Every occurrence of `text` in the text commands of `pages`, in page order
// and, within a page, in drawing order; several in one command each count.
QList<TppSearchMatch> FindInPages(const TppPageList& pages, const QString& text, TppSearchOptions options);

}  // namespace devices
