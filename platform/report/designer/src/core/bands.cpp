#include "core/bands.h"

#include "report/model/band.h"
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
        if (!qobject_cast<TppBand*>(children[i]))
            continue;
        const qsizetype other = storedOrder().indexOf(children[i]->metaObject());
        if (other >= 0 && other <= rank)
            index = i + 1;
    }
    return index;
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
