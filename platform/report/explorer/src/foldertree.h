// The folder tree as both the explorer window and the chooser dialogs show
// it: "All Folders" (0) at the root, every folder under its parent (under the
// root when the parent does not exist), and "Recycle Bin" (-2) beside it.
#pragma once

#include "report/repository/repository.h"

#include <QIcon>

class QTreeWidget;
class QTreeWidgetItem;

namespace explorer {

inline constexpr int kFolderIdRole = Qt::UserRole;
inline constexpr int kFolderNameRole = Qt::UserRole + 1;   // the stored name, while the text is edited

QIcon FolderIcon();
QIcon RecycleBinIcon();
// Each item type has an icon of its own; an unknown type gets the report's.
QIcon ItemTypeIcon(int itemType);

void FillFolderTree(QTreeWidget& tree, const QList<repository::TppFolderRecord>& folders, bool withRecycleBin);
QTreeWidgetItem* FindFolderItem(QTreeWidget& tree, int folderId);
int FolderIdOf(const QTreeWidgetItem* item);

}  // namespace explorer
