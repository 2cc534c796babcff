/*
 * Finds the data pipelines a report can offer, supplies their captions and field names for
 * display, and switches the report's own pipeline as an undoable step. One search covers the whole
 * component tree, the other the data module's views; both also consider the report's current
 * pipeline.
 */
#include "core/datasources.h"

#include "core/document.h"

#include "report/model/customcomponent.h"
#include "report/model/dataview.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <exception>
#include <functional>

#include <QCoreApplication>

namespace designer {

// The report's own pipeline comes first, then those met walking the tree from the top, either as
// components or as the pipeline an element uses. Hidden and repeated ones are dropped.
QList<TppDataPipeline*> AvailablePipelines(const TppReport& report)
{
    QList<TppDataPipeline*> out;
    auto offer = [&](TppDataPipeline* p) {
        if (p && p->Visible() && !out.contains(p))
            out.append(p);
    };
    offer(report.DataPipeline());
    std::function<void(const TppComponent*)> walk = [&](const TppComponent* c) {
        if (auto* p = qobject_cast<TppDataPipeline*>(const_cast<TppComponent*>(c)))
            offer(p);
        if (auto* e = qobject_cast<const TppCustomComponent*>(c))
            offer(e->DataPipeline());
        for (const TppComponent* child : c->Children())
            walk(child);
    };
    walk(&report);
    return out;
}

QString PipelineCaption(const TppDataPipeline* p)
{
    if (!p)
        return {};
    // The user's name for the pipeline wins; the component name stands in when that is empty.
    return p->UserName().isEmpty() ? p->Name() : p->UserName();
}

// An empty list can mean a null pipeline, a failed read or no fields; callers cannot tell which.
QStringList PipelineFieldNames(const TppDataPipeline* p)
{
    if (!p)
        return {};
    try {
        return p->FieldNames();
    } catch (const std::exception&) {
        // A pipeline whose data cannot be opened offers no fields.
        return {};
    }
}

QList<TppDataPipeline*> ReportPipelines(const TppReport& report)
{
    QList<TppDataPipeline*> out;
    if (const TdaDataModule* module = report.DataModule())
        for (const TdaDataView* view : module->DataViews())
            for (TppDataPipeline* p : view->DataPipelines())
                if (p->Visible())
                    out.append(p);
    // The current pipeline is added even when hidden, so a list built from this can still show the
    // present choice.
    if (TppDataPipeline* current = report.DataPipeline(); current && !out.contains(current))
        out.append(current);
    return out;
}

void ChooseReportPipeline(TppDesignDocument& document, TppDataPipeline* pipeline)
{
    TppReport& report = document.Report();
    // Choosing the same pipeline again leaves no undo step.
    if (report.DataPipeline() == pipeline)
        return;
    // A snapshot step, not a property write: those merge with the one before.
    document.Transaction(QCoreApplication::translate("DesignerCommands", "Data Pipeline"), {&report},
                         [&] { report.setDataPipeline(pipeline); });
}

}  // namespace designer
