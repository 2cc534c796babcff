// The report repository: the explorer's folders and stored items, kept in the
// folder and item tables and reached through their two pipelines. Records are
// found by locating from the first record, text compared without regard to
// letter case; the first match counts.
#pragma once

#include "report/model/errors.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QVariant>

#include <functional>

class TppDataPipeline;
namespace engine {
class TDataSet;
}

namespace repository {

// The folder table's field names.
struct TppFolderFieldNames {
    QString FolderId = QStringLiteral("FolderId");
    QString Name = QStringLiteral("Name");
    QString ParentId = QStringLiteral("ParentId");
};

// The item table's field names.
struct TppItemFieldNames {
    QString Deleted = QStringLiteral("Deleted");
    QString FolderId = QStringLiteral("FolderId");
    QString ItemId = QStringLiteral("ItemId");
    QString Modified = QStringLiteral("Modified");
    QString Name = QStringLiteral("Name");
    QString Size = QStringLiteral("Size");
    QString Template = QStringLiteral("Template");
    QString ItemType = QStringLiteral("ItemType");
};

inline constexpr int kRootFolderId = 0;
inline constexpr int kRecycleBinId = -2;
inline constexpr int kNoFolder = -1;
inline constexpr int kReport = 1;
inline constexpr int kCodeModule = 2;
inline constexpr int kDataModule = 3;
// "Report", "Code Module", "Data Module"; empty for another type.
QString ItemTypeName(int itemType);

struct TppFolderRecord {
    int FolderId = 0;
    QString Name;
    int ParentId = 0;
};

struct TppItemRecord {
    int ItemId = 0;
    int FolderId = 0;
    QString Name;
    int ItemType = repository::kReport;
    QDateTime Modified;   // invalid when empty
    int Size = 0;
    QDateTime Deleted;    // invalid when empty
};

// Which item: its folder, type and name; ItemId, when known (not -1), picks
// one of several same-named items in the Recycle Bin.
struct TppItemKey {
    int FolderId = repository::kRootFolderId;
    int ItemType = repository::kReport;
    QString Name;
    int ItemId = -1;
};

// A refused operation (a name already used, a folder that cannot be deleted)
// or a record that cannot be written; the message says which.
class ERepositoryError : public EReportError {
public:
    using EReportError::EReportError;
};

class TppRepository {
    Q_DECLARE_TR_FUNCTIONS(TppRepository)

public:
    // Asked before a merge or a replace; false cancels the move.
    using Confirm = std::function<bool(const QString& question)>;

    TppRepository(TppDataPipeline* folders, TppDataPipeline* items, TppFolderFieldNames folderFields,
                  TppItemFieldNames itemFields);

    // Listing. Items come in table order.
    QList<TppFolderRecord> Folders() const;
    QList<TppItemRecord> Items(int folderId) const;

    // A new folder under `parentId`; answers its FolderId, or -1 when the
    // record cannot be found again after posting.
    int NewFolder(const QString& name, int parentId);
    void RenameFolder(int folderId, const QString& newName);
    // Answers false when the user declines the merge; the target must not be
    // the folder itself or one inside it.
    bool MoveFolder(int folderId, int newParentId, const Confirm& confirmMerge);
    // Items go to the Recycle Bin; the folder records are deleted, sub-folders first.
    void DeleteFolder(int folderId);

    // To the Recycle Bin; inside it, for good.
    void DeleteItem(const TppItemKey& item);
    void RenameItem(const TppItemKey& item, const QString& newName);
    // Answers false when the user declines to replace a same-named item.
    bool MoveItem(const TppItemKey& item, int targetFolderId, const Confirm& confirmReplace);
    // Every item of the Recycle Bin is deleted for good.
    void EmptyRecycleBin();

    // "Report1", "Report2", ...: the first not used by an item of that type in the folder.
    QString UniqueItemName(int folderId, int itemType, const QString& stem = QStringLiteral("Report")) const;
    // "New Folder", "New Folder (2)", ...: the first not used among the sub-folders.
    QString UniqueFolderName(int parentId) const;
    bool FolderNameUsed(int parentId, const QString& name, int exceptFolderId = repository::kNoFolder) const;
    bool ItemNameUsed(int folderId, int itemType, const QString& name) const;
    bool ItemExists(const TppItemKey& item) const;

    // The stored template of the item (ETemplateError-free: raw bytes).
    QByteArray LoadTemplate(const TppItemKey& item) const;
    // Edits the item's record, or inserts it; sets ItemType, FolderId, Size
    // (the template's byte length), Modified (local now) and Template.
    void SaveTemplate(const TppItemKey& item, const QByteArray& data);
    // True when the Template field is a memo (text form), false for a blob.
    bool TemplateIsText() const;

    // Whether the item table has the (unchecked) ItemType field.
    bool HasItemType() const;

private:
    engine::TDataSet* folderSet() const;
    engine::TDataSet* itemSet() const;
    bool locateFolder(int folderId) const;
    bool locateItem(const TppItemKey& item) const;
    QList<int> folderAndDescendants(int folderId) const;
    void mergeFolder(int movedId, int targetId);
    void moveItemRecord(const TppItemKey& item, int targetFolderId);
    void deleteItemRecord(const TppItemKey& item);
    TppItemRecord readItem() const;
    // A table whose file is marked read-only fails before anything changes.
    void checkWritable(engine::TDataSet* table) const;
    template <class F> void write(engine::TDataSet* table, F&& change) const;

    QPointer<TppDataPipeline> m_folders;
    QPointer<TppDataPipeline> m_items;
    TppFolderFieldNames m_folderFields;
    TppItemFieldNames m_itemFields;
};

}  // namespace repository
