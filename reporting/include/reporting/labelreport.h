// QSL label reports: a page set up from a label stock for one label per
// detail band, and the ready layout that prints the label table's records
// (the callsign, the route, up to four contacts and the country) on it.
#pragma once

#include "report/labelstock/labelstock.h"

#include <QList>
#include <QString>

class TppReport;
class TppRepository;

namespace reporting {

// The repository folder the ready label reports are stored in.
inline const QString kQslLabelsFolder = QStringLiteral("QSL Labels");

struct ReadyLabelReport {
    QString Name;   // "QSL Labels 3x10"
    QString Brand;  // the stock it is laid out for
    QString Part;
};
// "QSL Labels 3x10" (US Letter, 30 labels of 2 5/8 x 1 inch) and
// "QSL Labels 3x7" (A4, 21 labels of 63.5 x 38.1 mm).
QList<ReadyLabelReport> ReadyLabelReports();
// The stock of a ready report from the built-in list (always known).
TppLabelStock StockOf(const ReadyLabelReport& ready);

// Paper, margins, columns, column positions and width, and a detail band as
// high as the label pitch: one label per detail band, filled down each
// column, then across.
void SetUpLabelPage(TppReport& report, const TppLabelStock& stock);

// Replaces the layout by the QSL label layout for the stock, over a data
// view of "QSLLabels.DB" on the alias korvel, ordered by Call.
void BuildQslLabelLayout(TppReport& report, const TppLabelStock& stock);

// Stores the ready label reports in the folder "QSL Labels" (made when
// missing), in the form the item table's Template field takes. A report
// of that name already there is left alone; answers the names stored.
QStringList StoreReadyLabelReports(TppRepository& repository);

}  // namespace reporting
