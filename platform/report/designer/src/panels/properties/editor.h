// One row's editor in the object inspector. An editor shows what the selected
// objects hold at its property path (read) and hands an edit back to the
// inspector (write), which records it as one undo step on every object. It
// owns no model state: the inspector asks it to read again whenever the
// objects' values at the path change.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaProperty>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <optional>

namespace designer {

class TppDesignDocument;

// What an editor is made for: the property (as declared on the first
// object's holder), its dotted path, the document, and where edits go.
struct TppEditorSite {
    TppDesignDocument* document = nullptr;
    QMetaProperty property;
    QByteArray path;
    std::function<void(const QVariant&)> write;
};

class TppPropertyEditor : public QObject {
public:
    explicit TppPropertyEditor(TppEditorSite site) : m_site(std::move(site)) {}
    ~TppPropertyEditor() override;

    // The widget shown in the value column. The view that shows it owns it.
    QWidget* Widget() const { return m_widget; }
    // Shows the value the objects agree on, or a blank when they differ.
    virtual void read(const QList<QObject*>& objects) = 0;
    // Hands an edit to the inspector.
    void write(const QVariant& value) const { m_site.write(value); }

    const TppEditorSite& Site() const { return m_site; }

    // The value every object holds at the path; none when they differ.
    std::optional<QVariant> Shared(const QList<QObject*>& objects) const;

protected:
    void setWidget(QWidget* widget) { m_widget = widget; }

private:
    TppEditorSite m_site;
    QPointer<QWidget> m_widget;
};

}  // namespace designer
