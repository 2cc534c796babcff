// The stored state of one object: every stored, writable property by path
// (nested objects such as a font under dotted names), its name, and the
// order of its parent's children. Restoring writes back what differs, so a
// component's own code (a settings dialog, a popup item) can be undone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QVariant>

class TppComponent;

class QMetaProperty;

namespace designer {

class TppSnapshot {
public:
    static TppSnapshot Take(TppComponent* object);

    void Restore() const;
    bool operator==(const TppSnapshot& other) const;
    TppComponent* Object() const { return m_object; }

private:
    QPointer<TppComponent> m_object;
    QString m_name;
    QList<QPair<QByteArray, QVariant>> m_values;
    QPointer<TppComponent> m_parent;
    QList<QPointer<TppComponent>> m_siblings;
};

using TppSnapshots = QList<TppSnapshot>;
TppSnapshots TakeSnapshots(const QList<TppComponent*>& objects);
void RestoreSnapshots(const TppSnapshots& snapshots);

// Reads and writes a property by path ("Font.Name").
QVariant ReadPropertyPath(const QObject* object, const QByteArray& path);
bool WritePropertyPath(QObject* object, const QByteArray& path, const QVariant& value);

// The property a path leads to, and the object holding it; an invalid
// property when there is none.
QMetaProperty PropertyAtPath(const QObject* object, const QByteArray& path, QObject** holderOut = nullptr);

// The ordinal of an enumerated (or integer) value whatever its size, and a
// value of the property's own type from an ordinal: a pick list's index
// becomes a one-byte enumeration value.
int ReadOrdinal(const QVariant& value);
QVariant OrdinalVariant(const QMetaProperty& property, int ordinal);

}  // namespace designer
