/*
 * Converts between live components and the template tree through Qt's property system.
 * ComponentToTree writes the stored properties that differ from a freshly created object of the
 * same class, with nested objects flattened into dotted keys and references written as names.
 * TreeToComponent works in two passes: Builder creates the objects, sets plain values and collects
 * references as fixups; once the whole tree stands, the names are looked up. toValue and fromValue
 * are the two directions for a single value and must stay in step. CopyStoredProperties copies
 * directly between two objects, without a tree.
 */
#include "report/model/streaming.h"

#include "report/model/component.h"
#include "report/model/errors.h"
#include "report/model/limits.h"
#include "report/model/registry.h"

#include <QColor>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QMetaProperty>

#include <cstring>
#include <limits>

namespace {
// The context of this file's texts for the translators.
struct ModelStreamingText {
    Q_DECLARE_TR_FUNCTIONS(ModelStreamingText)
};

// The standard colours by name, as TColor values (0x00BBGGRR).
struct NamedColor {
    const char* name;
    quint32 bgr;
};
constexpr NamedColor kColors[] = {
    {"clBlack", 0x000000}, {"clMaroon", 0x000080}, {"clGreen", 0x008000},  {"clOlive", 0x008080},
    {"clNavy", 0x800000},  {"clPurple", 0x800080}, {"clTeal", 0x808000},   {"clGray", 0x808080},
    {"clSilver", 0xC0C0C0}, {"clRed", 0x0000FF},   {"clLime", 0x00FF00},   {"clYellow", 0x00FFFF},
    {"clBlue", 0xFF0000},  {"clFuchsia", 0xFF00FF}, {"clAqua", 0xFFFF00},  {"clWhite", 0xFFFFFF},
};
constexpr quint32 kClNone = 0x1FFFFFFF;

// Red goes in the lowest byte, and alpha is dropped. Red 255, green 128, blue 0 gives 255 + 128 *
// 256 = 33023, or 0x0080FF.
quint32 toBgr(const QColor& c)
{
    return quint32(c.red()) | (quint32(c.green()) << 8) | (quint32(c.blue()) << 16);
}

QColor fromBgr(quint32 v)
{
    return QColor(int(v & 0xFF), int((v >> 8) & 0xFF), int((v >> 16) & 0xFF));
}

// A nested object: a property holding an object it owns and cannot be given
// another (no WRITE). A writable object property refers to a component.
bool isObjectProperty(const QMetaProperty& p)
{
    return bool(p.metaType().flags() & QMetaType::PointerToQObject);
}
bool isNested(const QMetaProperty& p) { return isObjectProperty(p) && !p.isWritable(); }
bool isReference(const QMetaProperty& p) { return isObjectProperty(p) && p.isWritable(); }

bool isEnumLike(const QMetaProperty& p) { return p.isEnumType(); }

// Reads the bytes of an enumeration value straight from the variant, by their size. One and two
// bytes are read as unsigned, so a stored 0xFF gives 255, not -1; fitsOrdinal uses the same
// ranges.
qint64 rawOrdinal(const QVariant& v)
{
    switch (v.metaType().sizeOf()) {
    case 1: { quint8 x; std::memcpy(&x, v.constData(), 1); return x; }
    case 2: { quint16 x; std::memcpy(&x, v.constData(), 2); return x; }
    case 4: { qint32 x; std::memcpy(&x, v.constData(), 4); return x; }
    case 8: { qint64 x; std::memcpy(&x, v.constData(), 8); return x; }
    default: return v.toLongLong();
    }
}

// Must be asked before ordinalVariant narrows a number from a template: 256 for a one-byte type
// would otherwise be stored as 0.
bool fitsOrdinal(const QMetaType& t, qint64 v)
{
    switch (t.sizeOf()) {
    case 1: return v >= 0 && v <= 0xFF;
    case 2: return v >= 0 && v <= 0xFFFF;
    case 4: return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    default: return true;
    }
}

// The variant must carry the enumeration's own type, so a default value of that type is made first
// and its bytes are then overwritten.
QVariant ordinalVariant(const QMetaType& t, qint64 v)
{
    QVariant out(t);
    void* data = out.data();
    switch (t.sizeOf()) {
    case 1: { quint8 x = quint8(v); std::memcpy(data, &x, 1); break; }
    case 2: { quint16 x = quint16(v); std::memcpy(data, &x, 2); break; }
    case 4: { qint32 x = qint32(v); std::memcpy(data, &x, 4); break; }
    case 8: std::memcpy(data, &v, 8); break;
    default: break;
    }
    return out;
}

bool isIntegerType(int id)
{
    switch (id) {
    case QMetaType::Int: case QMetaType::UInt: case QMetaType::LongLong: case QMetaType::ULongLong:
    case QMetaType::Short: case QMetaType::UShort: case QMetaType::Char: case QMetaType::SChar:
    case QMetaType::UChar: case QMetaType::Long: case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

TppTemplateValue toValue(const QMetaProperty& prop, const QVariant& v, const QString& where)
{
    if (isEnumLike(prop)) {
        const QMetaEnum me = prop.enumerator();
        const qint64 raw = rawOrdinal(v);
        if (me.isFlag()) {
            const QByteArray keys = me.valueToKeys(int(raw));
            // valueToKeys leaves out bits that no key covers, so the keys are turned back to check
            // that nothing was lost. With flags 1 and 2 declared, 3 becomes a set of both, but 5
            // gives only the key for 1 and is stored as the integer 5. Zero needs no check:
            // without a key for it, the set is empty.
            if (me.keysToValue(keys.constData()) == int(raw) || raw == 0) {
                QStringList items;
                for (const QByteArray& k : keys.split('|'))
                    if (!k.isEmpty())
                        items.append(QString::fromLatin1(k));
                return TppTemplateValue::makeSet(items);
            }
            return TppTemplateValue::makeInteger(raw);
        }
        // The second test guards against an eight-byte value whose low half happens to match a
        // key: 4294967297 would be cut to 1.
        if (const char* key = me.valueToKey(int(raw)); key && raw == qint64(int(raw)))
            return TppTemplateValue::makeIdent(QString::fromLatin1(key));
        return TppTemplateValue::makeInteger(raw);
    }
    const int id = prop.metaType().id();
    if (id == QMetaType::Bool)
        return TppTemplateValue::makeBool(v.toBool());
    if (isIntegerType(id))
        return TppTemplateValue::makeInteger(v.toLongLong());
    if (id == QMetaType::Double || id == QMetaType::Float)
        return TppTemplateValue::makeFloat(v.toDouble());
    if (id == QMetaType::QString)
        return TppTemplateValue::makeString(v.toString());
    if (id == QMetaType::QStringList)
        return TppTemplateValue::makeList(v.toStringList());
    if (id == QMetaType::QByteArray)
        return TppTemplateValue::makeBinary(v.toByteArray());
    if (id == QMetaType::QColor) {
        const QColor c = v.value<QColor>();
        // An invalid colour stands for none and gets a name, because toBgr would turn it into
        // plain black.
        if (!c.isValid())
            return TppTemplateValue::makeIdent(QStringLiteral("clNone"));
        const quint32 bgr = toBgr(c);
        for (const NamedColor& nc : kColors)
            if (nc.bgr == bgr)
                return TppTemplateValue::makeIdent(QString::fromLatin1(nc.name));
        return TppTemplateValue::makeInteger(bgr);
    }
    // writeProperties skips values equal to their default, so a property of an unsupported type
    // raises this only once it has been changed or when there are no defaults.
    throw ETemplateError(
        ModelStreamingText::tr("Cannot store property '%1' of type %2").arg(where, QLatin1String(prop.typeName())));
}

[[noreturn]] void wrongType(const QString& where, const QString& expected, const TppTemplateValue& v)
{
    //: %2 is what the property takes (an integer, a string...), %3 what the template holds there.
    throw ETemplateError(ModelStreamingText::tr("Property '%1': expected %2, found %3")
                             .arg(where, expected, TppTemplateValue::kindName(v.kind)));
}

// The reverse of toValue. The kind of the template value must suit the property type: text is not
// parsed as a number, though an integer is also taken for an enumeration, a colour or a floating
// point property.
QVariant fromValue(const QMetaProperty& prop, const TppTemplateValue& v, const QString& where)
{
    const QMetaType type = prop.metaType();
    if (isEnumLike(prop)) {
        const QMetaEnum me = prop.enumerator();
        if (v.kind == TppTemplateValue::Integer) {
            // An enumeration of one or two bytes has a fixed underlying type
            // and holds any ordinal of that size; a wider one may not, so
            // only its declared values are taken.
            const bool declared = me.isFlag() || type.sizeOf() < 4 || me.valueToKey(int(v.integer)) != nullptr;
            // Both tests are needed: int(v.integer) above cuts a large value down and may hit a
            // declared key by chance, which the range test catches.
            if (!fitsOrdinal(type, v.integer) || !declared)
                throw ETemplateError(
                    ModelStreamingText::tr("Property '%1': the value %2 is out of range").arg(where).arg(v.integer));
            return ordinalVariant(type, v.integer);
        }
        auto keyValue = [&](const QString& name) -> qint64 {
            // Keys match in any letter case; a name that is not a key ends the load with an error.
            for (int i = 0; i < me.keyCount(); ++i)
                if (name.compare(QLatin1String(me.key(i)), Qt::CaseInsensitive) == 0)
                    return me.value(i);
            //: %3 is the name of an enumeration.
            throw ETemplateError(ModelStreamingText::tr("Property '%1': '%2' is not a value of %3")
                                     .arg(where, name, QLatin1String(me.name())));
        };
        if (me.isFlag()) {
            if (v.kind != TppTemplateValue::Set)
                //: What a property takes, in "expected %2"; %1 is the name of an enumeration.
                wrongType(where, ModelStreamingText::tr("a set of %1").arg(QLatin1String(me.name())), v);
            qint64 bits = 0;
            for (const QString& item : v.items)
                bits |= keyValue(item);
            return ordinalVariant(type, bits);
        }
        if (v.kind != TppTemplateValue::Ident)
            wrongType(where, ModelStreamingText::tr("a value of %1").arg(QLatin1String(me.name())), v);
        return ordinalVariant(type, keyValue(v.text));
    }
    const int id = type.id();
    if (id == QMetaType::Bool) {
        if (v.kind != TppTemplateValue::Bool)
            //: True and False are the template's own words and stay as written.
            wrongType(where, ModelStreamingText::tr("True or False"), v);
        return QVariant(v.boolean);
    }
    if (isIntegerType(id)) {
        if (v.kind != TppTemplateValue::Integer)
            wrongType(where, ModelStreamingText::tr("an integer"), v);
        QVariant out(v.integer);
        // Int is checked against its limits first; other integer types are converted and compared
        // with the original. 70000 for a Short comes back as 4464 and is refused.
        const bool fits = (id == QMetaType::Int && v.integer >= std::numeric_limits<int>::min() &&
                           v.integer <= std::numeric_limits<int>::max()) ||
                          (id != QMetaType::Int && out.canConvert(type));
        if (!fits || !out.convert(type) || out.toLongLong() != v.integer)
            throw ETemplateError(
                ModelStreamingText::tr("Property '%1': the value %2 is out of range").arg(where).arg(v.integer));
        return out;
    }
    if (id == QMetaType::Double || id == QMetaType::Float) {
        if (v.kind == TppTemplateValue::Float)
            return QVariant(v.real);
        if (v.kind == TppTemplateValue::Integer)
            return QVariant(double(v.integer));
        wrongType(where, ModelStreamingText::tr("a number"), v);
    }
    if (id == QMetaType::QString) {
        if (v.kind != TppTemplateValue::String)
            wrongType(where, ModelStreamingText::tr("a string"), v);
        return QVariant(v.text);
    }
    if (id == QMetaType::QStringList) {
        if (v.kind != TppTemplateValue::List)
            wrongType(where, ModelStreamingText::tr("a list of strings"), v);
        return QVariant(v.items);
    }
    if (id == QMetaType::QByteArray) {
        if (v.kind != TppTemplateValue::Binary)
            wrongType(where, ModelStreamingText::tr("binary data"), v);
        return QVariant(v.bytes);
    }
    if (id == QMetaType::QColor) {
        if (v.kind == TppTemplateValue::Ident) {
            if (v.text.compare(QLatin1String("clNone"), Qt::CaseInsensitive) == 0)
                return QVariant::fromValue(QColor());
            for (const NamedColor& nc : kColors)
                if (v.text.compare(QLatin1String(nc.name), Qt::CaseInsensitive) == 0)
                    return QVariant::fromValue(fromBgr(nc.bgr));
            throw ETemplateError(ModelStreamingText::tr("Property '%1': '%2' is not a colour").arg(where, v.text));
        }
        if (v.kind == TppTemplateValue::Integer) {
            // Tested before the range check below, which would reject this value as larger than
            // 0xFFFFFF.
            if (v.integer == kClNone)
                return QVariant::fromValue(QColor());
            if (v.integer < 0 || v.integer > 0xFFFFFF)
                throw ETemplateError(
                    ModelStreamingText::tr("Property '%1': the colour %2 is out of range").arg(where).arg(v.integer));
            return QVariant::fromValue(fromBgr(quint32(v.integer)));
        }
        wrongType(where, ModelStreamingText::tr("a colour"), v);
    }
    throw ETemplateError(ModelStreamingText::tr("Property '%1' of type %2 cannot be read from a template")
                             .arg(where, QLatin1String(prop.typeName())));
}

// Tries the exact spelling first, then any letter case, where the first match wins. The name
// objectName gives -1, because a node keeps the object's name in a field of its own.
int findProperty(const QMetaObject* mo, const QString& name)
{
    const QByteArray latin = name.toLatin1();
    const int index = mo->indexOfProperty(latin.constData());
    if (index >= 0 || name == QLatin1String("objectName"))
        return name == QLatin1String("objectName") ? -1 : index;
    for (int i = 0; i < mo->propertyCount(); ++i)
        if (name.compare(QLatin1String(mo->property(i).name()), Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Appends to out the properties of one object, and of its nested objects with their names joined
// by dots. The owner text only serves error messages. Without defaults, plain values are written
// even if they were never changed.
void writeProperties(const QObject& object, const QObject* defaults, const QString& prefix,
                     std::vector<std::pair<QString, TppTemplateValue>>& out, const QString& owner, int depth)
{
    // Deeper nesting is left out silently, which ends the recursion if nested objects lead back to
    // each other.
    if (depth > 8)
        return;
    const QMetaObject* mo = object.metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        const QString name = QString::fromLatin1(prop.name());
        if (name == QLatin1String("objectName") || !prop.isStored())
            continue;
        const QVariant value = prop.read(&object);
        const QString where = owner + QLatin1Char('.') + prefix + name;
        if (isNested(prop)) {
            if (QObject* nested = value.value<QObject*>()) {
                QObject* nestedDefault = defaults ? prop.read(defaults).value<QObject*>() : nullptr;
                writeProperties(*nested, nestedDefault, prefix + name + QLatin1Char('.'), out, owner, depth + 1);
            }
            continue;
        }
        // A read-only value could not be loaded again: apply refuses it.
        if (!prop.isWritable())
            continue;
        if (isReference(prop)) {
            QObject* target = value.value<QObject*>();
            // References are stored by name, so an empty one or one to an unnamed object cannot be
            // written and is left out.
            if (!target || target->objectName().isEmpty())
                continue;
            out.emplace_back(prefix + name, TppTemplateValue::makeIdent(target->objectName()));
            continue;
        }
        // A value equal to the default is left out; loading gets it back from the constructor.
        // Changing a default in a class therefore changes what existing templates load as.
        if (defaults && prop.read(defaults) == value)
            continue;
        out.emplace_back(prefix + name, toValue(prop, value, where));
    }
}

// A reference whose name is to be looked up later. The target points into the tree being built and
// stays valid as long as the root lives.
struct Fixup {
    QObject* target;
    QMetaProperty prop;
    QString name;
    QString where;
};

class Builder {
public:
    std::vector<Fixup> fixups;

    std::unique_ptr<TppComponent> build(const TppTemplateNode& node, int depth)
    {
        // The root has depth 0, so 65 levels pass. The limit bounds the recursion whatever the
        // template holds.
        if (depth > 64)
            throw ETemplateError(ModelStreamingText::tr("Objects nested too deeply"));
        const QString label = node.name.isEmpty() ? node.className : node.name;
        std::unique_ptr<TppComponent> object(CreateRegisteredObject(node.className));
        if (!object)
            throw ETemplateError(ModelStreamingText::tr("Unknown class '%1' (object '%2')").arg(node.className, label));
        object->setObjectName(node.name);
        // Properties are set before the children exist, which is one reason why references wait in
        // fixups.
        for (const auto& [key, value] : node.properties)
            apply(*object, key, value, label);
        for (const auto& childNode : node.children) {
            std::unique_ptr<TppComponent> child = build(*childNode, depth + 1);
            if (!object->CanHold(child.get()))
                //: %1 and %3 are names of objects, %2 and %4 their classes.
                throw ETemplateError(ModelStreamingText::tr("Object '%1' (%2) cannot hold '%3' (%4)")
                                         .arg(label, node.className,
                                              childNode->name.isEmpty() ? childNode->className : childNode->name,
                                              childNode->className));
            // Until this point the unique_ptr owns the child, so an error frees it; release hands
            // it to the parent.
            object->AddChild(child.release());
        }
        return object;
    }

private:
    // Follows a dotted key to the object that holds the last segment. For the key Outer.Inner, the
    // first pass reads the nested object Outer and the second sets Inner on it. Each segment
    // before the last must be a stored nested object, the last a stored, writable property.
    void apply(QObject& root, const QString& key, const TppTemplateValue& value, const QString& label)
    {
        const QStringList path = key.split(QLatin1Char('.'));
        QObject* object = &root;
        QString where = label;
        for (int i = 0; i < path.size(); ++i) {
            const QString& segment = path[i];
            const int index = findProperty(object->metaObject(), segment);
            if (index < 0)
                throw ETemplateError(ModelStreamingText::tr("Unknown property '%1' of class %2 (in '%3')")
                                         .arg(segment, QLatin1String(object->metaObject()->className()), label + QLatin1Char('.') + key));
            const QMetaProperty prop = object->metaObject()->property(index);
            where += QLatin1Char('.') + QString::fromLatin1(prop.name());
            if (i + 1 < path.size()) {
                if (isNested(prop) && !prop.isStored())
                    throw ETemplateError(ModelStreamingText::tr("Property '%1' is not kept in templates").arg(where));
                QObject* nested = isNested(prop) ? prop.read(object).value<QObject*>() : nullptr;
                if (!nested)
                    throw ETemplateError(ModelStreamingText::tr("Property '%1' holds no nested object").arg(where));
                object = nested;
                continue;
            }
            if (isNested(prop))
                throw ETemplateError(
                    ModelStreamingText::tr("Property '%1' is a nested object and takes no value").arg(where));
            if (!prop.isWritable())
                throw ETemplateError(ModelStreamingText::tr("Property '%1' cannot be written").arg(where));
            if (!prop.isStored())
                throw ETemplateError(ModelStreamingText::tr("Property '%1' is not kept in templates").arg(where));
            if (isReference(prop)) {
                if (value.kind != TppTemplateValue::Ident)
                    wrongType(where, ModelStreamingText::tr("the name of a component"), value);
                // The named component may not have been created yet, so only the request is kept.
                fixups.push_back({object, prop, value.text, where});
                return;
            }
            prop.write(object, fromValue(prop, value, where));
        }
    }
};

}  // namespace

std::unique_ptr<TppTemplateNode> ComponentToTree(const TppComponent& component)
{
    auto node = std::make_unique<TppTemplateNode>();
    node->className = QString::fromLatin1(component.metaObject()->className());
    node->name = component.objectName();
    std::unique_ptr<TppComponent> defaults(CreateRegisteredObject(node->className));
    // Defaults are read through the component's own property list, so a default object of another
    // class would give wrong values. Without defaults, unchanged values are written too.
    if (defaults && defaults->metaObject() != component.metaObject())
        defaults.reset();
    writeProperties(component, defaults.get(), QString(), node->properties,
                    node->name.isEmpty() ? node->className : node->name, 0);
    for (const TppComponent* child : component.StreamedChildren())
        node->children.push_back(ComponentToTree(*child));
    return node;
}

std::unique_ptr<TppComponent> TreeToComponent(const TppTemplateNode& node, const TppNameResolver& resolver)
{
    Builder builder;
    std::unique_ptr<TppComponent> root = builder.build(node, 0);
    for (const Fixup& f : builder.fixups) {
        // The word nil leaves the property as the constructor set it.
        if (f.name.compare(QLatin1String("nil"), Qt::CaseInsensitive) == 0)
            continue;
        // The loaded tree is searched before the resolver, so a name inside the template wins over
        // the same name outside.
        QObject* found = root->FindComponent(f.name);
        if (!found && resolver)
            found = resolver(f.name);
        if (!found) {
            // A missing name is not an error: it is recorded for the object, and adoptChildren
            // calls CopyUnresolvedReferences when it takes over the layout.
            SetUnresolvedReference(*f.target, f.prop.name(), f.name);
            continue;
        }
        const QMetaObject* wanted = f.prop.metaType().metaObject();
        // The name may belong to a component of any class, so it is tested against the class the
        // property takes; a property type without a meta-object fails as well.
        QObject* cast = wanted ? wanted->cast(found) : nullptr;
        if (!cast)
            //: %2 is the name of a component, %3 its class, %4 the class the property takes.
            throw ETemplateError(ModelStreamingText::tr("Property '%1': '%2' is a %3, not a %4")
                                     .arg(f.where, f.name, QLatin1String(found->metaObject()->className()),
                                          wanted ? QLatin1String(wanted->className())
                                                 //: Stands for a class in "'%2' is a %3, not a %4".
                                                 : ModelStreamingText::tr("component")));
        // The variant must have the property's exact pointer type, so it is built from that type
        // and the address of the pointer.
        f.prop.write(f.target, QVariant(f.prop.metaType(), &cast));
    }
    return root;
}

// Matches properties by name, so the two objects may differ in class; those missing in the target
// are skipped. Values equal to their default are copied too, which is how ClearLayout resets a
// report.
void CopyStoredProperties(const QObject& from, QObject& to)
{
    const QMetaObject* mo = from.metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        if (!prop.isStored() || QLatin1String(prop.name()) == QLatin1String("objectName"))
            continue;
        const int target = to.metaObject()->indexOfProperty(prop.name());
        if (target < 0)
            continue;
        const QMetaProperty toProp = to.metaObject()->property(target);
        if (isNested(prop)) {
            QObject* src = prop.read(&from).value<QObject*>();
            QObject* dst = toProp.read(&to).value<QObject*>();
            if (src && dst)
                CopyStoredProperties(*src, *dst);
        } else if (prop.isWritable() && toProp.isWritable()) {
            // A reference is copied as a pointer, so both objects then refer to the same
            // component.
            toProp.write(&to, prop.read(&from));
        }
    }
}
