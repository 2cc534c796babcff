// The data view the label layouts print from: every field of the label
// record, as the label table declares them, over "QSLLabels.DB".
#pragma once

#include <QStringList>

class TppReport;
class TppDataPipeline;

namespace reporting {

// Adds the view "Query_QSLLabels" (pipeline "QSLLabels") to the report's data
// module, on the program's alias, ordered by `orderBy`; answers its pipeline.
TppDataPipeline* AddLabelDataView(TppReport& report, const QStringList& orderBy);

}  // namespace reporting
