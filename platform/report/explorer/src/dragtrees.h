// The explorer's two lists as drag sources, and the folder tree as the drop
// target: items and folders dropped onto a folder move there.
#pragma once

#include "report/repository/repository.h"

#include <QMimeData>
#include <QTreeWidget>

#include <optional>

namespace explorer {

inline const QString kItemsMime = QStringLiteral("application/x-korvel-report-items");
inline const QString kFolderMime = QStringLiteral("application/x-korvel-report-folder");

QMimeData* ItemsMimeData(const QList<repository::TppItemKey>& items);
QList<repository::TppItemKey> ItemsFromMime(const QMimeData& data);
QMimeData* FolderMimeData(int folderId);
std::optional<int> FolderFromMime(const QMimeData& data);

// Data role of an item list row: its TppItemKey fields.
inline constexpr int kItemFolderRole = Qt::UserRole;
inline constexpr int kItemTypeRole = Qt::UserRole + 1;
inline constexpr int kItemNameRole = Qt::UserRole + 2;
inline constexpr int kItemIdRole = Qt::UserRole + 3;
inline constexpr int kSortRole = Qt::UserRole + 4;
repository::TppItemKey ItemKeyOf(const QTreeWidgetItem* row);

class TppFolderTree : public QTreeWidget {
    Q_OBJECT
public:
    explicit TppFolderTree(QWidget* parent = nullptr);

signals:
    void Dropped(const QMimeData* data, int targetFolderId);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    bool carriesOurs(const QMimeData* data) const;
};

class TppItemList : public QTreeWidget {
    Q_OBJECT
public:
    explicit TppItemList(QWidget* parent = nullptr);

protected:
    QMimeData* mimeData(const QList<QTreeWidgetItem*>& items) const override;
    void startDrag(Qt::DropActions supportedActions) override;
    void focusInEvent(QFocusEvent* event) override;
};

// Sorts by kSortRole where a column sets it (sizes, dates), else by text.
class TppItemRow : public QTreeWidgetItem {
public:
    using QTreeWidgetItem::QTreeWidgetItem;
    bool operator<(const QTreeWidgetItem& other) const override;
};

}  // namespace explorer
