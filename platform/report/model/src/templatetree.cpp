/*
 * Builds and compares the in-memory form of a report template: a tree of nodes, each with a class
 * name, a name, properties and children, where a property's value is tagged with its kind. Raw
 * bytes are handed to the binary or the text reader, and either gives the same sort of tree.
 * Equality works down whole trees.
 */
#include "report/model/templatetree.h"

#include "report/model/errors.h"

#include <QCoreApplication>

namespace {
// The context of this file's texts for the translators.
struct ModelTemplateValueText {
    // Gives tr() to a struct that is no QObject. The struct's name is the translation context, so
    // renaming it loses the existing translations.
    Q_DECLARE_TR_FUNCTIONS(ModelTemplateValueText)
};
}  // namespace

// Each make function sets the kind and the field that belongs to it; operator== reads just that
// field, so the two must agree.
TppTemplateValue TppTemplateValue::makeInteger(qint64 v)
{
    TppTemplateValue r;
    r.kind = Integer;
    r.integer = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeFloat(double v)
{
    TppTemplateValue r;
    r.kind = Float;
    r.real = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeString(const QString& v)
{
    TppTemplateValue r;
    r.kind = String;
    r.text = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeIdent(const QString& v)
{
    TppTemplateValue r;
    r.kind = Ident;
    r.text = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeBool(bool v)
{
    TppTemplateValue r;
    r.kind = Bool;
    r.boolean = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeSet(const QStringList& v)
{
    TppTemplateValue r;
    r.kind = Set;
    r.items = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeList(const QStringList& v)
{
    TppTemplateValue r;
    r.kind = List;
    r.items = v;
    return r;
}

TppTemplateValue TppTemplateValue::makeBinary(const QByteArray& v)
{
    TppTemplateValue r;
    r.kind = Binary;
    r.bytes = v;
    return r;
}

QString TppTemplateValue::kindName(Kind kind)
{
    switch (kind) {
    //: What a template holds where a property's value stands, in "expected %2, found %3".
    case Integer: return ModelTemplateValueText::tr("an integer");
    case Float: return ModelTemplateValueText::tr("a floating-point number");
    case String: return ModelTemplateValueText::tr("a string");
    case Ident: return ModelTemplateValueText::tr("an identifier");
    case Bool: return ModelTemplateValueText::tr("a Boolean");
    case Set: return ModelTemplateValueText::tr("a set");
    case List: return ModelTemplateValueText::tr("a list of strings");
    case Binary: return ModelTemplateValueText::tr("binary data");
    }
    // Reached by a value outside the enumerators; with no default label, a compiler can still warn
    // when a new kind is not handled.
    return ModelTemplateValueText::tr("an unknown value");
}

bool TppTemplateValue::operator==(const TppTemplateValue& o) const
{
    // Integer 1 differs from float 1.0, and the string "Left" from the identifier "Left", though
    // both keep it in text.
    if (kind != o.kind)
        return false;
    switch (kind) {
    case Integer: return integer == o.integer;
    case Float: return real == o.real;
    case String:
    case Ident: return text == o.text;
    case Bool: return boolean == o.boolean;
    case Set:
    case List: return items == o.items;
    case Binary: return bytes == o.bytes;
    }
    return false;
}

// The first match wins, case-sensitively; nullptr when there is none. The pointer leads into this
// node's properties, so do not keep it past a change to them.
const TppTemplateValue* TppTemplateNode::property(const QString& propName) const
{
    for (const auto& [key, value] : properties)
        if (key == propName)
            return &value;
    return nullptr;
}

bool TppTemplateNode::operator==(const TppTemplateNode& o) const
{
    if (className != o.className || name != o.name || properties != o.properties ||
        children.size() != o.children.size())
        return false;
    // The sizes are equal by now, so one index serves both lists. Children compare by position and
    // must not be null.
    for (size_t i = 0; i < children.size(); ++i)
        if (!(*children[i] == *o.children[i]))
            return false;
    return true;
}

std::unique_ptr<TppTemplateNode> ReadTemplate(const QByteArray& data)
{
    if (IsBinaryTemplate(data))
        return ReadTemplateBinary(data);
    return ReadTemplateText(data);
}
