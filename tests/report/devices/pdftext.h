// What a PDF file holds, read back with poppler's command-line tools:
// words with their boxes in points, page sizes, fonts.
#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>

namespace pdftest {

struct Word {
    int page = 0;  // 1 for the first page
    QString text;
    QRectF box;    // points from the page's top left corner
};

struct Font {
    QString name;
    QString type;
    bool embedded = false;
};

// Every word of every page, in reading order within each page.
QList<Word> words(const QString& pdf);
// The words of one page.
QList<Word> wordsOnPage(const QList<Word>& all, int page);
// The first word with this text on the page, or nullptr.
const Word* find(const QList<Word>& all, int page, const QString& text);

// The text of a page as pdftotext -layout gives it.
QString pageText(const QString& pdf, int page);

int pageCount(const QString& pdf);
// Width and height of a page in points.
QSizeF pageSize(const QString& pdf, int page = 1);
QList<Font> fonts(const QString& pdf);

// Points for thousandths of a millimetre.
inline double points(double micros) { return micros * 72.0 / 25400.0; }

}  // namespace pdftest
