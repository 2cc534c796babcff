/*
 * Works out the order in which bands are stacked on the surface, and gives a report without bands
 * its first three. The order is built as a new list by passes around the detail band's rank, so
 * the report's own list stays as it is.
 */
#include "core/bands.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace designer {

QList<TppBand*> DesignBands(const TppReport& report)
{
    const QList<TppBand*> bands = report.Bands();
    const QList<TppGroup*> groups = GroupsOf(report);
    const int detailRank = TppReport::BandRank(TppDetailBand::staticMetaObject);
    QList<TppBand*> out;
    // A negative rank is left to the last loop, which puts such bands at the end.
    for (TppBand* b : bands)
        if (const int rank = TppReport::BandRank(*b->metaObject()); rank >= 0 && rank < detailRank)
            out.append(b);
    for (TppGroup* g : groups)
        if (TppBand* h = g->HeaderBand())
            out.append(h);
    for (TppBand* b : bands)
        if (TppReport::BandRank(*b->metaObject()) == detailRank)
            out.append(b);
    // Headers A, B are answered by footers B, A, so an outer group encloses the inner ones.
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        if (TppBand* f = (*it)->FooterBand())
            out.append(f);
    for (TppBand* b : bands)
        if (TppReport::BandRank(*b->metaObject()) > detailRank || TppReport::BandRank(*b->metaObject()) < 0)
            out.append(b);
    return out;
}

bool EnsureDesignBands(TppReport& report)
{
    if (!report.Bands().isEmpty())
        return false;
    report.EnsureBand<TppHeaderBand>()->setmmHeight(kNewBandHeight);
    report.EnsureBand<TppDetailBand>()->setmmHeight(kNewBandHeight);
    report.EnsureBand<TppFooterBand>()->setmmHeight(kNewBandHeight);
    return true;
}

}  // namespace designer
