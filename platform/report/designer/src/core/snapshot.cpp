/*
 * Captures an object's state as values and puts it back later, which is what undoing arbitrary
 * component code needs. Take walks the Qt properties, including those of nested objects, and
 * stores them under dotted paths along with the name, the parent and the order of the siblings.
 * Restore resolves the paths again and writes only what differs. The path functions below also
 * serve single properties, and the ordinal ones convert enum values to and from int.
 */
#include "core/snapshot.h"

#include "report/model/component.h"

#include <QMetaProperty>

#include <cstring>

namespace designer {

namespace {

// A read-only pointer to a QObject is treated as part of its owner, and its properties are
// collected. A writable one is a reference that can be reassigned, so the pointer itself is the
// value.
bool isNested(const QMetaProperty& p)
{
    return (p.metaType().flags() & QMetaType::PointerToQObject) && !p.isWritable();
}

void collect(const QObject* object, const QByteArray& prefix, QList<QPair<QByteArray, QVariant>>& out, int depth)
{
    // The depth limit also ends the walk when nested objects point back to each other.
    if (!object || depth > 4)
        return;
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        // The name is kept apart in m_name, so Qt's objectName is not recorded here.
        if (!prop.isStored() || qstrcmp(prop.name(), "objectName") == 0)
            continue;
        const QByteArray path = prefix + prop.name();
        if (isNested(prop)) {
            collect(prop.read(object).value<QObject*>(), path + '.', out, depth + 1);
            continue;
        }
        // Read-only values are left out because Restore could not write them back.
        if (prop.isWritable())
            out.append({path, prop.read(object)});
    }
}

// The object holding the last segment of `path`, and that segment.
QObject* holder(QObject* object, const QByteArray& path, QByteArray& last)
{
    const QList<QByteArray> parts = path.split('.');
    // Follows every segment but the last: for "Font.Size" it steps to Font and leaves "Size" in
    // `last`. A missing segment, or one that is not an object, turns the result into nullptr.
    for (int i = 0; object && i + 1 < parts.size(); ++i)
        object = object->property(parts[i].constData()).value<QObject*>();
    last = parts.last();
    return object;
}

}  // namespace

TppSnapshot TppSnapshot::Take(TppComponent* object)
{
    TppSnapshot s;
    s.m_object = object;
    // A null object gives an empty snapshot, for which Restore does nothing.
    if (!object)
        return s;
    s.m_name = object->Name();
    collect(object, QByteArray(), s.m_values, 0);
    s.m_parent = object->ParentComponent();
    if (s.m_parent)
        for (TppComponent* c : s.m_parent->Children())
            s.m_siblings.append(c);
    return s;
}

void TppSnapshot::Restore() const
{
    if (!m_object)
        return;
    if (m_object->Name() != m_name)
        m_object->setName(m_name);
    for (const auto& [path, value] : m_values)
        if (ReadPropertyPath(m_object, path) != value)
            WritePropertyPath(m_object, path, value);
    // The order is restored only while the object is still under the same parent; this does not
    // move it back from another one.
    if (m_parent && m_object->ParentComponent() == m_parent) {
        int index = 0;
        for (const QPointer<TppComponent>& sibling : m_siblings) {
            // Siblings that are gone take no index. If A, B, C was recorded, B has left and the
            // parent now holds C, A, then A moves to 0 and C is already right at 1. Children added
            // since end up behind them.
            if (sibling && sibling->ParentComponent() == m_parent) {
                if (m_parent->Children().indexOf(sibling) != index)
                    m_parent->MoveChild(sibling, index);
                ++index;
            }
        }
    }
}

// The sibling list is compared in order, so moving a child within its parent is enough to make two
// snapshots differ.
bool TppSnapshot::operator==(const TppSnapshot& other) const
{
    return m_object == other.m_object && m_name == other.m_name && m_values == other.m_values &&
           m_parent == other.m_parent && m_siblings == other.m_siblings;
}

TppSnapshots TakeSnapshots(const QList<TppComponent*>& objects)
{
    TppSnapshots out;
    for (TppComponent* o : objects)
        out.append(TppSnapshot::Take(o));
    return out;
}

void RestoreSnapshots(const TppSnapshots& snapshots)
{
    for (const TppSnapshot& s : snapshots)
        s.Restore();
}

QVariant ReadPropertyPath(const QObject* object, const QByteArray& path)
{
    QByteArray last;
    QObject* target = holder(const_cast<QObject*>(object), path, last);
    return target ? target->property(last.constData()) : QVariant();
}

bool WritePropertyPath(QObject* object, const QByteArray& path, const QVariant& value)
{
    QObject* target = nullptr;
    // Goes through the meta-property because QObject::setProperty would add a dynamic property for
    // an unknown name. The result is false when the path leads nowhere or the write is refused.
    const QMetaProperty prop = PropertyAtPath(object, path, &target);
    return prop.isValid() && prop.write(target, value);
}

QMetaProperty PropertyAtPath(const QObject* object, const QByteArray& path, QObject** holderOut)
{
    QByteArray last;
    QObject* target = holder(const_cast<QObject*>(object), path, last);
    // Set even when the lookup fails, so the caller gets nullptr and not a stale pointer.
    if (holderOut)
        *holderOut = target;
    if (!target)
        return {};
    const int index = target->metaObject()->indexOfProperty(last.constData());
    return index < 0 ? QMetaProperty() : target->metaObject()->property(index);
}

int ReadOrdinal(const QVariant& v)
{
    if (v.metaType().flags() & QMetaType::IsEnumeration) {
        // The bytes are copied according to the enum's storage size. One- and two-byte enums are
        // read as unsigned, so a stored byte of 255 gives 255 and not -1.
        switch (v.metaType().sizeOf()) {
        case 1: { quint8 x; std::memcpy(&x, v.constData(), 1); return x; }
        case 2: { quint16 x; std::memcpy(&x, v.constData(), 2); return x; }
        case 4: { qint32 x; std::memcpy(&x, v.constData(), 4); return x; }
        default: break;
        }
    }
    return v.toInt();
}

QVariant OrdinalVariant(const QMetaProperty& prop, int ordinal)
{
    const QMetaType type = prop.metaType();
    if (!(type.flags() & QMetaType::IsEnumeration))
        return QVariant(ordinal);
    // Starts from a default value of the property's own enum type, so the result can be written to
    // it directly. The ordinal must fit the storage size: 300 in a one-byte enum becomes 44.
    QVariant out(type);
    switch (type.sizeOf()) {
    case 1: { const quint8 x = quint8(ordinal); std::memcpy(out.data(), &x, 1); break; }
    case 2: { const quint16 x = quint16(ordinal); std::memcpy(out.data(), &x, 2); break; }
    case 4: { const qint32 x = ordinal; std::memcpy(out.data(), &x, 4); break; }
    default: break;
    }
    return out;
}

}  // namespace designer
