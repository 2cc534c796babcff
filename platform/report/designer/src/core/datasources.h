// The data pipelines a report's components can be bound to: those in the
// report's tree (its data views), the report's own, and those components
// already refer to. Hidden pipelines are not offered.
#pragma once

#include <QList>
#include <QStringList>

class TppDataPipeline;
class TppReport;

QList<TppDataPipeline*> AvailablePipelines(const TppReport& report);
// The name shown for a pipeline: its UserName, else its Name.
QString PipelineCaption(const TppDataPipeline* pipeline);
QStringList PipelineFieldNames(const TppDataPipeline* pipeline);
