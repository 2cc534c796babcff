/*
 * Keeps, in the workspace settings, the folder each deleted item came from, and picks where it
 * goes back to. Storing, reading and forgetting build the same key, so they need the same ItemId,
 * or the same type and name.
 */
#include "restore.h"

#include "windowstate.h"

namespace explorer {

namespace {

// An item is known by its ItemId; without one, by its type and name.
QString keyOf(const repository::TppItemKey& item)
{
    // ItemId 42 gives "RecycleBin/Item42"; without an id, "Sales" and "SALES" share a key.
    if (item.ItemId >= 0)
        return QStringLiteral("RecycleBin/Item%1").arg(item.ItemId);
    return QStringLiteral("RecycleBin/Type%1-%2").arg(item.ItemType).arg(item.Name.toLower());
}

}  // namespace

int RestoreTarget(std::optional<int> deletedFrom, const QSet<int>& folderIds)
{
    if (deletedFrom && *deletedFrom != repository::kRecycleBinId
        && (*deletedFrom == repository::kRootFolderId || folderIds.contains(*deletedFrom)))
        return *deletedFrom;
    return repository::kRootFolderId;
}

void RememberDeletedFrom(const repository::TppItemKey& item, int folderId)
{
    WorkspaceSettings()->setValue(keyOf(item), folderId);
}

std::optional<int> DeletedFrom(const repository::TppItemKey& item)
{
    bool ok = false;
    const int folder = WorkspaceSettings()->value(keyOf(item)).toInt(&ok);
    // A missing entry also converts to 0, the root's id, so `ok` tells the two apart.
    return ok ? std::optional<int>(folder) : std::nullopt;
}

void ForgetDeletedFrom(const repository::TppItemKey& item)
{
    WorkspaceSettings()->remove(keyOf(item));
}

}  // namespace explorer
