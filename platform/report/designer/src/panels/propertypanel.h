// The object inspector: the selected components' published, designable
// properties (nested objects such as the font under dotted names), each with
// the editor the editor registry gives it. Left, Top, Width and Height are
// shown in the report's unit. With several selected it lists the properties
// all of them have, shows a value where they agree and a blank where they
// differ, and writes an edit to each of them. Every edit is one undo step.
// A new selection builds the rows afresh; any other change (an edit, undo,
// redo, a component's own code) re-reads only the rows whose values changed.
// Rarely wanted properties (a font's character set and cell height, the tag)
// are listed only while "Show advanced properties" is ticked.
#pragma once

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QTableView;

namespace designer {

class TppDesignDocument;
class TppInspectorModel;

class TppInspector : public QWidget {
    Q_OBJECT

public:
    TppInspector(TppDesignDocument& document, QWidget* parent = nullptr);

    QTableView* Table() const { return m_view; }
    // The row of a property path, or -1.
    int RowOf(const QString& path) const;
    QWidget* EditorOf(const QString& path) const;
    // Whether the selected components differ at the path's row.
    bool Mixed(const QString& path) const;
    // Builds the rows afresh.
    void Reload();
    void ShowAdvanced(bool on);
    // The paths the last refresh re-read.
    QStringList LastRefreshed() const { return m_lastRefreshed; }

private:
    void scheduleRefresh();
    void refresh();
    void watchPipelines();
    void placeEditors();

    TppDesignDocument& m_document;
    TppInspectorModel* m_model;
    QTableView* m_view;
    QCheckBox* m_advanced;
    QList<QMetaObject::Connection> m_fieldsWatch;
    QStringList m_lastRefreshed;
    bool m_pending = false;
};

}  // namespace designer
