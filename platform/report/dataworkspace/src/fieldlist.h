// A data view's field list in the Data tab: name, size and type of each
// field of the view's pipelines. Selected fields drag onto the design
// surface, which places a data component for each.
#pragma once

#include <QTreeWidget>

class TdaDataView;

namespace dataworkspace {

class TdaFieldList : public QTreeWidget {
    Q_OBJECT

public:
    explicit TdaFieldList(const TdaDataView& view, QWidget* parent = nullptr);

    // Item data: the pipeline's component name and the field's FieldName.
    static constexpr int kPipelineRole = Qt::UserRole;
    static constexpr int kFieldRole = Qt::UserRole + 1;

protected:
    QStringList mimeTypes() const override;
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    Qt::DropActions supportedDropActions() const override { return Qt::CopyAction; }
};

}  // namespace dataworkspace
