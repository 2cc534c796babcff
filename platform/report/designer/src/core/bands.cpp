/*
 * Works out where bands belong, both among a report's children and on the design surface, from one
 * fixed ranking of the band classes. Ranks are found by comparing meta-object addresses, so a
 * class outside the list, even one derived from a listed class, ranks as -1. Group bands are
 * therefore placed through their groups instead.
 */
#include "core/bands.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace designer {

namespace {
const QList<const QMetaObject*>& storedOrder()
{
    static const QList<const QMetaObject*> order = {
        &TppTitleBand::staticMetaObject,        &TppHeaderBand::staticMetaObject,
        &TppColumnHeaderBand::staticMetaObject, &TppDetailBand::staticMetaObject,
        &TppColumnFooterBand::staticMetaObject, &TppFooterBand::staticMetaObject,
        &TppSummaryBand::staticMetaObject,
    };
    return order;
}
}  // namespace

int BandInsertIndex(const TppReport& report, const QMetaObject& bandClass)
{
    const qsizetype rank = storedOrder().indexOf(&bandClass);
    int index = 0;
    const QList<TppComponent*>& children = report.Children();
    for (int i = 0; i < children.size(); ++i) {
        // Other children are passed over but still count in the index. With header, detail and
        // footer as children 0 to 2, a title band gets 0, a column header 1 and a summary 3; a
        // band of an equal rank goes after the existing one.
        if (!qobject_cast<TppBand*>(children[i]))
            continue;
        const qsizetype other = storedOrder().indexOf(children[i]->metaObject());
        if (other >= 0 && other <= rank)
            index = i + 1;
    }
    return index;
}

QList<TppBand*> DesignBands(const TppReport& report)
{
    const QList<TppBand*> bands = report.Bands();
    const QList<TppGroup*> groups = GroupsOf(report);
    const qsizetype detailRank = storedOrder().indexOf(&TppDetailBand::staticMetaObject);
    QList<TppBand*> out;
    for (TppBand* b : bands)
        if (storedOrder().indexOf(b->metaObject()) < detailRank)
            out.append(b);
    for (TppGroup* g : groups)
        if (TppBand* h = g->HeaderBand())
            out.append(h);
    for (TppBand* b : bands)
        if (storedOrder().indexOf(b->metaObject()) == detailRank)
            out.append(b);
    // Walking the groups backwards mirrors the headers: with A around B, the order is A header, B
    // header, detail, B footer, A footer.
    for (auto it = groups.crbegin(); it != groups.crend(); ++it)
        if (TppBand* f = (*it)->FooterBand())
            out.append(f);
    for (TppBand* b : bands)
        if (storedOrder().indexOf(b->metaObject()) > detailRank || storedOrder().indexOf(b->metaObject()) < 0)
            out.append(b);
    return out;
}

bool EnsureDesignBands(TppReport& report)
{
    // A single band of whatever class is enough to leave the layout untouched.
    if (!report.Bands().isEmpty())
        return false;
    report.EnsureBand<TppHeaderBand>()->setmmHeight(kNewBandHeight);
    report.EnsureBand<TppDetailBand>()->setmmHeight(kNewBandHeight);
    report.EnsureBand<TppFooterBand>()->setmmHeight(kNewBandHeight);
    return true;
}

}  // namespace designer
