/*
 * Turns the flat folder records into a tree and draws the icons shown beside folders and items.
 * Each node carries its folder's id in a data role, and lookups go by that role rather than by the
 * text, so a rename or a sort does not disturb them.
 */
#include "foldertree.h"

#include <QCoreApplication>
#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

using namespace repository;

namespace explorer {

QIcon FolderIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
}

QIcon RecycleBinIcon()
{
    return QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
}

namespace {

// A sheet of paper with a coloured band and the type's letter.
QIcon sheetIcon(const QColor& band, QChar letter)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(QColor(90, 90, 90));
    p.setBrush(Qt::white);
    // With the one-pixel pen the outline covers columns 2 to 13 and rows 0 to 15, so it just fits
    // the pixmap; the band fills columns 3 to 12 inside it.
    p.drawRect(2, 0, 11, 15);
    p.fillRect(3, 1, 10, 4, band);
    QFont font = p.font();
    font.setPixelSize(9);
    font.setBold(true);
    p.setFont(font);
    p.setPen(band.darker(150));
    p.drawText(QRect(3, 5, 10, 10), Qt::AlignCenter, QString(letter));
    return QIcon(pixmap);
}

}  // namespace

QIcon ItemTypeIcon(int itemType)
{
    switch (itemType) {
    case kCodeModule: return sheetIcon(QColor(60, 140, 60), QLatin1Char('C'));
    case kDataModule: return sheetIcon(QColor(190, 120, 30), QLatin1Char('D'));
    default: return sheetIcon(QColor(40, 90, 180), QLatin1Char('R'));
    }
}

void FillFolderTree(QTreeWidget& tree, const QList<TppFolderRecord>& folders, bool withRecycleBin)
{
    tree.clear();
    auto* root = new QTreeWidgetItem(&tree, {QCoreApplication::translate("ExplorerFolders", "All Folders")});
    root->setData(0, kFolderIdRole, kRootFolderId);
    root->setIcon(0, FolderIcon());
    QHash<int, QTreeWidgetItem*> nodes;
    // All nodes are made before one is hung, so a child's record may come before its parent's. The
    // root and the bin get their nodes separately, and of records sharing an id the first wins.
    for (const TppFolderRecord& f : folders) {
        if (f.FolderId == kRootFolderId || f.FolderId == kRecycleBinId || nodes.contains(f.FolderId))
            continue;
        auto* node = new QTreeWidgetItem({f.Name});
        node->setData(0, kFolderIdRole, f.FolderId);
        node->setData(0, kFolderNameRole, f.Name);
        node->setIcon(0, FolderIcon());
        // The root and the bin lack this flag, so their text cannot be edited in place.
        node->setFlags(node->flags() | Qt::ItemIsEditable);
        nodes.insert(f.FolderId, node);
    }
    // A parent that does not exist, or a chain that comes back to itself,
    // hangs the folder under the root.
    for (const TppFolderRecord& f : folders) {
        QTreeWidgetItem* node = nodes.value(f.FolderId);
        // A repeated id finds the node its first record has already hung.
        if (!node || node->parent() || node->treeWidget())
            continue;
        QTreeWidgetItem* parent = nodes.value(f.ParentId, root);
        // Walks up from the intended parent to see whether the node would become its own ancestor.
        // If 5 names 7 as parent and 7 names 5, then 5 goes under 7 first; for 7 the walk goes 5,
        // 7, meets the node itself, and 7 goes under the root.
        for (QTreeWidgetItem* up = parent; up; up = up->parent())
            if (up == node)
                parent = root;
        parent->addChild(node);
    }
    // Sorted before the bin is added, so the bin takes no part in the sort.
    tree.sortItems(0, Qt::AscendingOrder);
    root->setExpanded(true);
    if (withRecycleBin) {
        auto* bin = new QTreeWidgetItem(&tree, {QCoreApplication::translate("ExplorerFolders", "Recycle Bin")});
        bin->setData(0, kFolderIdRole, kRecycleBinId);
        bin->setIcon(0, RecycleBinIcon());
    }
}

QTreeWidgetItem* FindFolderItem(QTreeWidget& tree, int folderId)
{
    for (QTreeWidgetItemIterator it(&tree); *it; ++it)
        if (FolderIdOf(*it) == folderId)
            return *it;
    return nullptr;
}

// No item gives kNoFolder, but an item without the role reads as 0, the id of "All Folders".
int FolderIdOf(const QTreeWidgetItem* item)
{
    return item ? item->data(0, kFolderIdRole).toInt() : kNoFolder;
}

}  // namespace explorer
