/*
 * Selection changes, undo bookkeeping and property edits for one report meet here. Edits become
 * commands on m_stack, and QUndoStack::push runs a command's redo at once, so pushing is what
 * applies the edit. The selection lives outside the undo stack as guarded pointers, and listeners
 * hear of its changes through SelectionChanged. Signals from the report keep both in step when the
 * layout is replaced or a child is removed.
 */
#include "core/document.h"

#include "core/bands.h"
#include "core/commands.h"
#include "core/snapshot.h"

#include "report/model/band.h"
#include "report/model/report.h"

namespace designer {

TppDesignDocument::TppDesignDocument(TppReport& report, QObject* parent) : QObject(parent), m_report(report)
{
    connect(&m_stack, &QUndoStack::cleanChanged, this, [this](bool clean) { emit ModifiedChanged(!clean); });
    // A replaced layout leaves nothing the old steps could act on.
    connect(&m_report, &TppReport::LayoutReplaced, this, [this] {
        // Clearing the stack leaves it clean, so a document with unsaved edits also reports
        // ModifiedChanged(false) from here.
        m_stack.clear();
        m_selection.clear();
        emit SelectionChanged();
    });
    connect(&m_report, &TppReport::ChildRemoved, this, [this](TppComponent*, TppComponent* child, int) {
        // A selected component is affected when it is itself removed or when its parent, such as
        // its band, is.
        for (const auto& s : std::as_const(m_selection))
            if (s == child || (s && s->ParentComponent() == child)) {
                // The return must follow the removal directly, since removing an entry invalidates
                // the loop's iterators.
                m_selection.removeAll(s);
                emit SelectionChanged();
                return;
            }
    });
}

QList<TppCustomComponent*> TppDesignDocument::Selection() const
{
    QList<TppCustomComponent*> out;
    // An entry may be null once its component is destroyed, or may point to one that is alive but
    // out of the report, for instance after an undone insert. Both are left out, in unchanged
    // order.
    for (const auto& s : m_selection)
        if (s && s->Report() == &m_report)
            out.append(s);
    return out;
}

bool TppDesignDocument::IsSelected(const TppCustomComponent* component) const
{
    for (const auto& s : m_selection)
        if (s == component)
            return true;
    return false;
}

// Drops nulls and duplicates but keeps the order given. Order counts in the comparison, so going
// from A, B to B, A is a change and is signalled, while selecting the same list again is silent.
void TppDesignDocument::Select(const QList<TppCustomComponent*>& components)
{
    QList<QPointer<TppCustomComponent>> next;
    for (TppCustomComponent* c : components)
        if (c && !next.contains(c))
            next.append(c);
    if (next == m_selection)
        return;
    m_selection = next;
    emit SelectionChanged();
}

void TppDesignDocument::Toggle(TppCustomComponent* component)
{
    if (!component)
        return;
    if (m_selection.contains(component))
        m_selection.removeAll(component);
    else
        m_selection.append(component);
    emit SelectionChanged();
}

void TppDesignDocument::SelectAll()
{
    QList<TppCustomComponent*> all;
    for (TppBand* band : Bands())
        all.append(band->Objects());
    Select(all);
}

QList<TppBand*> TppDesignDocument::Bands() const
{
    return designer::DesignBands(m_report);
}

void TppDesignDocument::Transaction(const QString& label, const QList<TppComponent*>& objects,
                                    const std::function<void()>& change)
{
    // The command must exist before change() runs, because it is given the objects in their old
    // state and Capture() then looks at the new one. If Capture() returns false, the unique_ptr
    // deletes the command; otherwise the stack takes ownership.
    auto command = std::make_unique<TppSnapshotCommand>(label, objects);
    change();
    if (command->Capture())
        m_stack.push(command.release());
}

void TppDesignDocument::SetProperty(const QList<TppComponent*>& objects, const QByteArray& path, const QVariant& value)
{
    if (objects.isEmpty())
        return;
    m_stack.push(new TppSetPropertyCommand(objects, path, value));
}

void TppDesignDocument::SetProperty(const QList<TppComponent*>& objects, const QByteArray& path,
                                    const QList<QVariant>& values)
{
    // Values pair with objects by index, so three objects with two values write nothing at all
    // rather than a part.
    if (objects.isEmpty() || values.size() != objects.size())
        return;
    m_stack.push(new TppSetPropertyCommand(objects, path, values));
}

}  // namespace designer
