// Bands as the designer adds them: in the stored order, with a height a
// user can place components in.
#pragma once

#include <QMetaObject>

class TppReport;

namespace designer {

// Half an inch.
inline constexpr int kNewBandHeight = 12700;

// Where a band of the class goes among the report's children.
int BandInsertIndex(const TppReport& report, const QMetaObject& bandClass);
// A layout without bands gets a page header, a detail and a page footer.
// True when it added them.
bool EnsureDesignBands(TppReport& report);

}  // namespace designer
