// The end of the QSL round: from the pages a print of a label report
// completed to the QSOs of the log on them, the question put to the user,
// and the marking of exactly those QSOs as sent.
//
// A print tells, page by page, the places in QSLLabels.DB of the label
// records it printed (devices::PrintedPages); label n is the table's n-th
// record, and the companion's row n holds its QSOs (labels/companion.h).
#pragma once

#include "labels/companion.h"
#include "marking/marking.h"

#include <QList>
#include <QString>

#include <vector>

namespace qslround {

struct TPrintedLabels {
    QString Refusal;                      // why these pages cannot be marked; empty when they can
    QString LogPath;                      // the log the labels were built from
    std::vector<QList<qint64>> Pages;     // per completed page, the label numbers (1-based) on it
    std::vector<labels::TLabelInfo> Rows;         // the companion of the labels
};

// The labels that a print over the table `recordTable` put on its pages,
// given as places in that table (-1 where the report could not tell). It is
// refused unless the table is QSLLabels.DB of `dataDir`, every place is
// known, and the labels of the last build are whole (LabelInfoRefusal).
TPrintedLabels PrintedLabels(const QString& dataDir, const QString& recordTable,
                             const std::vector<QList<qint64>>& places);

// Whether `table` is the file of QSLLabels.DB in `dataDir`.
bool IsLabelTable(const QString& dataDir, const QString& table);

struct TMarkSelection {
    QList<int> Pages;             // the pages chosen (1-based), ascending
    qint64 Labels = 0;            // labels on them
    QList<marking::TQsoIdentity> Qsos;     // their QSOs, each once
};

// The QSOs on the labels of the chosen `pages` (1-based; others ignored).
TMarkSelection SelectPages(const TPrintedLabels& printed, const QList<int>& pages);

// The pages as runs: "1–3, 5" (an en dash between the ends of a run).
QString PageRanges(const QList<int>& pages);

// "Mark the N QSOs on the M labels printed (pages 1–k) as QSL sent?"
QString MarkQuestion(const TMarkSelection& selection);

// What a marking did, in one line for the user.
QString MarkSummary(const marking::TMarkOutcome& outcome);

}  // namespace qslround
