// The data view the label layouts print from: every field of the label
// record, as the label table declares them, over "QSLLabels.DB" joined row
// for row with its companion "QSLLabelInfo.DB", which holds the callsign and
// the route whole (the label table cuts them to 12 characters).
#pragma once

#include <QString>
#include <QStringList>

class TppReport;
class TppDataPipeline;

namespace reporting {

// The column of the views that holds the label's place in QSLLabels.DB (its
// rowid), by which a print tells which label records it printed.
inline const QString kLabelPlaceField = QStringLiteral("LabelRec");

// The select list of the label fields in the label table's order, and
// LabelRec. Call and Viacall are the companion's whole callsign and
// "Via: " + its whole route where the companion's row is the label's (its
// call cut to 12 is the label's Call, its first QSO's date and time the
// label's first ones, and for the route its Via line cut is the label's),
// else the label's own: a label table written by another program, or a
// companion of another build, prints as the label table holds it.
QString LabelColumnsSql();

// The join of the companion to the label table, row n with label n
// (`kind`: "LEFT JOIN", or "JOIN" for a view that needs the companion).
QString LabelInfoJoinSql(const QString& kind);

// Adds the view "Query_QSLLabels" (pipeline "QSLLabels") to the report's data
// module, on the program's alias, ordered by `orderBy`; answers its pipeline.
TppDataPipeline* AddLabelDataView(TppReport& report, const QStringList& orderBy);

}  // namespace reporting
