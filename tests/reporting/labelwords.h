// The words of a printed label report by the label they lie in, read from
// the PDF's word boxes (pdftotext -bbox), and the checks made on them.
#pragma once

#include "pdftext.h"

#include "report/labelstock/labelstock.h"

#include <QList>
#include <QRectF>
#include <QStringList>

#include <gtest/gtest.h>

namespace labelwords {

struct Placed {
    int label = 0;  // place on the sheets, 0-based across pages
    pdftest::Word word;
};

inline QRectF labelBox(const labelstock::TppLabelStock& stock, int place)
{
    const QRect r = stock.LabelRect(place);
    return {pdftest::points(r.left()), pdftest::points(r.top()), pdftest::points(r.width()),
            pdftest::points(r.height())};
}

// Every word of the PDF's first `pages` pages (all when 0) with the label
// place it lies in; a word outside every label fails the test.
inline QList<Placed> wordsByLabel(const QString& pdf, const labelstock::TppLabelStock& stock, int pages = 0)
{
    QList<Placed> placed;
    for (const pdftest::Word& w : pdftest::words(pdf)) {
        if (pages > 0 && w.page > pages)
            continue;
        int found = -1;
        for (int k = 0; k < stock.LabelsPerSheet() && found < 0; ++k)
            if (labelBox(stock, k).adjusted(-0.3, -0.3, 0.3, 0.3).contains(w.box))
                found = k;
        EXPECT_GE(found, 0) << "\"" << w.text.toStdString() << "\" on page " << w.page << " leaves its label";
        if (found >= 0)
            placed.append({(w.page - 1) * stock.LabelsPerSheet() + found, w});
    }
    return placed;
}

inline QStringList textsOf(const QList<Placed>& placed, int label)
{
    QStringList texts;
    for (const Placed& p : placed)
        if (p.label == label)
            texts << p.word.text;
    return texts;
}

// Two words of one label whose boxes cross; word boxes take the font's
// whole height, so lines one pitch apart may touch by a little.
inline void expectNoOverlap(const QList<Placed>& placed)
{
    for (qsizetype i = 0; i < placed.size(); ++i)
        for (qsizetype j = i + 1; j < placed.size(); ++j) {
            if (placed[i].label != placed[j].label || placed[i].word.page != placed[j].word.page)
                continue;
            const QRectF a = placed[i].word.box.adjusted(0.1, 0.8, -0.1, -0.8);
            const QRectF b = placed[j].word.box.adjusted(0.1, 0.8, -0.1, -0.8);
            EXPECT_FALSE(a.intersects(b)) << "\"" << placed[i].word.text.toStdString() << "\" and \""
                                          << placed[j].word.text.toStdString() << "\" overlap on label "
                                          << placed[i].label;
        }
}

}  // namespace labelwords
