/*
 * Walks the report's component tree, parents before children, and throws at the first component
 * whose data pipeline name stayed unresolved.
 */
#include "checks.h"

#include "report/model/errors.h"
#include "report/model/limits.h"
#include "report/model/report.h"

#include <QCoreApplication>

namespace generator {

namespace {

void check(const TppComponent& component)
{
    const QString missing = UnresolvedReference(component, "DataPipeline");
    // A name that was not found at load is no obstacle once the property points at an object, so a
    // pipeline assigned later lets the report print.
    if (!missing.isEmpty() && component.property("DataPipeline").value<QObject*>() == nullptr) {
        const QString owner = component.Name().isEmpty() ? QString::fromLatin1(component.metaObject()->className())
                                                         : component.Name();
        throw EReportError(QCoreApplication::translate("ReportChecks", "The report cannot print: %1 uses the data "
                                                                       "pipeline '%2', which does not exist")
                               .arg(owner, missing));
    }
    for (const TppComponent* child : component.Children())
        check(*child);
}

}  // namespace

void generator::detail::checkPipelines(const TppReport& report) { check(report); }

}  // namespace generator
