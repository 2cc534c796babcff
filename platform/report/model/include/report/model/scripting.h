// The scripting layer's registries: description classes that tell it how to
// describe, read and write the properties of a component class by name, and
// enumerated types by name. The base description handles every published
// property generically through the Qt property system.
#pragma once

#include <QMetaObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class QObject;

// Type codes of script properties.
enum class TraTypeCode : int {
    Unknown = 0,
    Char = 1,
    String = 2,
    Integer = 3,
    Single = 4,
    Double = 5,
    Extended = 6,
    Currency = 7,
    Date = 8,
    Time = 9,
    DateTime = 10,
    Boolean = 11,
    Enum = 12,
    Set = 13,
    Class = 14,
    Color = 15,
};

struct TraPropRec {
    QString Name;
    TraTypeCode DataType = TraTypeCode::Unknown;
    QString TypeName;        // enumerations and classes: the type's name
    bool ReadOnly = true;
};

// Names are compared without regard to letter case. A value buffer holds
// the value in its native size: 4 bytes for integers and enumerations (the
// ordinal), 1 byte for Booleans, 8 for floats, a QString for texts.
class TraRTTI {
public:
    virtual ~TraRTTI() = default;
    virtual void ScriptPropertyNames(QStringList& names) const;
    virtual void ScriptEventNames(QStringList& names) const;
    virtual const QMetaObject* DescribedClass() const = 0;
    virtual bool DescribeScriptProperty(const QMetaObject* cls, const QString& name, TraPropRec& rec) const;
    virtual bool InvokeScriptMethod(QObject* object, const QString& name, QVariantList& params) const;
    virtual bool ScriptMethodParameters(const QString& name, QStringList& params) const;
    virtual bool ReadScriptValue(QObject* object, const QString& name, void* value) const;
    virtual bool WriteScriptValue(QObject* object, const QString& name, const void* value) const;
    // The description of the described class's parent, for deriving classes.
    const TraRTTI* Parent() const;
};

// Describes TppComponent and, when nothing more specific is registered,
// every class derived from it.
class TraTppComponentRTTI : public TraRTTI {
public:
    const QMetaObject* DescribedClass() const override;
};

// Records `rtti` as the description of the class its DescribedClass names,
// replacing an earlier one.
void RegisterScriptClass(std::shared_ptr<const TraRTTI> rtti);
template <class R> void RegisterScriptClass() { RegisterScriptClass(std::make_shared<const R>()); }
// Withdraws the description of that described class.
void UnregisterScriptClass(const QMetaObject* describedClass);
template <class R> void UnregisterScriptClass() { UnregisterScriptClass(R().DescribedClass()); }
// The description registered for the class or the nearest of its bases.
const TraRTTI* FindScriptClass(const QMetaObject* cls);

// Enumerated types by name: the value names in ordinal order.
struct TraEnumTypeInfo {
    QString Name;
    QStringList ValueNames;
};
void RegisterEnumType(const QString& typeName, const QStringList& valueNames);
void RegisterEnumType(const QString& typeName, const QMetaEnum& metaEnum);
void UnregisterEnumType(const QString& typeName);
// nullptr when no such name (letter case ignored).
const TraEnumTypeInfo* FindEnumType(const QString& typeName);
