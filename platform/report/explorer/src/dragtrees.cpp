/*
 * Lets folders and report items be dragged onto a folder of the tree. Both views turn their
 * selected rows into MIME data when a drag starts, items as a binary list of keys and a folder as
 * its number. The folder tree accepts just these two formats and answers a drop by emitting
 * Dropped with the data and the target folder's id; it moves no rows itself. The FromMime
 * functions are the counterparts that decode the data. Rows of the item list carry their keys in
 * data roles, and TppItemRow sets their sort order.
 */
#include "dragtrees.h"

#include "foldertree.h"

#include <QDataStream>
#include <QDrag>
#include <QDragEnterEvent>
#include <QFocusEvent>
#include <QMimeData>

using namespace repository;

namespace explorer {

QMimeData* ItemsMimeData(const QList<TppItemKey>& items)
{
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    // The count comes first, then four fields per item; ItemsFromMime must read them in the same
    // order and integer widths.
    out << qint32(items.size());
    for (const TppItemKey& k : items)
        out << qint32(k.FolderId) << qint32(k.ItemType) << k.Name << qint32(k.ItemId);
    auto* data = new QMimeData;
    data->setData(kItemsMime, bytes);
    return data;
}

QList<TppItemKey> ItemsFromMime(const QMimeData& data)
{
    QByteArray bytes = data.data(kItemsMime);
    QDataStream in(&bytes, QIODevice::ReadOnly);
    qint32 count = 0;
    in >> count;
    QList<TppItemKey> items;
    // The status check stops at data shorter than its count says, keeping the items read whole.
    // Data without this format leaves the count at 0 and gives an empty list.
    for (qint32 i = 0; i < count && in.status() == QDataStream::Ok; ++i) {
        qint32 folder = 0, type = 0, id = 0;
        QString name;
        in >> folder >> type >> name >> id;
        if (in.status() == QDataStream::Ok)
            items.append({folder, type, name, id});
    }
    return items;
}

QMimeData* FolderMimeData(int folderId)
{
    auto* data = new QMimeData;
    data->setData(kFolderMime, QByteArray::number(folderId));
    return data;
}

std::optional<int> FolderFromMime(const QMimeData& data)
{
    if (!data.hasFormat(kFolderMime))
        return std::nullopt;
    bool ok = false;
    // Text that is not a number gives no folder rather than the 0 that toInt returns for it.
    const int id = data.data(kFolderMime).toInt(&ok);
    return ok ? std::optional<int>(id) : std::nullopt;
}

TppItemKey ItemKeyOf(const QTreeWidgetItem* row)
{
    // The key is read from column 0, whichever column was clicked or sorted.
    return {row->data(0, kItemFolderRole).toInt(), row->data(0, kItemTypeRole).toInt(),
            row->data(0, kItemNameRole).toString(), row->data(0, kItemIdRole).toInt()};
}

TppFolderTree::TppFolderTree(QWidget* parent) : QTreeWidget(parent)
{
    setHeaderHidden(true);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QMimeData* TppFolderTree::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    if (items.isEmpty())
        return nullptr;
    // The root and the recycle bin give no data, and without data startDrag begins no drag, so
    // they stay in place.
    const int id = FolderIdOf(items.first());
    if (id == kRootFolderId || id == kRecycleBinId)
        return nullptr;
    return FolderMimeData(id);
}

// The window rebuilds the lists after a drop; the view must not remove the
// dragged rows itself afterwards.
void TppFolderTree::startDrag(Qt::DropActions)
{
    QMimeData* data = mimeData(selectedItems());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    // The drag takes ownership of the data here.
    drag->setMimeData(data);
    drag->setPixmap(FolderIcon().pixmap(16, 16));
    drag->exec(Qt::MoveAction);
}

bool TppFolderTree::carriesOurs(const QMimeData* data) const
{
    return data && (data->hasFormat(kItemsMime) || data->hasFormat(kFolderMime));
}

void TppFolderTree::dragEnterEvent(QDragEnterEvent* event)
{
    // Entering needs only a known format; whether a folder lies under the pointer is checked at
    // each move and again at the drop.
    if (carriesOurs(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TppFolderTree::dragMoveEvent(QDragMoveEvent* event)
{
    if (carriesOurs(event->mimeData()) && itemAt(event->position().toPoint()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TppFolderTree::dropEvent(QDropEvent* event)
{
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    if (!target || !carriesOurs(event->mimeData())) {
        event->ignore();
        return;
    }
    // The drop counts as a move, whatever action was proposed.
    event->setDropAction(Qt::MoveAction);
    event->accept();
    emit Dropped(event->mimeData(), FolderIdOf(target));
}

TppItemList::TppItemList(QWidget* parent) : QTreeWidget(parent)
{
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragOnly);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setRootIsDecorated(false);
    setSortingEnabled(true);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
}

QMimeData* TppItemList::mimeData(const QList<QTreeWidgetItem*>& items) const
{
    QList<TppItemKey> keys;
    for (const QTreeWidgetItem* row : items)
        keys.append(ItemKeyOf(row));
    return keys.isEmpty() ? nullptr : ItemsMimeData(keys);
}

void TppItemList::startDrag(Qt::DropActions)
{
    QMimeData* data = mimeData(selectedItems());
    if (!data)
        return;
    auto* drag = new QDrag(this);
    drag->setMimeData(data);
    // One report icon stands for the whole selection, whatever types it holds.
    drag->setPixmap(ItemTypeIcon(kReport).pixmap(16, 16));
    drag->exec(Qt::MoveAction);
}

// Coming to the list from the keyboard selects a row, so the commands on it
// can be used at once.
void TppItemList::focusInEvent(QFocusEvent* event)
{
    QTreeWidget::focusInEvent(event);
    // With the mouse, the click itself chooses the row; an existing selection is kept.
    if (event->reason() == Qt::MouseFocusReason || !selectedItems().isEmpty() || topLevelItemCount() == 0)
        return;
    // A row can be current without being selected, so it is preferred to the first row.
    setCurrentItem(currentItem() ? currentItem() : topLevelItem(0));
}

bool TppItemRow::operator<(const QTreeWidgetItem& other) const
{
    // A row outside a tree has no sort column and compares by column 0.
    const int column = treeWidget() ? treeWidget()->sortColumn() : 0;
    const QVariant mine = data(column, kSortRole);
    const QVariant theirs = other.data(column, kSortRole);
    // Sort values are compared by their own type, so the numbers 9 and 10 keep that order, while
    // as text "10" comes before "9". If either row lacks one, the shown text decides, ignoring
    // case.
    if (mine.isValid() && theirs.isValid())
        return QVariant::compare(mine, theirs) == QPartialOrdering::Less;
    return text(column).compare(other.text(column), Qt::CaseInsensitive) < 0;
}

}  // namespace explorer
