/*
 * Finds the report's DB calcs and decides which figure each shows from its band and its reset
 * setting. placedCalcs() visits the report's bands, then each group's header and footer; collect()
 * descends into nested components and place() makes the choice. RecordStream uses the same
 * resetsWith() to decide when a calc restarts.
 */
#include "totals.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace generator {

namespace {

using generator::detail::PlacedCalc;
using generator::detail::resetsWith;

// `headerOf` is the group whose header band holds the calc, if any.
struct Where {
    const TppBand& band;
    const TppGroup* headerOf;
    const TppDataPipeline* records;  // the report's pipeline
};

PlacedCalc place(TppDBCalc* calc, const Where& where)
{
    PlacedCalc placed{calc};
    // A calc with no pipeline of its own is treated as following the report's.
    if (calc->DataPipeline() != nullptr && calc->DataPipeline() != where.records)
        return placed;
    const TppBand& band = where.band;
    const TppGroup* headerOf = where.headerOf;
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

void collect(const QList<TppCustomComponent*>& elements, const Where& where, QList<PlacedCalc>& out)
{
    for (TppCustomComponent* element : elements) {
        if (auto* calc = qobject_cast<TppDBCalc*>(element))
            out.append(place(calc, where));
        // `where` is passed on unchanged, so a calc nested in a container counts as placed
        // directly in the band.
        collect(element->ContainedComponents(), where, out);
    }
}

void collect(const TppReport& report, const TppBand* band, const TppGroup* headerOf, QList<PlacedCalc>& out)
{
    if (band != nullptr)
        collect(band->Objects(), Where{*band, headerOf, report.DataPipeline()}, out);
}

}  // namespace

bool generator::detail::resetsWith(const TppDBCalc& calc, TppDBCalc::TppResetType type, const TppGroup* group)
{
    // A calc set to rtGroup without a ResetGroup matches no type: the group test needs perGroup,
    // and the last test compares unequal types.
    const bool perGroup = calc.ResetType() == TppDBCalc::rtGroup && calc.ResetGroup() != nullptr;
    if (type == TppDBCalc::rtGroup)
        return perGroup && calc.ResetGroup() == group;
    return !perGroup && calc.ResetType() == type;
}

QList<PlacedCalc> generator::detail::placedCalcs(const TppReport& report)
{
    QList<PlacedCalc> out;
    for (const TppBand* band : report.Bands())
        collect(report, band, nullptr, out);
    for (const TppGroup* group : GroupsOf(report)) {
        collect(report, group->HeaderBand(), group, out);
        // Passing no group keeps footer calcs on the running figure, which has covered the run by
        // the time the footer prints.
        collect(report, group->FooterBand(), nullptr, out);
    }
    return out;
}

}  // namespace generator
