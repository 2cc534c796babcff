// Which editor a property gets, and whether its row is shown. A property is
// looked up by its holder's class and name first (the class or any class it
// derives from), then by kind: enumeration, set of flags, the class a pointer
// points to, and last the value's type. A property nothing matches has no
// row.
#pragma once

#include "panels/properties/editor.h"

#include <QHash>
#include <QMetaObject>

#include <memory>

namespace designer {

using TppEditorFactory = std::function<std::unique_ptr<TppPropertyEditor>(TppEditorSite)>;

enum class TppRowKind {
    Shown,
    Advanced,  // shown only when the inspector shows advanced properties
    Hidden,
};

// Decides a row's kind from the selected components.
using TppRowRule = std::function<TppRowKind(const QList<QObject*>& components)>;

class TppEditorRegistry {
public:
    // The designer's own editors and rules.
    static const TppEditorRegistry& Standard();

    void ForProperty(const QMetaObject* holder, const QByteArray& property, TppEditorFactory make);
    void RuleFor(const QMetaObject* holder, const QByteArray& property, TppRowRule rule);
    void ForEnums(TppEditorFactory make) { m_enums = std::move(make); }
    void ForFlags(TppEditorFactory make) { m_flags = std::move(make); }
    // A pointer to an object of `pointee` or of a class derived from it.
    void ForPointer(const QMetaObject* pointee, TppEditorFactory make);
    void ForType(int metaTypeId, TppEditorFactory make);

    // A new editor for the site's property, held by an object of `holder`;
    // null when no editor fits.
    std::unique_ptr<TppPropertyEditor> Create(const QMetaObject* holder, TppEditorSite site) const;
    TppRowKind Kind(const QMetaObject* holder, const QByteArray& property, const QList<QObject*>& components) const;

private:
    using Key = QPair<QByteArray, QByteArray>;
    template <typename T>
    const T* byClass(const QHash<Key, T>& table, const QMetaObject* holder, const QByteArray& property) const;

    QHash<Key, TppEditorFactory> m_properties;
    QHash<Key, TppRowRule> m_rules;
    TppEditorFactory m_enums;
    TppEditorFactory m_flags;
    QList<QPair<const QMetaObject*, TppEditorFactory>> m_pointers;
    QHash<int, TppEditorFactory> m_types;
};

}  // namespace designer
