// The object inspector: the selected component's published, designable
// properties (nested objects such as the font under dotted names), each with
// an editor for its type: text, number, Boolean, enumeration by name,
// colour, pipeline, field, lines. Left, Top, Width and Height are shown in
// the report's unit. Every edit is an undo step; the panel reloads after
// any change, undo and redo included.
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
    void Reload();

private:
    void scheduleReload();
    void addRows(QObject* object, const QByteArray& prefix, int depth);
    QWidget* editorFor(QObject* holder, const QMetaProperty& prop, const QByteArray& path);
    void write(const QByteArray& path, const QVariant& value);

    TppDesignDocument& m_document;
    QTableWidget* m_table;
    QPointer<TppComponent> m_object;
    bool m_pending = false;
};
