/*
 * Carries out the designer's edits on the component tree as Qt undo steps. Pushing a command on a
 * QUndoStack calls its redo, so the constructors just record state and redo makes the change; the
 * snapshot command differs, as its change is made before the push. Insert and remove hand
 * ownership back and forth between tree and command, while the others leave the objects in the
 * tree and write values back.
 */
#include "core/commands.h"

#include "core/autosize.h"

#include "report/model/band.h"
#include "report/model/customcomponent.h"

#include <QCoreApplication>

namespace designer {

TppInsertCommand::TppInsertCommand(const QString& label, std::vector<Item> items)
    : QUndoCommand(label), m_items(std::move(items))
{
    // `owned` is emptied when the object enters the tree, so this second pointer is what undo
    // finds it by.
    for (Item& item : m_items)
        item.object = item.owned.get();
}

// Items that are out of the tree at this point are still owned here and are deleted with the
// command.
TppInsertCommand::~TppInsertCommand() = default;

void TppInsertCommand::redo()
{
    for (Item& item : m_items) {
        // An empty `owned` means the object is in the tree already; a null parent has been deleted
        // meanwhile.
        if (!item.parent || !item.owned)
            continue;
        TppComponent* object = item.owned.release();
        // The end is looked up at the time of insertion, so several items with index -1 in one
        // parent stack in list order.
        const int index = item.index < 0 ? int(item.parent->Children().size()) : item.index;
        item.parent->InsertChild(index, object);
    }
}

void TppInsertCommand::undo()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->object || !it->parent || it->owned)
            continue;
        // Detached first, then owned, so that tree and command do not both own the object.
        it->parent->RemoveChild(it->object);
        it->owned.reset(it->object.data());
    }
}

QList<TppComponent*> TppInsertCommand::Objects() const
{
    QList<TppComponent*> out;
    for (const Item& item : m_items)
        if (item.object)
            out.append(item.object);
    return out;
}

// Records places without removing anything yet. Null objects and those without a parent, such as a
// root, are passed over.
TppRemoveCommand::TppRemoveCommand(const QString& label, const QList<TppComponent*>& objects) : QUndoCommand(label)
{
    for (TppComponent* object : objects) {
        if (!object || !object->ParentComponent())
            continue;
        Item item;
        item.parent = object->ParentComponent();
        item.index = int(item.parent->Children().indexOf(object));
        item.object = object;
        m_items.push_back(std::move(item));
    }
    // Back in ascending order on undo, so each index is right when used.
    std::sort(m_items.begin(), m_items.end(), [](const Item& a, const Item& b) {
        // Take B and D, indexes 1 and 3, out of A B C D E: undo puts B at 1 and then D at 3, which
        // restores the order. D first would land behind E. Comparing parents just groups their
        // children together.
        return a.parent == b.parent ? a.index < b.index : a.parent.data() < b.parent.data();
    });
}

TppRemoveCommand::~TppRemoveCommand() = default;

void TppRemoveCommand::redo()
{
    for (auto it = m_items.rbegin(); it != m_items.rend(); ++it) {
        if (!it->object || !it->parent || it->owned)
            continue;
        it->parent->RemoveChild(it->object);
        it->owned.reset(it->object.data());
    }
}

void TppRemoveCommand::undo()
{
    for (Item& item : m_items) {
        if (!item.parent || !item.owned)
            continue;
        item.parent->InsertChild(item.index, item.owned.release());
    }
}

// Read the size back with width() and height(); QRect's right() is left + width - 1.
QRect BoundsOf(const TppCustomComponent* c)
{
    return QRect(c->mmLeft(), c->mmTop(), c->mmWidth(), c->mmHeight());
}

TppSetBoundsCommand::TppSetBoundsCommand(const QString& label, QList<Change> changes)
    : QUndoCommand(label), m_changes(std::move(changes))
{
}

// Must be called before the component is moved, since its present parent, index and box become the
// undo state.
TppSetBoundsCommand::Change TppSetBoundsCommand::ChangeFor(TppCustomComponent* component, const QRect& to,
                                                            TppComponent* toParent)
{
    Change c;
    c.component = component;
    c.fromParent = component->ParentComponent();
    c.fromIndex = c.fromParent ? int(c.fromParent->Children().indexOf(component)) : 0;
    c.from = BoundsOf(component);
    c.toParent = toParent ? toParent : component->ParentComponent();
    c.to = to;
    return c;
}

void TppSetBoundsCommand::redo()
{
    for (const Change& c : std::as_const(m_changes)) {
        if (!c.component)
            continue;
        if (c.toParent && c.component->ParentComponent() != c.toParent)
            c.toParent->AddChild(c.component);
        // Set after the change of parent, because the box is relative to the new one.
        c.component->SetBounds(c.to.left(), c.to.top(), c.to.width(), c.to.height());
    }
}

void TppSetBoundsCommand::undo()
{
    for (auto it = m_changes.crbegin(); it != m_changes.crend(); ++it) {
        if (!it->component)
            continue;
        if (it->fromParent && it->component->ParentComponent() != it->fromParent)
            it->fromParent->InsertChild(it->fromIndex, it->component);
        it->component->SetBounds(it->from.left(), it->from.top(), it->from.width(), it->from.height());
    }
}

// The order of use is: construct, make the change, call Capture, then push if it returned true.
TppSnapshotCommand::TppSnapshotCommand(const QString& label, const QList<TppComponent*>& objects)
    : QUndoCommand(label), m_targets(objects), m_before(TakeSnapshots(objects))
{
}

bool TppSnapshotCommand::Capture()
{
    m_after = TakeSnapshots(m_targets);
    return !(m_after == m_before);
}

void TppSnapshotCommand::redo()
{
    // The push calls redo once; restoring is left to later calls, after an undo.
    if (m_first) {  // the change has been made already
        m_first = false;
        return;
    }
    RestoreSnapshots(m_after);
}

void TppSnapshotCommand::undo()
{
    RestoreSnapshots(m_before);
}

TppSetPropertyCommand::TppSetPropertyCommand(const QList<TppComponent*>& objects, const QByteArray& path,
                                             const QVariant& value)
    : TppSetPropertyCommand(objects, path, QList<QVariant>(objects.size(), value))
{
}

// Old values and boxes are read before the first write. The lists run parallel to the objects, so
// one index serves them all. A box is kept just where the write will refit it, which also
// guarantees a label behind the cast.
TppSetPropertyCommand::TppSetPropertyCommand(const QList<TppComponent*>& objects, const QByteArray& path,
                                             const QList<QVariant>& values)
    : m_path(path), m_new(values)
{
    Q_ASSERT(values.size() == objects.size());
    setText(QCoreApplication::translate("TppSetPropertyCommand", "Change %1").arg(QString::fromLatin1(path)));
    for (TppComponent* o : objects) {
        m_objects.append(o);
        m_old.append(ReadPropertyPath(o, path));
        m_oldBounds.append(designer::FitsBoxToText(o, path)
                               ? std::optional(BoundsOf(static_cast<TppCustomComponent*>(o)))
                               : std::nullopt);
    }
}

void TppSetPropertyCommand::redo()
{
    bool changed = false;
    for (int i = 0; i < m_objects.size(); ++i) {
        if (!m_objects[i])
            continue;
        // The write comes before the fit, which measures the new caption or font.
        WritePropertyPath(m_objects[i], m_path, m_new[i]);
        if (m_oldBounds[i])
            designer::FitBoxToText(*m_objects[i]);
        // Compares what the object now holds, not what was asked for; one changed object is enough
        // to keep the step.
        changed = changed || ReadPropertyPath(m_objects[i], m_path) != m_old[i];
    }
    // A write the object refused (while generating, say) leaves no step.
    setObsolete(!changed);
}

void TppSetPropertyCommand::undo()
{
    for (int i = int(m_objects.size()) - 1; i >= 0; --i) {
        if (!m_objects[i])
            continue;
        // The stored box is put back after the value instead of being fitted again, as it may have
        // had another size before the edit.
        WritePropertyPath(m_objects[i], m_path, m_old[i]);
        if (const std::optional<QRect>& box = m_oldBounds[i])
            static_cast<TppCustomComponent*>(m_objects[i].data())->SetBounds(box->left(), box->top(), box->width(),
                                                                              box->height());
    }
}

// Equal ids make the cast valid. After A to B and B to C, this step keeps A and its old boxes and
// takes C as the new value, so one undo returns to A. The same objects in another order do not
// merge.
bool TppSetPropertyCommand::mergeWith(const QUndoCommand* other)
{
    const auto* o = static_cast<const TppSetPropertyCommand*>(other);
    if (o->m_path != m_path || o->m_objects != m_objects)
        return false;
    m_new = o->m_new;
    return true;
}

}  // namespace designer
