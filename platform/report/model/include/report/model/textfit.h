// Fitting a text to its box by its font size, and the log of the texts that
// did not fit even at the smallest size a report prints.
#pragma once

#include "report/draw/font.h"
#include "report/draw/types.h"

#include <QList>
#include <QRect>
#include <QString>

namespace model {

// Below this size in points a text is no longer shrunk: it prints clipped.
inline constexpr int kSmallestFitPoints = 5;

struct TextFit {
    int Points = 0;        // the size to print at
    bool Shrunk = false;   // smaller than the font's own size
    bool Clipped = false;  // does not fit even at kSmallestFitPoints
};

// The largest size, from the font's own down to kSmallestFitPoints in steps
// of a point, at which `text` fits a box of `width` x `height` (thousandths
// of a millimetre): unwrapped, each of its lines whole within the width and
// all of them within the height; wrapped, its lines within the height.
TextFit FitText(const QString& text, const TppFont& font, int width, int height, bool wordWrap);

// Whether `text` fits the box at the font's own size.
bool TextFits(const QString& text, const TppFont& font, int width, int height, bool wordWrap);

}  // namespace model

// One text printed clipped: where it is and which record it belongs to.
struct TppClippedText {
    int PageNo = 0;     // 1 for the first page
    QRect Box;          // on the page, thousandths of a millimetre
    QString Element;    // the printing element's name
    QString Text;       // the whole text
    QString Key;        // the record's key text (see TppClipLog::setKeyField), else the text quoted
};

// The clipped texts of one run of the generator: every one counted, the
// first few kept for the warning and the preview.
class TppClipLog {
public:
    static constexpr int kKept = 50;

    void clear();
    void add(TppClippedText clipped);
    int count() const { return m_count; }
    const QList<TppClippedText>& kept() const { return m_kept; }

    // The pipeline field whose text names a record in the warning (a label's
    // callsign); empty or not in the pipeline: the clipped text itself.
    static void setKeyField(const QString& field);
    static QString keyField();

private:
    int m_count = 0;
    QList<TppClippedText> m_kept;
};

namespace model {

// "3 texts were clipped, on the labels of W1AW, VP8ABCDEFGHI and 9A/I5PEH/QRP
// (page 2)": the whole-run warning, empty when nothing was clipped. The keys
// are named once each, at most `keys` of them, then "and N more".
QString ClipWarning(const TppClipLog& log, int keys = 3);

}  // namespace model
