#include "totals.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace {

using report::detail::PlacedCalc;
using report::detail::resetsWith;

// `headerOf` is the group whose header band holds the calc, if any.
PlacedCalc place(TppDBCalc* calc, const TppBand& band, const TppGroup* headerOf)
{
    PlacedCalc placed{calc};
    const bool title = qobject_cast<const TppTitleBand*>(&band) != nullptr;
    const bool pageHeader = qobject_cast<const TppHeaderBand*>(&band) != nullptr;
    if (title && resetsWith(*calc, TppDBCalc::rtReport)) {
        placed.shows = PlacedCalc::ReportTotal;
    } else if ((title || pageHeader) && resetsWith(*calc, TppDBCalc::rtPage)) {
        placed.shows = PlacedCalc::PageTotal;
    } else if (headerOf != nullptr && resetsWith(*calc, TppDBCalc::rtGroup, headerOf)) {
        placed.shows = PlacedCalc::GroupTotal;
        placed.group = headerOf;
    }
    return placed;
}

void collect(const QList<TppCustomComponent*>& elements, const TppBand& band, const TppGroup* headerOf,
             QList<PlacedCalc>& out)
{
    for (TppCustomComponent* element : elements) {
        if (auto* calc = qobject_cast<TppDBCalc*>(element))
            out.append(place(calc, band, headerOf));
        collect(element->ContainedComponents(), band, headerOf, out);
    }
}

void collect(const TppBand* band, const TppGroup* headerOf, QList<PlacedCalc>& out)
{
    if (band != nullptr)
        collect(band->Objects(), *band, headerOf, out);
}

}  // namespace

bool report::detail::resetsWith(const TppDBCalc& calc, TppDBCalc::TppResetType type, const TppGroup* group)
{
    const bool perGroup = calc.ResetType() == TppDBCalc::rtGroup && calc.ResetGroup() != nullptr;
    if (type == TppDBCalc::rtGroup)
        return perGroup && calc.ResetGroup() == group;
    return !perGroup && calc.ResetType() == type;
}

QList<PlacedCalc> report::detail::placedCalcs(const TppReport& report)
{
    QList<PlacedCalc> out;
    for (const TppBand* band : report.Bands())
        collect(band, nullptr, out);
    for (const TppGroup* group : GroupsOf(report)) {
        collect(group->HeaderBand(), group, out);
        collect(group->FooterBand(), nullptr, out);
    }
    return out;
}
