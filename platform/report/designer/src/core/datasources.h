// The data pipelines a report's components can be bound to: those in the
// report's tree (its data views), the report's own, and those components
// already refer to. Hidden pipelines are not offered.
#pragma once

#include <QList>
#include <QStringList>

class TppDataPipeline;
class TppReport;

namespace designer {

class TppDesignDocument;

QList<TppDataPipeline*> AvailablePipelines(const TppReport& report);
// The name shown for a pipeline: its UserName, else its Name.
QString PipelineCaption(const TppDataPipeline* pipeline);
QStringList PipelineFieldNames(const TppDataPipeline* pipeline);

// What the report itself can be bound to: the visible pipelines of its data
// module's views, and the one it has now wherever that lives.
QList<TppDataPipeline*> ReportPipelines(const TppReport& report);
// Binds the report to `pipeline` (nullptr: none) as one undo step of its own;
// nothing when it is bound to it already.
void ChooseReportPipeline(TppDesignDocument& document, TppDataPipeline* pipeline);

}  // namespace designer
