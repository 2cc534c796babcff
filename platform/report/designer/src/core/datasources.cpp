#include "core/datasources.h"

#include "report/model/customcomponent.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <exception>
#include <functional>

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
    return p->UserName().isEmpty() ? p->Name() : p->UserName();
}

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
