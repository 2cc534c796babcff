/*
 * Keeps tables of editor factories and row rules and answers two questions about a property: which
 * editor it gets and whether its row shows. standard() fills the tables on the first call of
 * Standard(), and callers then share that constant registry. Create and Kind both search by class
 * through byClass, so an entry for a base class serves its derived classes until a nearer class
 * has its own. Create goes on to the tables by kind when no entry by name is found, while Kind
 * falls back to Shown.
 */
#include "panels/properties/registry.h"

#include "panels/properties/editors.h"

#include "core/datasources.h"
#include "core/document.h"

#include "report/draw/font.h"
#include "report/model/customcomponent.h"
#include "report/model/group.h"
#include "report/model/report.h"

namespace designer {

void TppEditorRegistry::ForProperty(const QMetaObject* holder, const QByteArray& property, TppEditorFactory make)
{
    // The key is the class name's text and the property name, so a second call for the same pair
    // replaces the first factory.
    m_properties.insert({holder->className(), property}, std::move(make));
}

void TppEditorRegistry::RuleFor(const QMetaObject* holder, const QByteArray& property, TppRowRule rule)
{
    m_rules.insert({holder->className(), property}, std::move(rule));
}

void TppEditorRegistry::ForPointer(const QMetaObject* pointee, TppEditorFactory make)
{
    // The list keeps the order of registration and Create takes the first class that fits, so a
    // derived class must be added before its base to get its own editor.
    m_pointers.append({pointee, std::move(make)});
}

void TppEditorRegistry::ForType(int metaTypeId, TppEditorFactory make)
{
    m_types.insert(metaTypeId, std::move(make));
}

template <typename T>
const T* TppEditorRegistry::byClass(const QHash<Key, T>& table, const QMetaObject* holder, const QByteArray& property) const
{
    // Climbs from the object's own class to the root, so the nearest entry wins. For a class
    // derived from TppCustomComponent, "DataField" is missed under its own name and found one or
    // more steps up. The pointer returned leads into the table and holds only until the table
    // changes.
    for (const QMetaObject* cls = holder; cls; cls = cls->superClass())
        if (auto it = table.constFind({cls->className(), property}); it != table.constEnd())
            return &it.value();
    return nullptr;
}

std::unique_ptr<TppPropertyEditor> TppEditorRegistry::Create(const QMetaObject* holder, TppEditorSite site) const
{
    // A reference into site, so site may be moved from only once prop is no longer needed, which
    // is in the return at the end.
    const QMetaProperty& prop = site.property;
    const TppEditorFactory* make = byClass(m_properties, holder, QByteArray(prop.name()));
    // Enumerations are settled here, before the table of types. Even if no enumeration editor was
    // set, make is no longer null, so the search by type is skipped and the result is null.
    if (!make && prop.isEnumType())
        make = prop.enumerator().isFlag() ? &m_flags : &m_enums;
    if (!make && (prop.metaType().flags() & QMetaType::PointerToQObject)) {
        // The metatype may carry no class description, hence the null test in the loop.
        const QMetaObject* pointee = prop.metaType().metaObject();
        for (const auto& [cls, factory] : m_pointers)
            if (pointee && pointee->inherits(cls)) {
                make = &factory;
                break;
            }
        // A pointer to a class with no entry ends here instead of trying the table of types, so
        // the property gets no editor of its own.
        if (!make)
            return nullptr;
    }
    if (!make)
        if (auto it = m_types.constFind(prop.metaType().id()); it != m_types.constEnd())
            make = &it.value();
    // Tests the pointer and then the function it leads to, because calling an empty std::function
    // throws.
    return make && *make ? (*make)(std::move(site)) : nullptr;
}

TppRowKind TppEditorRegistry::Kind(const QMetaObject* holder, const QByteArray& property,
                                   const QList<QObject*>& components) const
{
    const TppRowRule* rule = byClass(m_rules, holder, property);
    return rule ? (*rule)(components) : TppRowKind::Shown;
}

namespace {

template <typename Editor>
TppEditorFactory make()
{
    return [](TppEditorSite site) { return std::make_unique<Editor>(std::move(site)); };
}

// A pipeline or a field does something only in a component that prints a
// field's value.
TppRowKind onlyWithDataField(const QList<QObject*>& components)
{
    // One component that uses no data field, or is no TppCustomComponent, hides the row for the
    // whole selection. An empty list leaves it Shown.
    for (QObject* o : components) {
        auto* c = qobject_cast<TppCustomComponent*>(o);
        if (!c || !c->UsesDataField())
            return TppRowKind::Hidden;
    }
    return TppRowKind::Shown;
}

TppRowKind advanced(const QList<QObject*>&)
{
    return TppRowKind::Advanced;
}

// A pick list of the report's objects of one class, gathered afresh.
template <typename T>
TppEditorFactory pickFrom(QList<T*> (*list)(const TppReport&), QString (*caption)(const T*))
{
    // The report is fetched before site is moved into the editor. The entries function keeps a
    // reference to it, so the report must outlive the editor. The last function turns the picked
    // object back into a T*, so the variant holds the pointer type of the property and not a plain
    // QObject*; a null pick stays a null T*.
    return [list, caption](TppEditorSite site) {
        const TppReport& report = site.document->Report();
        return std::make_unique<TppObjectListEditor>(
            std::move(site),
            [&report, list, caption] {
                TppObjectListEditor::Entries out;
                for (T* object : list(report))
                    out.append({caption(object), object});
                return out;
            },
            [](QObject* o) { return QVariant::fromValue(qobject_cast<T*>(o)); });
    };
}

TppEditorRegistry standard()
{
    TppEditorRegistry r;
    r.ForType(QMetaType::QString, make<TppTextEditor>());
    r.ForType(QMetaType::Int, make<TppIntegerEditor>());
    r.ForType(QMetaType::Double, make<TppRealEditor>());
    r.ForType(QMetaType::Bool, make<TppBooleanEditor>());
    r.ForType(QMetaType::QColor, make<TppColourEditor>());
    r.ForType(QMetaType::QStringList, make<TppLinesEditor>());
    r.ForEnums(make<TppEnumEditor>());
    r.ForFlags(make<TppFlagsEditor>());
    // T is spelled out in these calls because a lambda turns into a function pointer only when the
    // template argument need not be deduced from it.
    r.ForPointer(&TppDataPipeline::staticMetaObject,
                 pickFrom<TppDataPipeline>(AvailablePipelines, [](const TppDataPipeline* p) { return PipelineCaption(p); }));
    // A group of the report, by the field it breaks on.
    r.ForPointer(&TppGroup::staticMetaObject, pickFrom<TppGroup>(GroupsOf, [](const TppGroup* g) { return g->BreakName(); }));
    // Entries by name go ahead of those by type, so these two properties get their own editors
    // whatever the type table offers.
    r.ForProperty(&TppCustomComponent::staticMetaObject, "DataField", make<TppFieldEditor>());
    r.ForProperty(&TppFont::staticMetaObject, "Name", make<TppFontNameEditor>());
    r.RuleFor(&TppCustomComponent::staticMetaObject, "DataPipeline", onlyWithDataField);
    r.RuleFor(&TppCustomComponent::staticMetaObject, "DataField", onlyWithDataField);
    // Kept by the layout for the printing engine, rarely set by hand.
    r.RuleFor(&TppFont::staticMetaObject, "Charset", advanced);
    r.RuleFor(&TppFont::staticMetaObject, "Height", advanced);
    r.RuleFor(&TppComponent::staticMetaObject, "Tag", advanced);
    return r;
}

}  // namespace

const TppEditorRegistry& TppEditorRegistry::Standard()
{
    // Built once, on the first call, and constant from then on, so references to it stay good
    // until the program ends.
    static const TppEditorRegistry registry = standard();
    return registry;
}

}  // namespace designer
