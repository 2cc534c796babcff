/*
 * Turns a dotted property path into text through Qt's meta-object system. propertyText walks from
 * object to object, one segment at a time, and hands the last property to valueText, which picks
 * the format by the property's declared type.
 */
#include "propertytext.h"

#include <QColor>
#include <QMetaProperty>
#include <QStringList>

namespace reportingtest {
namespace {

QString valueText(const QMetaProperty& prop, const QVariant& value)
{
    // Tested before the type switch, which has no case for enumerations and would not give their
    // keys.
    if (prop.isEnumType()) {
        const QMetaEnum e = prop.enumerator();
        const int raw = value.toInt();
        return e.isFlag() ? QString::fromLatin1(e.valueToKeys(raw)) : QString::fromLatin1(e.valueToKey(raw));
    }
    if (prop.metaType().flags() & QMetaType::PointerToQObject) {
        const QObject* target = value.value<QObject*>();
        return target ? target->objectName() : QStringLiteral("nil");
    }
    switch (prop.metaType().id()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::QColor:
        return value.value<QColor>().name();
    case QMetaType::QStringList:
        return value.toStringList().join(QLatin1Char('\n'));
    default:
        return value.toString();
    }
}

}  // namespace

QString propertyText(const QObject& object, const QString& path)
{
    const QObject* current = &object;
    const QStringList segments = path.split(QLatin1Char('.'));
    // For "Font.Name" the first pass moves `current` to the Font object and the second returns the
    // text of its Name.
    for (int i = 0; i < segments.size(); ++i) {
        const QMetaObject* mo = current->metaObject();
        const int index = mo->indexOfProperty(segments[i].toLatin1().constData());
        if (index < 0)
            return QStringLiteral("<no %1>").arg(path);
        const QMetaProperty prop = mo->property(index);
        const QVariant value = prop.read(current);
        if (i + 1 == segments.size())
            return valueText(prop, value);
        // Null for an unset reference or a value that is no object; the path cannot go on from
        // there.
        current = value.value<QObject*>();
        if (!current)
            return QStringLiteral("<no %1>").arg(path);
    }
    return {};
}

}  // namespace reportingtest
