/*
 * Models a report group: the field whose value marks a break, and up to one header and one footer
 * band held as children. BreakValue reads that field from the group's own pipeline or, failing
 * that, from the report's. AddGroup builds a complete group before it joins the report.
 */
#include "report/model/group.h"

#include "assign.h"

#include "report/model/report.h"

using model::detail::assign;

TppGroup::TppGroup(QObject* owner) : TppComponent(owner) {}

// Each setter generated here raises PropertyChanged only when assign reports a change.
#define KORVEL_SETTER(Setter, Type, Member) \
    void TppGroup::Setter(Type v)           \
    {                                       \
        if (assign(Member, v))              \
            PropertyChanged();              \
    }

KORVEL_SETTER(setBreakName, const QString&, m_breakName)
KORVEL_SETTER(setKeepTogether, bool, m_keepTogether)
KORVEL_SETTER(setNewColumn, bool, m_newColumn)
KORVEL_SETTER(setNewPage, bool, m_newPage)
KORVEL_SETTER(setReprintOnSubsequentPage, bool, m_reprint)

#undef KORVEL_SETTER

void TppGroup::setDataPipeline(TppDataPipeline* p)
{
    if (m_pipeline == p)
        return;
    m_pipeline = p;
    PropertyChanged();
}

bool TppGroup::CanHold(const TppComponent* child) const
{
    // A second band of the same kind is refused, so HeaderBand and FooterBand can simply take the
    // first they find.
    if (qobject_cast<const TppGroupHeaderBand*>(child))
        return HeaderBand() == nullptr;
    if (qobject_cast<const TppGroupFooterBand*>(child))
        return FooterBand() == nullptr;
    return false;
}

TppGroupHeaderBand* TppGroup::HeaderBand() const
{
    const auto bands = ChildrenOfType<TppGroupHeaderBand>();
    return bands.isEmpty() ? nullptr : bands.first();
}

TppGroupFooterBand* TppGroup::FooterBand() const
{
    const auto bands = ChildrenOfType<TppGroupFooterBand>();
    return bands.isEmpty() ? nullptr : bands.first();
}

TppGroupHeaderBand* TppGroup::EnsureHeaderBand()
{
    if (TppGroupHeaderBand* band = HeaderBand())
        return band;
    auto* band = new TppGroupHeaderBand;
    // Inserted at the front, so the header comes before a footer that already exists.
    InsertChild(0, band);
    return band;
}

TppGroupFooterBand* TppGroup::EnsureFooterBand()
{
    if (TppGroupFooterBand* band = FooterBand())
        return band;
    auto* band = new TppGroupFooterBand;
    AddChild(band);
    return band;
}

TppDataPipeline* TppGroup::BreakPipeline() const
{
    // The group's own pipeline wins. Without one, a group that stands in no report has no pipeline
    // at all, and BreakValue is then empty.
    if (m_pipeline)
        return m_pipeline;
    const TppReport* report = Report();
    return report != nullptr ? report->DataPipeline() : nullptr;
}

QString TppGroup::BreakValue() const
{
    TppDataPipeline* pipeline = BreakPipeline();
    if (pipeline == nullptr || m_breakName.isEmpty())
        return {};
    return pipeline->GetFieldAsString(m_breakName);
}

QList<TppGroup*> GroupsOf(const TppReport& report) { return report.ChildrenOfType<TppGroup>(); }

TppGroup* AddGroup(TppReport& report, const QString& breakName)
{
    auto* group = new TppGroup;
    group->setBreakName(breakName);
    // Name and bands are in place before AddChild, so whatever reacts to the new group finds it
    // complete.
    group->EnsureHeaderBand();
    group->EnsureFooterBand();
    report.AddChild(group);
    return group;
}
