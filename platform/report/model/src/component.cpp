/*
 * Keeps the tree of components that makes up a report: adding, removing, reordering and finding
 * children, and reporting changes. Each link is held twice, in the parent's ordered child list and
 * as the QObject parent that owns the child, and the two are changed together. Changes climb to
 * the nearest report above, which emits the signals and resets its output; outside a report they
 * go unannounced.
 */
#include "report/model/component.h"

#include "report/model/errors.h"
#include "report/model/report.h"

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct ModelComponentText {
    Q_DECLARE_TR_FUNCTIONS(ModelComponentText)
};
}  // namespace

TppComponent::TppComponent(QObject* owner) : QObject(owner) {}

TppComponent::~TppComponent()
{
    // Taken straight from the list: a destroyed component sends no ChildRemoved and does not mark
    // its parent as changed.
    if (m_parentComponent)
        m_parentComponent->m_children.removeOne(this);
    // Children are QObject children as well and go with this object; drop
    // them from the list first so that their destructors find nothing to do.
    for (TppComponent* child : std::as_const(m_children))
        child->m_parentComponent = nullptr;
    m_children.clear();
}

void TppComponent::setTag(int tag)
{
    if (m_tag == tag)
        return;
    m_tag = tag;
    PropertyChanged();
}

void TppComponent::setUserName(const QString& name)
{
    if (m_userName == name)
        return;
    m_userName = name;
    PropertyChanged();
}

// Holds nothing by default; a class that takes children overrides this, and InsertChild asks it
// each time.
bool TppComponent::CanHold(const TppComponent*) const
{
    return false;
}

void TppComponent::AddChild(TppComponent* child)
{
    InsertChild(int(m_children.size()), child);
}

void TppComponent::InsertChild(int index, TppComponent* child)
{
    if (!child || child == this)
        //: %1 is the name of a component asked to take a child.
        throw EReportError(ModelComponentText::tr("%1: cannot hold itself or nothing").arg(Name()));
    if (!CanHold(child))
        //: %1 and %2 are class names of components.
        throw EReportError(ModelComponentText::tr("A %1 cannot hold a %2")
                               .arg(QString::fromLatin1(metaObject()->className()),
                                    QString::fromLatin1(child->metaObject()->className())));
    // The child leaves its old parent only after both checks have passed, so a refusal changes
    // nothing.
    if (child->m_parentComponent)
        child->m_parentComponent->RemoveChild(child);
    // Limited after the removal, which may have shortened this very list: moving the first of
    // three children to index 3 puts it at 2, the end.
    index = qBound(0, index, int(m_children.size()));
    m_children.insert(index, child);
    child->m_parentComponent = this;
    child->setParent(this);
    // The links are complete by now, so the hook and the signal's listeners can reach the report
    // from the child.
    ChildAdded(child);
    if (TppReport* report = Report())
        emit report->ChildInserted(this, child, index);
    PropertyChanged();
}

void TppComponent::RemoveChild(TppComponent* child)
{
    if (!child || child->m_parentComponent != this)
        return;
    // Told while the child still reaches its report.
    if (TppReport* report = Report())
        emit report->ChildRemoved(this, child, int(m_children.indexOf(child)));
    m_children.removeOne(child);
    child->m_parentComponent = nullptr;
    // The child has no owner from here on; the caller has to delete it or insert it elsewhere.
    child->setParent(nullptr);
    ChildDetached(child);
    PropertyChanged();
}

void TppComponent::MoveChild(TppComponent* child, int index)
{
    const int from = int(m_children.indexOf(child));
    if (from < 0)
        return;
    // The index is the child's final place: moving A in A, B, C to 2 gives B, C, A.
    index = qBound(0, index, int(m_children.size()) - 1);
    if (index == from)
        return;
    m_children.move(from, index);
    if (TppReport* report = Report())
        emit report->ChildMoved(this, child, from, index);
    PropertyChanged();
}

// The search starts at the parent, so a report finds not itself but the report that contains it,
// or null.
TppReport* TppComponent::Report() const
{
    for (TppComponent* p = m_parentComponent; p; p = p->m_parentComponent)
        if (auto* report = qobject_cast<TppReport*>(p))
            return report;
    return nullptr;
}

// Looks at this component first and then depth first through the children, ignoring case; the
// first match wins.
TppComponent* TppComponent::FindComponent(const QString& name) const
{
    if (name.compare(Name(), Qt::CaseInsensitive) == 0)
        return const_cast<TppComponent*>(this);
    for (TppComponent* child : m_children)
        if (TppComponent* found = child->FindComponent(name))
            return found;
    return nullptr;
}

void TppComponent::PropertyChanged()
{
    TppReport* report = Report();
    if (!report)
        return;
    // Changes made while pages are generated are not announced to listeners, but the output is
    // reset in either case.
    if (!report->Generating())
        emit report->ComponentChanged(this);
    report->ResetOutput();
}
