// Restoring an item from the Recycle Bin. The item's record keeps no trace
// of the folder it came from (only its FolderId changes on delete), so the
// explorer remembers that folder, per user, beside its window state.
#pragma once

#include "report/repository/repository.h"

#include <QSet>

#include <optional>

namespace explorer {

// Where a restored item goes: the folder it was deleted from while that
// folder still exists, else the root, "All Folders".
int RestoreTarget(std::optional<int> deletedFrom, const QSet<int>& folderIds);

// The folder an item of the Recycle Bin was deleted from, as remembered
// when this user deleted it; kept until it is restored.
void RememberDeletedFrom(const repository::TppItemKey& item, int folderId);
std::optional<int> DeletedFrom(const repository::TppItemKey& item);
void ForgetDeletedFrom(const repository::TppItemKey& item);

}  // namespace explorer
