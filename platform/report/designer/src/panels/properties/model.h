// The inspector's rows over the selected components: one row for each
// published, designable, writable property they all have (same path, same
// type), nested objects such as the font under dotted names, and the name
// when one component is selected. Each row holds its editor and the values it
// last showed; Refresh reads every row's values again and has only the rows
// whose values changed read by their editors.
#pragma once

#include "panels/properties/editor.h"

#include <QAbstractTableModel>
#include <QPointer>

#include <memory>
#include <vector>

class TppComponent;

namespace designer {

class TppDesignDocument;
class TppEditorRegistry;

class TppInspectorModel : public QAbstractTableModel {
    Q_OBJECT

public:
    TppInspectorModel(TppDesignDocument& document, const TppEditorRegistry& registry, QObject* parent = nullptr);
    ~TppInspectorModel() override;

    // Builds the rows afresh for the objects.
    void Show(const QList<TppComponent*>& objects, bool advanced);
    // Re-reads the rows whose values changed; returns their paths.
    QStringList Refresh();
    // Has the row at the path read again whatever its values (a field list
    // that follows its pipeline).
    void Reread(const QByteArray& path);

    int RowOf(const QString& path) const;
    QWidget* EditorAt(int row) const;
    bool Mixed(int row) const;
    QList<TppComponent*> Objects() const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    struct Row {
        QByteArray path;
        std::unique_ptr<TppPropertyEditor> editor;
        QList<QVariant> values;
    };

    void addRows(QObject* holder, const QByteArray& prefix, int depth, bool advanced);
    bool common(const QMetaProperty& prop, const QByteArray& path) const;
    QList<QVariant> valuesAt(const Row& row) const;
    void readRow(Row& row);
    void write(const QByteArray& path, const QVariant& value);
    void rename(const QString& name);

    TppDesignDocument& m_document;
    const TppEditorRegistry& m_registry;
    QList<QPointer<TppComponent>> m_objects;
    std::vector<Row> m_rows;
};

}  // namespace designer
