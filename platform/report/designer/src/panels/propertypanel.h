// The object inspector: the selected components' published, designable
// properties (nested objects such as the font under dotted names), each with
// an editor for its type: text, number, Boolean, enumeration by name,
// colour, pipeline, field, lines. Left, Top, Width and Height are shown in
// the report's unit. With several selected it lists the properties all of
// them have (same name and type), shows a value where they agree and a blank
// where they differ, and writes an edit to each of them. Every edit is one
// undo step; the panel reloads after any change, undo and redo included.
#pragma once

#include <QPointer>
#include <QWidget>

class QTableWidget;
class TppComponent;
class TppDesignDocument;

class TppInspector : public QWidget {
    Q_OBJECT

public:
    TppInspector(TppDesignDocument& document, QWidget* parent = nullptr);

    QTableWidget* Table() const { return m_table; }
    // The row of a property path, or -1.
    int RowOf(const QString& path) const;
    QWidget* EditorOf(const QString& path) const;
    // Whether the selected components differ at the path's row.
    bool Mixed(const QString& path) const;
    void Reload();

private:
    void scheduleReload();
    void addRows(QObject* object, const QByteArray& prefix, int depth);
    bool common(const QMetaProperty& prop, const QByteArray& path) const;
    bool differs(const QByteArray& path, const QVariant& value) const;
    QWidget* editorFor(QObject* holder, const QMetaProperty& prop, const QByteArray& path, bool mixed);
    void write(const QByteArray& path, const QVariant& value);
    QList<TppComponent*> objects() const;

    TppDesignDocument& m_document;
    QTableWidget* m_table;
    QList<QPointer<TppComponent>> m_objects;
    QStringList m_mixed;
    QList<QMetaObject::Connection> m_fieldsWatch;
    bool m_pending = false;
};
