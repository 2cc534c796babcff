/*
 * Lists the fields of a data view's pipelines and lets them be dragged out. The constructor fills
 * one top-level row per field and stores the pipeline and field names in item data; mimeData()
 * later builds the drag from those names, not from the shown texts.
 */
#include "fieldlist.h"

#include "report/designer/fielddrag.h"
#include "report/model/dataview.h"
#include "report/model/pipeline.h"

#include <QMetaEnum>
#include <QMimeData>

namespace dataworkspace {
namespace {

// A value the enum does not know has no key, and gives an empty text.
QString typeText(model::TppDataType type)
{
    // "dtString" is shown as "String".
    const QString name = QString::fromLatin1(QMetaEnum::fromType<model::TppDataType>().valueToKey(type));
    return name.startsWith(QLatin1String("dt")) ? name.mid(2) : name;
}

}  // namespace

TdaFieldList::TdaFieldList(const TdaDataView& view, QWidget* parent) : QTreeWidget(parent)
{
    setHeaderLabels({tr("Name"), tr("Size"), tr("Type")});
    setRootIsDecorated(false);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setDefaultDropAction(Qt::CopyAction);
    for (const TppDataPipeline* pipeline : view.DataPipelines())
        for (const TppField* field : pipeline->ChildrenOfType<TppField>()) {
            // Giving the tree as parent appends the item, so rows follow pipeline order and then
            // field order. A length of 0 is shown as blank.
            auto* item = new QTreeWidgetItem(this, {field->FieldAlias().isEmpty() ? field->FieldName() : field->FieldAlias(),
                                                    field->FieldLength() > 0 ? QString::number(field->FieldLength()) : QString(),
                                                    typeText(field->DataType())});
            item->setData(0, kPipelineRole, pipeline->Name());
            // The real field name, since column 0 may show the alias instead.
            item->setData(0, kFieldRole, field->FieldName());
        }
    // A stored width of 0 or less leaves the column at Qt's default.
    if (view.NameColumnWidth() > 0)
        setColumnWidth(0, view.NameColumnWidth());
    if (view.SizeColumnWidth() > 0)
        setColumnWidth(1, view.SizeColumnWidth());
    if (view.TypeColumnWidth() > 0)
        setColumnWidth(2, view.TypeColumnWidth());
}

QStringList TdaFieldList::mimeTypes() const
{
    return {QString::fromLatin1(designer::kFieldDragMimeType)};
}

// The caller owns the returned object. With no items it returns null, and Qt then starts no drag.
QMimeData* TdaFieldList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    // In the list's order, whatever order they were selected in.
    QList<QTreeWidgetItem*> ordered = items;
    // Rows selected as 3, 1, 2 are dragged as 1, 2, 3.
    std::sort(ordered.begin(), ordered.end(), [this](QTreeWidgetItem* a, QTreeWidgetItem* b) {
        return indexOfTopLevelItem(a) < indexOfTopLevelItem(b);
    });
    QList<designer::TppDraggedField> fields;
    for (const QTreeWidgetItem* item : std::as_const(ordered))
        fields.append({item->data(0, kPipelineRole).toString(), item->data(0, kFieldRole).toString()});
    if (fields.isEmpty())
        return nullptr;
    auto* mime = new QMimeData;
    designer::SetDraggedFields(*mime, fields);
    return mime;
}

}  // namespace dataworkspace
