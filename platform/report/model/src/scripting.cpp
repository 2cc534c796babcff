/*
 * Lets scripts list, describe, read, write and call the members of live objects by name through
 * Qt's meta-object system. FindScriptClass picks the description for a class by walking up its
 * base classes through a process-wide registry; a second registry keeps enumeration names under
 * lower-cased keys. Values cross the boundary as raw memory whose width follows the code
 * typeCodeOf gives the property, so reader and writer must agree on that layout. Lookups hand out
 * plain pointers, which for registered entries last no longer than the entry.
 */
#include "report/model/scripting.h"

#include "report/model/component.h"

#include <QColor>
#include <QHash>
#include <QMetaEnum>
#include <QMetaMethod>
#include <QMetaProperty>
#include <QObject>

#include <cstring>

namespace {

// A function-local static is built on first use, so a registration run from another unit's static
// initializer still finds a live map.
QHash<QString, std::shared_ptr<const TraRTTI>>& scriptClasses()
{
    static QHash<QString, std::shared_ptr<const TraRTTI>> map;
    return map;
}

QHash<QString, TraEnumTypeInfo>& enumTypes()
{
    static QHash<QString, TraEnumTypeInfo> map;
    return map;
}

QString key(const QString& name) { return name.toLower(); }

// Inherited properties have the lower indexes, so of two names that differ only in case the one
// nearest the root class wins. objectName gives -1, like an unknown name.
int findProperty(const QMetaObject* mo, const QString& name)
{
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty p = mo->property(i);
        if (QLatin1String(p.name()) != QLatin1String("objectName") &&
            name.compare(QLatin1String(p.name()), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// Enumerations and object pointers are tested before the switch, since their meta type ids match
// none of its cases. A type that falls to Unknown, such as an unsigned 64-bit integer, is left out
// of the name list and can be neither described, read nor written.
TraTypeCode typeCodeOf(const QMetaProperty& p)
{
    if (p.isEnumType())
        return p.enumerator().isFlag() ? TraTypeCode::Set : TraTypeCode::Enum;
    if (p.metaType().flags() & QMetaType::PointerToQObject)
        return TraTypeCode::Class;
    switch (p.metaType().id()) {
    case QMetaType::Bool: return TraTypeCode::Boolean;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::LongLong: return TraTypeCode::Integer;
    case QMetaType::Float: return TraTypeCode::Single;
    case QMetaType::Double: return TraTypeCode::Double;
    case QMetaType::QString: return TraTypeCode::String;
    case QMetaType::QChar: return TraTypeCode::Char;
    case QMetaType::QColor: return TraTypeCode::Color;
    case QMetaType::QDate: return TraTypeCode::Date;
    case QMetaType::QTime: return TraTypeCode::Time;
    case QMetaType::QDateTime: return TraTypeCode::DateTime;
    default: return TraTypeCode::Unknown;
    }
}

// Copies at most four bytes instead of converting. The zeroed target supplies the upper bytes of a
// narrower type: on a little-endian machine a one-byte 3 comes out as 3.
qint32 ordinalOf(const QVariant& v)
{
    qint32 out = 0;
    std::memcpy(&out, v.constData(), qMin<qsizetype>(v.metaType().sizeOf(), 4));
    return out;
}

}  // namespace

void TraRTTI::ScriptPropertyNames(QStringList& names) const
{
    const QMetaObject* cls = DescribedClass();
    for (int i = 0; cls && i < cls->propertyCount(); ++i) {
        const QMetaProperty p = cls->property(i);
        if (QLatin1String(p.name()) != QLatin1String("objectName") && typeCodeOf(p) != TraTypeCode::Unknown &&
            !names.contains(QLatin1String(p.name())))
            names.append(QString::fromLatin1(p.name()));
    }
}

void TraRTTI::ScriptEventNames(QStringList& names) const
{
    const QMetaObject* cls = DescribedClass();
    for (int i = 0; cls && i < cls->methodCount(); ++i) {
        const QMetaMethod m = cls->method(i);
        const QString name = QString::fromLatin1(m.name());
        // An overloaded signal, or one with default arguments, has several meta-methods of the
        // same name, hence the duplicate test.
        if (m.methodType() == QMetaMethod::Signal && name.startsWith(QLatin1String("On")) && !names.contains(name))
            names.append(name);
    }
}

// The search starts at the superclass; from the described class itself it could find this same
// description again, and a walk up the chain would not end.
const TraRTTI* TraRTTI::Parent() const
{
    const QMetaObject* cls = DescribedClass();
    return cls && cls->superClass() ? FindScriptClass(cls->superClass()) : nullptr;
}

// A missing property leaves rec untouched, but one of Unknown type fills it and still returns
// false. Name takes the declared spelling, not the caller's.
bool TraRTTI::DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const
{
    const int index = cls ? findProperty(cls, name) : -1;
    if (index < 0)
        return false;
    const QMetaProperty p = cls->property(index);
    rec.Name = QString::fromLatin1(p.name());
    rec.DataType = typeCodeOf(p);
    rec.TypeName = p.isEnumType() ? QString::fromLatin1(p.enumerator().name()) : QString::fromLatin1(p.typeName());
    rec.ReadOnly = !p.isWritable();
    return rec.DataType != TraTypeCode::Unknown;
}

// Invokes an invokable method without parameters by name; methods with
// parameters are left to description classes that know them.
bool TraRTTI::InvokeScriptMethod(QObject* object, const QString& name, QVariantList& params) const
{
    if (!object || !params.isEmpty())
        return false;
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.methodType() == QMetaMethod::Method && m.parameterCount() == 0 && m.access() == QMetaMethod::Public &&
            name.compare(QLatin1String(m.name()), Qt::CaseInsensitive) == 0)
            return m.invoke(object, Qt::DirectConnection);
    }
    return false;
}

bool TraRTTI::ScriptMethodParameters(const QString& name, QStringList& params) const
{
    Q_UNUSED(name);
    params.clear();
    return false;
}

// The buffer must fit the type code: 1 byte for Boolean, 4 for Enum, Set, Integer and Color, 8 for
// Single as well as Double, a pointer for Class. String is assigned, so value must then point to a
// constructed QString. Character and date types return false and leave the buffer alone.
bool TraRTTI::ReadScriptValue(QObject* object, const QString& name, void* value) const
{
    const int index = object ? findProperty(object->metaObject(), name) : -1;
    if (index < 0)
        return false;
    const QMetaProperty p = object->metaObject()->property(index);
    const QVariant v = p.read(object);
    switch (typeCodeOf(p)) {
    case TraTypeCode::Boolean: { const quint8 b = v.toBool() ? 1 : 0; std::memcpy(value, &b, 1); return true; }
    case TraTypeCode::Enum:
    case TraTypeCode::Set: { const qint32 o = ordinalOf(v); std::memcpy(value, &o, 4); return true; }
    case TraTypeCode::Integer: { const qint32 i = v.toInt(); std::memcpy(value, &i, 4); return true; }
    case TraTypeCode::Single:
    case TraTypeCode::Double: { const double d = v.toDouble(); std::memcpy(value, &d, 8); return true; }
    case TraTypeCode::String: *static_cast<QString*>(value) = v.toString(); return true;
    case TraTypeCode::Class: { QObject* o = v.value<QObject*>(); std::memcpy(value, &o, sizeof o); return true; }
    case TraTypeCode::Color: {
        const QColor c = v.value<QColor>();
        // Red sits in the lowest byte: red 255, green 128, blue 0 gives 255 + 128 * 256 = 33023.
        const qint32 bgr = c.red() | (c.green() << 8) | (c.blue() << 16);
        std::memcpy(value, &bgr, 4);
        return true;
    }
    default: return false;
    }
}

// Expects the buffer layout of ReadScriptValue. Object properties can be read but not set here:
// Class falls to the default and returns false.
bool TraRTTI::WriteScriptValue(QObject* object, const QString& name, const void* value) const
{
    const int index = object ? findProperty(object->metaObject(), name) : -1;
    if (index < 0)
        return false;
    const QMetaProperty p = object->metaObject()->property(index);
    if (!p.isWritable())
        return false;
    switch (typeCodeOf(p)) {
    case TraTypeCode::Boolean: { quint8 b; std::memcpy(&b, value, 1); return p.write(object, bool(b)); }
    case TraTypeCode::Enum:
    case TraTypeCode::Set: {
        QVariant v(p.metaType());
        std::memcpy(v.data(), value, qMin<qsizetype>(p.metaType().sizeOf(), 4));
        return p.write(object, v);
    }
    case TraTypeCode::Integer: { qint32 i; std::memcpy(&i, value, 4); return p.write(object, i); }
    case TraTypeCode::Single:
    case TraTypeCode::Double: { double d; std::memcpy(&d, value, 8); return p.write(object, d); }
    case TraTypeCode::String: return p.write(object, *static_cast<const QString*>(value));
    case TraTypeCode::Color: {
        qint32 bgr;
        std::memcpy(&bgr, value, 4);
        return p.write(object, QVariant::fromValue(QColor(bgr & 0xFF, (bgr >> 8) & 0xFF, (bgr >> 16) & 0xFF)));
    }
    default: return false;
    }
}

const QMetaObject* TraTppComponentRTTI::DescribedClass() const
{
    return &TppComponent::staticMetaObject;
}

void RegisterScriptClass(std::shared_ptr<const TraRTTI> rtti)
{
    if (!rtti || !rtti->DescribedClass())
        return;
    scriptClasses().insert(QString::fromLatin1(rtti->DescribedClass()->className()), std::move(rtti));
}

void UnregisterScriptClass(const QMetaObject* describedClass)
{
    if (describedClass)
        scriptClasses().remove(QString::fromLatin1(describedClass->className()));
}

// A registered entry is tested before the built-in base, so TppComponent itself can be given
// another description. A chain that meets neither an entry nor TppComponent yields null.
const TraRTTI* FindScriptClass(const QMetaObject* cls)
{
    static const TraTppComponentRTTI base;
    for (; cls; cls = cls->superClass()) {
        auto it = scriptClasses().constFind(QString::fromLatin1(cls->className()));
        if (it != scriptClasses().constEnd())
            return it->get();
        if (cls == &TppComponent::staticMetaObject)
            return &base;
    }
    return nullptr;
}

void RegisterEnumType(const QString& typeName, const QStringList& valueNames)
{
    enumTypes().insert(key(typeName), TraEnumTypeInfo{typeName, valueNames});
}

// Records the names in key order without their values: keys valued 1 and 5 get list positions 0
// and 1.
void RegisterEnumType(const QString& typeName, const QMetaEnum& metaEnum)
{
    QStringList names;
    for (int i = 0; i < metaEnum.keyCount(); ++i)
        names.append(QString::fromLatin1(metaEnum.key(i)));
    RegisterEnumType(typeName, names);
}

void UnregisterEnumType(const QString& typeName)
{
    enumTypes().remove(key(typeName));
}

// The pointer leads into the hash itself, so use it before the next registration or removal, which
// may move or destroy the entry.
const TraEnumTypeInfo* FindEnumType(const QString& typeName)
{
    auto it = enumTypes().constFind(key(typeName));
    return it == enumTypes().constEnd() ? nullptr : &*it;
}
