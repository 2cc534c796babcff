// What a report must hold before it prints.
#pragma once

class TppReport;

namespace generator {

namespace detail {

// EReportError naming the pipeline when an element, a group or the report
// itself names a data pipeline that was not found when its template loaded.
void checkPipelines(const TppReport& report);

}  // namespace detail

}  // namespace generator
