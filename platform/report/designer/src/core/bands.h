// Bands as the designer adds them: in the stored order, with a height a
// user can place components in.
#pragma once

#include <QList>
#include <QMetaObject>

class TppBand;
class TppReport;

namespace designer {

// Half an inch.
inline constexpr int kNewBandHeight = 12700;

// The bands as the surface stacks them: those before the detail band, the
// groups' headers (outermost first), the detail band, the groups' footers
// (innermost first), then the rest.
QList<TppBand*> DesignBands(const TppReport& report);

// A layout without bands gets a page header, a detail and a page footer.
// True when it added them.
bool EnsureDesignBands(TppReport& report);

}  // namespace designer
