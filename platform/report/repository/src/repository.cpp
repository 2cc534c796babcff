/*
 * Keeps the tree of folders and the items stored in them as records of two tables, and lists,
 * names, moves, merges and deletes them. Each table is walked through its single cursor: a locate
 * puts it on a record, and the read, edit or delete that follows acts on that record, so a scan of
 * the same table in between calls for a new locate. Changes go through write, which tests the file
 * first and turns engine errors into ERepositoryError. Operations over many records work on lists
 * copied beforehand, because their steps move the cursor.
 */
#include "report/repository/repository.h"

#include "report/model/pipeline.h"

#include "engine/errors.h"
#include "engine/table.h"

#include <QFileInfo>
#include <QSet>

namespace repository {

QString ItemTypeName(int itemType)
{
    switch (itemType) {
    case kReport: return TppRepository::tr("Report");
    case kCodeModule: return TppRepository::tr("Code Module");
    case kDataModule: return TppRepository::tr("Data Module");
    default: return {};
    }
}

namespace {

QString tableName(const engine::TDataSet* table)
{
    if (auto* t = qobject_cast<const engine::TTable*>(table))
        return t->TableName();
    return table->objectName();
}

QString cannotWrite(const engine::TDataSet* table, const QString& reason)
{
    return TppRepository::tr("The table '%1' cannot be written: %2").arg(tableName(table), reason);
}

// Opens the pipeline on first use, so callers need not. A pipeline that is gone (the QPointer is
// null then), of another class or without a data set ends in the same error; `role` only names it
// in the message.
engine::TDataSet* openDataSet(TppDataPipeline* pipeline, const char* role)
{
    auto* bde = qobject_cast<TppBDEPipeline*>(pipeline);
    if (!bde || !bde->DataSet())
        throw ERepositoryError(TppRepository::tr("The %1 pipeline has no table").arg(QLatin1String(role)));
    if (!bde->Active())
        bde->Open();
    return bde->DataSet();
}

// The type as it reads inside a sentence: kCodeModule gives "code module", an unknown type "item".
QString lowerTypeName(int itemType)
{
    const QString name = ItemTypeName(itemType);
    return name.isEmpty() ? QStringLiteral("item") : name.toLower();
}

}  // namespace

TppRepository::TppRepository(TppDataPipeline* folders, TppDataPipeline* items, TppFolderFieldNames folderFields,
                             TppItemFieldNames itemFields)
    : m_folders(folders), m_items(items), m_folderFields(std::move(folderFields)), m_itemFields(std::move(itemFields))
{
}

engine::TDataSet* TppRepository::folderSet() const
{
    return openDataSet(m_folders, "folder");
}

engine::TDataSet* TppRepository::itemSet() const
{
    return openDataSet(m_items, "item");
}

bool TppRepository::HasItemType() const
{
    // Tables without this field are accepted; locateItem, readItem and SaveTemplate each have a
    // path for them.
    return itemSet()->FindField(m_itemFields.ItemType) != nullptr;
}

bool TppRepository::TemplateIsText() const
{
    return itemSet()->FieldByName(m_itemFields.Template)->DataType() == engine::TFieldType::ftMemo;
}

// A read-only file is caught before the first change, so an operation of
// several steps never stops half done; any other refusal of the engine
// cancels the record in progress.
void TppRepository::checkWritable(engine::TDataSet* table) const
{
    // Only a TTable has a file to look at; another data set passes, and its refusal, if any, comes
    // out of the change itself.
    auto* t = qobject_cast<engine::TTable*>(table);
    if (!t)
        return;
    // The file's own read-only mark counts even for a user the system would let write.
    const QFileInfo file(t->FilePath());
    const auto writeBits = QFileDevice::WriteOwner | QFileDevice::WriteGroup
                           | QFileDevice::WriteOther;
    // The mask is zero only when neither owner, group nor others may write. A file that does not
    // exist passes.
    if (file.exists() && (!file.isWritable() || !(file.permissions() & writeBits)))
        throw ERepositoryError(cannotWrite(table, tr("the file is read-only.")));
}

template <class F> void TppRepository::write(engine::TDataSet* table, F&& change) const
{
    // Stands outside the try, so its error leaves as it is and no record is in progress yet.
    checkWritable(table);
    try {
        change();
    } catch (const engine::EDatabaseError& e) {
        // A refused Post leaves the record in edit or insert state, and Cancel drops it so that
        // the table can be used again. In other states, as after a refused Delete, there is
        // nothing to cancel.
        if (table->State() == engine::TDataSetState::dsEdit || table->State() == engine::TDataSetState::dsInsert)
            table->Cancel();
        throw ERepositoryError(cannotWrite(table, e.Message()));
    } catch (const ERepositoryError&) {
        // Must stand before the EReportError handler: ERepositoryError derives from it and would
        // otherwise be wrapped in a second "cannot be written" message.
        throw;
    } catch (const EReportError& e) {
        if (table->State() == engine::TDataSetState::dsEdit || table->State() == engine::TDataSetState::dsInsert)
            table->Cancel();
        throw ERepositoryError(cannotWrite(table, e.Message()));
    }
}

QList<TppFolderRecord> TppRepository::Folders() const
{
    engine::TDataSet* t = folderSet();
    QList<TppFolderRecord> folders;
    // Runs the cursor to the end of the table, so a folder located before this call must be
    // located again.
    for (t->First(); !t->Eof(); t->Next())
        folders.append({int(t->FieldByName(m_folderFields.FolderId)->AsInteger()),
                        t->FieldByName(m_folderFields.Name)->AsString(),
                        int(t->FieldByName(m_folderFields.ParentId)->AsInteger())});
    return folders;
}

// Reads the record the cursor stands on and does not move it, which lets Items call it in the
// middle of its scan.
TppItemRecord TppRepository::readItem() const
{
    engine::TDataSet* t = itemSet();
    // A missing field and an empty one both give an invalid date.
    auto dateTime = [&](const QString& name) {
        engine::TField* f = t->FindField(name);
        return f && !f->IsNull() ? f->AsDateTime() : QDateTime();
    };
    TppItemRecord item;
    item.ItemId = int(t->FieldByName(m_itemFields.ItemId)->AsInteger());
    item.FolderId = int(t->FieldByName(m_itemFields.FolderId)->AsInteger());
    item.Name = t->FieldByName(m_itemFields.Name)->AsString();
    // Without the field the item keeps the default type, kReport.
    if (engine::TField* type = t->FindField(m_itemFields.ItemType))
        item.ItemType = int(type->AsInteger());
    item.Modified = dateTime(m_itemFields.Modified);
    item.Size = int(t->FieldByName(m_itemFields.Size)->AsInteger());
    item.Deleted = dateTime(m_itemFields.Deleted);
    return item;
}

QList<TppItemRecord> TppRepository::Items(int folderId) const
{
    // The result is a copy, so callers can move or delete the listed records while they go through
    // it.
    engine::TDataSet* t = itemSet();
    engine::TField* folder = t->FieldByName(m_itemFields.FolderId);
    QList<TppItemRecord> items;
    for (t->First(); !t->Eof(); t->Next())
        if (folder->AsInteger() == folderId)
            items.append(readItem());
    return items;
}

// On success the cursor stays on the folder's record, and callers read, edit or delete it right
// after.
bool TppRepository::locateFolder(int folderId) const
{
    return folderSet()->Locate(m_folderFields.FolderId, folderId);
}

bool TppRepository::locateItem(const TppItemKey& item) const
{
    engine::TDataSet* t = itemSet();
    // Same-named items gather in the Recycle Bin; there the identity tells them apart.
    if (item.FolderId == kRecycleBinId && item.ItemId >= 0)
        return t->Locate(m_itemFields.ItemId, item.ItemId);
    // Without a type field, folder and name alone identify an item, whatever type the key gives.
    if (!HasItemType())
        return t->Locate(m_itemFields.FolderId + u';' + m_itemFields.Name, QVariantList{item.FolderId, item.Name},
                         engine::loCaseInsensitive);
    // The values must stand in the same order as the field names joined by semicolons.
    return t->Locate(m_itemFields.FolderId + u';' + m_itemFields.ItemType + u';' + m_itemFields.Name,
                     QVariantList{item.FolderId, item.ItemType, item.Name}, engine::loCaseInsensitive);
}

bool TppRepository::FolderNameUsed(int parentId, const QString& name, int exceptFolderId) const
{
    for (const TppFolderRecord& f : Folders())
        if (f.ParentId == parentId && f.FolderId != exceptFolderId && f.Name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

bool TppRepository::ItemNameUsed(int folderId, int itemType, const QString& name) const
{
    // With ItemId -1 the search goes by name even in the Recycle Bin. It moves the item table's
    // cursor.
    return locateItem({folderId, itemType, name, -1});
}

bool TppRepository::ItemExists(const TppItemKey& item) const
{
    return locateItem(item);
}

QString TppRepository::UniqueItemName(int folderId, int itemType, const QString& stem) const
{
    // Fills gaps: with Report1 and Report3 in the folder the answer is Report2. Letter case does
    // not count, so "report1" also takes up the number 1.
    for (int n = 1;; ++n) {
        const QString name = stem + QString::number(n);
        if (!ItemNameUsed(folderId, itemType, name))
            return name;
    }
}

QString TppRepository::UniqueFolderName(int parentId) const
{
    const QString stem = tr("New Folder");
    if (!FolderNameUsed(parentId, stem))
        return stem;
    // Counting starts at 2, since the plain name stands for the first folder.
    for (int n = 2;; ++n) {
        const QString name = QStringLiteral("%1 (%2)").arg(stem).arg(n);
        if (!FolderNameUsed(parentId, name))
            return name;
    }
}

int TppRepository::NewFolder(const QString& name, int parentId)
{
    if (name.trimmed().isEmpty())
        throw ERepositoryError(tr("A folder needs a name"));
    if (FolderNameUsed(parentId, name))
        throw ERepositoryError(tr("A folder named '%1' already exists here").arg(name));
    engine::TDataSet* t = folderSet();
    // The FolderId is not set here but comes from the table, so the new record is found again by
    // name and parent. The check above has made sure that no sibling has that name.
    const QString key = m_folderFields.Name + u';' + m_folderFields.ParentId;
    auto insert = [&] {
        write(t, [&] {
            t->Append();
            t->FieldByName(m_folderFields.Name)->SetAsString(name);
            t->FieldByName(m_folderFields.ParentId)->SetAsInteger(parentId);
            t->Post();
        });
    };
    auto readBack = [&]() -> int {
        if (!t->Locate(key, QVariantList{name, parentId}, engine::loCaseInsensitive))
            return kNoFolder;
        return int(t->FieldByName(m_folderFields.FolderId)->AsInteger());
    };
    insert();
    int folderId = readBack();
    // readBack has left the cursor on the new record, so Delete removes that one. A folder with
    // identity 0 could not be told from the root: its sub-folders and items would carry the root's
    // number.
    if (folderId == kRootFolderId) {
        // Identity 0 is the root's: the record is made once more.
        write(t, [&] { t->Delete(); });
        insert();
        folderId = readBack();
    }
    return folderId;
}

void TppRepository::RenameFolder(int folderId, const QString& newName)
{
    if (folderId == kRootFolderId || folderId == kRecycleBinId)
        throw ERepositoryError(tr("This folder cannot be renamed"));
    if (newName.trimmed().isEmpty())
        throw ERepositoryError(tr("A folder needs a name"));
    if (!locateFolder(folderId))
        throw ERepositoryError(tr("The folder no longer exists"));
    const int parentId = int(folderSet()->FieldByName(m_folderFields.ParentId)->AsInteger());
    // Leaving out the folder itself allows a change of letter case alone, such as "sales" to
    // "Sales".
    if (FolderNameUsed(parentId, newName, folderId))
        throw ERepositoryError(tr("A folder named '%1' already exists here").arg(newName));
    engine::TDataSet* t = folderSet();
    // FolderNameUsed has scanned the table, so the cursor must be put back before Edit; otherwise
    // another record would be renamed.
    locateFolder(folderId);
    write(t, [&] {
        t->Edit();
        t->FieldByName(m_folderFields.Name)->SetAsString(newName);
        t->Post();
    });
}

// Collects breadth first, so a folder comes before those inside it. With 5 and 7 under 3, and 9
// under 5, the answer for 3 is 3, 5, 7, 9.
QList<int> TppRepository::folderAndDescendants(int folderId) const
{
    const QList<TppFolderRecord> folders = Folders();
    QList<int> found{folderId};
    QSet<int> seen{folderId};
    // The list grows while it is walked, hence the index: an append may move the elements and
    // break iterators. `seen` ends the walk even if parent links form a ring.
    for (qsizetype i = 0; i < found.size(); ++i)
        for (const TppFolderRecord& f : folders)
            if (f.ParentId == found[i] && !seen.contains(f.FolderId)) {
                seen.insert(f.FolderId);
                found.append(f.FolderId);
            }
    return found;
}

bool TppRepository::MoveFolder(int folderId, int newParentId, const Confirm& confirmMerge)
{
    if (folderId == kRootFolderId || folderId == kRecycleBinId)
        throw ERepositoryError(tr("This folder cannot be moved"));
    if (newParentId == kRecycleBinId) {
        DeleteFolder(folderId);
        return true;
    }
    // The list includes the folder itself, so this one test covers both cases. Either move would
    // cut the folder off from the root.
    if (folderAndDescendants(folderId).contains(newParentId))
        throw ERepositoryError(tr("A folder cannot be moved into itself or into one of its sub-folders"));
    if (!locateFolder(folderId))
        throw ERepositoryError(tr("The folder no longer exists"));
    engine::TDataSet* t = folderSet();
    const QString name = t->FieldByName(m_folderFields.Name)->AsString();
    // Already there: nothing to write and no question to ask.
    if (t->FieldByName(m_folderFields.ParentId)->AsInteger() == newParentId)
        return true;
    for (const TppFolderRecord& f : Folders()) {
        if (f.ParentId != newParentId || f.FolderId == folderId || f.Name.compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (!confirmMerge(tr("The target folder already holds a folder named '%1'. "
                             "Merge the two folders?").arg(f.Name)))
            return false;
        // A merge changes many records in both tables, so both are tested before the first one
        // changes.
        checkWritable(folderSet());
        checkWritable(itemSet());
        mergeFolder(folderId, f.FolderId);
        return true;
    }
    // The search for a same-named folder has moved the cursor away from the folder.
    locateFolder(folderId);
    write(t, [&] {
        t->Edit();
        t->FieldByName(m_folderFields.ParentId)->SetAsInteger(newParentId);
        t->Post();
    });
    return true;
}

// Items of the same name and type in the target are replaced; same-named
// sub-folders are merged in turn, so names stay unique among siblings.
void TppRepository::mergeFolder(int movedId, int targetId)
{
    for (const TppItemRecord& item : Items(movedId)) {
        const TppItemKey key{movedId, item.ItemType, item.Name, item.ItemId};
        // ItemId -1 makes this a search by folder, type and name, while `key` carries the identity
        // of the item being moved.
        const TppItemKey existing{targetId, item.ItemType, item.Name, -1};
        // The replaced item is deleted for good, not sent to the Recycle Bin. This comes before
        // the move, because afterwards the same key could find the item just moved in.
        if (locateItem(existing))
            deleteItemRecord(existing);
        moveItemRecord(key, targetId);
    }
    const QList<TppFolderRecord> folders = Folders();
    for (const TppFolderRecord& sub : folders) {
        if (sub.ParentId != movedId)
            continue;
        int twin = kNoFolder;
        for (const TppFolderRecord& f : folders)
            if (f.ParentId == targetId && f.Name.compare(sub.Name, Qt::CaseInsensitive) == 0)
                twin = f.FolderId;
        if (twin != kNoFolder) {
            // The nested call deletes the sub-folder's record at its end, so it is not given a new
            // parent here.
            mergeFolder(sub.FolderId, twin);
            continue;
        }
        engine::TDataSet* t = folderSet();
        locateFolder(sub.FolderId);
        write(t, [&] {
            t->Edit();
            t->FieldByName(m_folderFields.ParentId)->SetAsInteger(targetId);
            t->Post();
        });
    }
    // Deleted last: if an earlier step fails, what has not been moved yet still has its folder.
    engine::TDataSet* t = folderSet();
    if (locateFolder(movedId))
        write(t, [&] { t->Delete(); });
}

void TppRepository::DeleteFolder(int folderId)
{
    if (folderId == kRootFolderId || folderId == kRecycleBinId)
        throw ERepositoryError(tr("This folder cannot be deleted"));
    checkWritable(folderSet());
    checkWritable(itemSet());
    const QList<int> folders = folderAndDescendants(folderId);
    // Items leave all the folders before the first folder record goes, so a failure here leaves no
    // item in a deleted folder.
    for (int id : folders)
        for (const TppItemRecord& item : Items(id))
            moveItemRecord({id, item.ItemType, item.Name, item.ItemId}, kRecycleBinId);
    engine::TDataSet* t = folderSet();
    // Backwards through the list, children before parents: 3, 5, 7, 9 is deleted as 9, 7, 5, 3.
    for (auto it = folders.crbegin(); it != folders.crend(); ++it)
        if (locateFolder(*it))
            write(t, [&] { t->Delete(); });
}

// Changes the folder number only; the record keeps its ItemId, name and template. Same-named items
// in the target are the caller's concern.
void TppRepository::moveItemRecord(const TppItemKey& item, int targetFolderId)
{
    engine::TDataSet* t = itemSet();
    // Locate by identity: the key may name one of several same-named items.
    const bool found = item.ItemId >= 0 ? t->Locate(m_itemFields.ItemId, item.ItemId) : locateItem(item);
    if (!found)
        throw ERepositoryError(tr("The %1 '%2' no longer exists").arg(lowerTypeName(item.ItemType), item.Name));
    write(t, [&] {
        t->Edit();
        t->FieldByName(m_itemFields.FolderId)->SetAsInteger(targetFolderId);
        t->Post();
    });
}

void TppRepository::deleteItemRecord(const TppItemKey& item)
{
    engine::TDataSet* t = itemSet();
    // The ItemId counts only for items in the Recycle Bin; elsewhere the first match by folder,
    // type and name is deleted.
    if (!locateItem(item))
        throw ERepositoryError(tr("The %1 '%2' no longer exists").arg(lowerTypeName(item.ItemType), item.Name));
    write(t, [&] { t->Delete(); });
}

void TppRepository::DeleteItem(const TppItemKey& item)
{
    if (item.FolderId == kRecycleBinId)
        deleteItemRecord(item);
    else
        moveItemRecord(item, kRecycleBinId);
}

void TppRepository::EmptyRecycleBin()
{
    // The ItemId is passed along because names may repeat here; each call then deletes the very
    // record that was listed.
    for (const TppItemRecord& item : Items(kRecycleBinId))
        deleteItemRecord({kRecycleBinId, item.ItemType, item.Name, item.ItemId});
}

void TppRepository::RenameItem(const TppItemKey& item, const QString& newName)
{
    if (newName.trimmed().isEmpty())
        throw ERepositoryError(tr("A %1 needs a name").arg(lowerTypeName(item.ItemType)));
    const bool sameName = newName.compare(item.Name, Qt::CaseInsensitive) == 0;
    // Names need not be unique in the Recycle Bin, and a change of letter case alone would find
    // the item itself.
    if (item.FolderId != kRecycleBinId && !sameName && ItemNameUsed(item.FolderId, item.ItemType, newName))
        throw ERepositoryError(tr("A %1 named '%2' already exists in this folder")
                                   .arg(lowerTypeName(item.ItemType), newName));
    engine::TDataSet* t = itemSet();
    // Must follow the name check, which uses the same cursor.
    if (!locateItem(item))
        throw ERepositoryError(tr("The %1 '%2' no longer exists").arg(lowerTypeName(item.ItemType), item.Name));
    write(t, [&] {
        t->Edit();
        t->FieldByName(m_itemFields.Name)->SetAsString(newName);
        t->Post();
    });
}

bool TppRepository::MoveItem(const TppItemKey& item, int targetFolderId, const Confirm& confirmReplace)
{
    if (targetFolderId == item.FolderId)
        return true;
    if (targetFolderId == kRecycleBinId) {
        DeleteItem(item);
        return true;
    }
    if (!locateItem(item))
        throw ERepositoryError(tr("The %1 '%2' no longer exists").arg(lowerTypeName(item.ItemType), item.Name));
    // Taken while the cursor is on the item, since the search in the target moves it. The move
    // below then finds the record by identity.
    const int itemId = int(itemSet()->FieldByName(m_itemFields.ItemId)->AsInteger());
    const TppItemKey existing{targetFolderId, item.ItemType, item.Name, -1};
    if (locateItem(existing)) {
        if (!confirmReplace(tr("The target folder already holds a %1 named '%2'. Replace it?")
                                .arg(lowerTypeName(item.ItemType), item.Name)))
            return false;
        // Deleted for good, and only after the user has agreed; declining leaves both items as
        // they were.
        deleteItemRecord(existing);
    }
    moveItemRecord({item.FolderId, item.ItemType, item.Name, itemId}, targetFolderId);
    return true;
}

QByteArray TppRepository::LoadTemplate(const TppItemKey& item) const
{
    if (!locateItem(item))
        throw ERepositoryError(tr("The %1 '%2' no longer exists").arg(lowerTypeName(item.ItemType), item.Name));
    engine::TField* field = itemSet()->FieldByName(m_itemFields.Template);
    const QVariant value = field->Value();
    // A text field gives a string, which is turned back into the UTF-8 bytes SaveTemplate decoded;
    // a blob's bytes are answered unchanged.
    return value.typeId() == QMetaType::QString ? value.toString().toUtf8() : value.toByteArray();
}

void TppRepository::SaveTemplate(const TppItemKey& item, const QByteArray& data)
{
    if (item.Name.trimmed().isEmpty())
        throw ERepositoryError(tr("A %1 needs a name").arg(lowerTypeName(item.ItemType)));
    engine::TDataSet* t = itemSet();
    const bool text = TemplateIsText();
    // Any ItemId in the caller's key is dropped: the record to overwrite is chosen by folder, type
    // and name.
    const TppItemKey key{item.FolderId, item.ItemType, item.Name, -1};
    // Leaves the cursor on the record that Edit opens below; nothing in between may move it.
    const bool found = locateItem(key);
    write(t, [&] {
        if (found) {
            t->Edit();
        } else {
            t->Append();
            // Set for a new record only, so an existing item keeps the letter case of its name.
            t->FieldByName(m_itemFields.Name)->SetAsString(item.Name);
        }
        if (engine::TField* type = t->FindField(m_itemFields.ItemType))
            type->SetAsInteger(item.ItemType);
        t->FieldByName(m_itemFields.FolderId)->SetAsInteger(item.FolderId);
        // Counts bytes, not characters: "é" in UTF-8 counts as 2, in a memo field too.
        t->FieldByName(m_itemFields.Size)->SetAsInteger(data.size());
        t->FieldByName(m_itemFields.Modified)->SetAsDateTime(QDateTime::currentDateTime());
        if (text)
            t->FieldByName(m_itemFields.Template)->SetAsString(QString::fromUtf8(data));
        else
            t->FieldByName(m_itemFields.Template)->SetAsBytes(data);
        t->Post();
    });
}

}  // namespace repository
