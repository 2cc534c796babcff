// Every repository operation over real folder and item tables, with the
// records checked field by field afterwards.
#include "fixture.h"

#include <QDateTime>
#include <QFile>

#include <sys/file.h>
#include <fcntl.h>
#include <unistd.h>

namespace {

using namespace repository;

// Takes the row by value, so the caller's copy stays whole. The tests strip the field an operation
// is meant to change from the before and after rows, then compare the rest, which catches a change
// to any other column. A field the row lacks is skipped without error.
QVariantMap except(QVariantMap row, const QStringList& fields)
{
    for (const QString& f : fields)
        row.remove(f);
    return row;
}

// Builds a whole expected folder record. Map equality compares the full key set, so a row with an
// extra or missing column fails as well as one with a wrong value.
QVariantMap folderRow(int id, const QString& name, int parent)
{
    return {{QStringLiteral("FolderId"), id}, {QStringLiteral("Name"), name}, {QStringLiteral("ParentId"), parent}};
}

// Reads the tables back through records() and not through the repository's own Folders() and
// Items(), so that what an operation stored is checked apart from what it answered.
class Repository : public RepositoryTest {
public:
    QList<QVariantMap> folderRows() const { return records(QStringLiteral("rbFolder.db")); }
    QList<QVariantMap> itemRows() const { return records(QStringLiteral("rbItem.DB")); }
    // The item record with that identity.
    QVariantMap item(int itemId) const
    {
        // The identity is looked up, not the position, because rows shift once an operation
        // removes a record.
        for (const QVariantMap& row : itemRows())
            if (row.value(QStringLiteral("ItemId")).toInt() == itemId)
                return row;
        // An empty map stands for "no such record"; the tests call isEmpty() on it to show that an
        // item is gone.
        return {};
    }
    // These two stand in for the user's answer when a move would replace something. Passing `no`
    // to a move that must succeed also shows that nothing was asked, since a refused question
    // makes the move answer false.
    static bool yes(const QString&) { return true; }
    static bool no(const QString&) { return false; }
};

// ---- listing ------------------------------------------------------------

TEST_F(Repository, ListsEveryFolderAndTheItemsOfOneFolder)
{
    layTables();
    // Each entry is a name and a parent, 0 being the root. Identities follow the seeding order
    // from 1, so Cards is folder 3 and its parent 1 is Labels.
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}, {"Cards", 1}});
    // An entry gives folder, name and type, then optionally template text and size. Type 1 reads
    // back as kReport and type 2 as kCodeModule.
    seedItems(path(), {{1, "QSL 4 up", 1, "x", 1}, {2, "Summary", 1}, {1, "Helpers", 2}, {kRecycleBinId, "Old", 1}});
    wire();

    const QList<repository::TppFolderRecord> folders = repository().Folders();
    ASSERT_EQ(folders.size(), 3);
    EXPECT_EQ(folders[2].FolderId, 3);
    EXPECT_EQ(folders[2].Name, QStringLiteral("Cards"));
    EXPECT_EQ(folders[2].ParentId, 1);

    // This local hides the fixture's own `items` member for the rest of the test.
    const QList<repository::TppItemRecord> items = repository().Items(1);
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(items[0].Name, QStringLiteral("QSL 4 up"));
    EXPECT_EQ(items[0].ItemType, kReport);
    EXPECT_EQ(items[0].Size, 1);
    EXPECT_EQ(items[0].Modified, QDateTime(QDate(2025, 1, 2), QTime(3, 4)));
    EXPECT_FALSE(items[0].Deleted.isValid());
    EXPECT_EQ(items[1].Name, QStringLiteral("Helpers"));
    EXPECT_EQ(items[1].ItemType, kCodeModule);
    // The recycle bin can be listed like a folder although the folder table holds no record for
    // it.
    EXPECT_EQ(repository().Items(kRecycleBinId).size(), 1);
    // A folder that does not exist gives an empty list, not an exception.
    EXPECT_TRUE(repository().Items(7).isEmpty());
}

// ---- new folder -----------------------------------------------------------

TEST_F(Repository, NewFolderWritesNameAndParentAndAnswersTheTablesIdentity)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    wire();
    const int id = repository().NewFolder(QStringLiteral("Contest"), 1);
    // Labels was seeded as 1, so the table's next identity is 2.
    EXPECT_EQ(id, 2);
    EXPECT_EQ(folderRows(), (QList<QVariantMap>{folderRow(1, "Labels", 0), folderRow(2, "Contest", 1)}));
}

// Identity 0 already means the root, so a folder stored under it could not be told from the root.
// The repository has to drop that record and insert again, which moves the counter on to 1.
TEST_F(Repository, NewFolderWhoseIdentityComesBackAsZeroIsMadeOnceMore)
{
    layTables();
    // The next identity the table hands out is 0 (its counter stands at -1).
    QFile file(path() + QStringLiteral("/rbFolder.db"));
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The table file keeps its identity counter in the header at this offset, as four bytes.
    ASSERT_TRUE(file.seek(0x49));
    // Four 0xFF bytes are -1 as a signed 32-bit number: the first insert gets 0, the second gets
    // 1.
    ASSERT_EQ(file.write(QByteArray(4, char(0xFF))), 4);
    // Closing flushes QFile's buffer, so the changed counter is in the file before wire() runs.
    file.close();
    wire();
    const int id = repository().NewFolder(QStringLiteral("Contest"), 0);
    EXPECT_EQ(id, 1);
    // A single row proves that the first attempt, stored under 0, was not left behind.
    EXPECT_EQ(folderRows(), QList<QVariantMap>{folderRow(1, "Contest", 0)});
}

TEST_F(Repository, NewFolderThatCannotBeFoundAgainAnswersMinusOne)
{
    // A name longer than the field is cut on writing, so the full name is not found.
    layTables([](korvelsetup::TDataTable& t) {
        // The callback edits the table definitions before the files are written, so it has to pick
        // out the one table and field it wants to shorten.
        for (paradox::FieldDef& f : t.Fields)
            if (t.FileName == QLatin1String("rbFolder.db") && f.name == "Name")
                f.size = 5;
    });
    wire();
    // The twelve characters of "Contest logs" are stored as the five of "Conte". Looking up the
    // full name then finds nothing, and the call answers kNoFolder without throwing, though the
    // cut record stays in the table.
    EXPECT_EQ(repository().NewFolder(QStringLiteral("Contest logs"), 0), kNoFolder);
    EXPECT_EQ(folderRows(), QList<QVariantMap>{folderRow(1, "Conte", 0)});
}

TEST_F(Repository, NewFolderUnderASiblingsNameIsRefused)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    wire();
    // Sibling names are compared without regard to case.
    EXPECT_THROW(repository().NewFolder(QStringLiteral("LABELS"), 0), repository::ERepositoryError);
    // The same name is free one level down, even inside the folder that bears it. Getting identity
    // 2 shows that the refused call wrote no record.
    EXPECT_EQ(repository().NewFolder(QStringLiteral("Labels"), 1), 2);
    EXPECT_EQ(folderRows().size(), 2);
}

TEST_F(Repository, NewNamesAreTheFirstNotYetUsedInTheFolder)
{
    layTables();
    // The identities are 1 "New Folder", 2 "new folder (2)", 3 "New Folder (3)" inside folder 1,
    // and 4 "Other", which is empty.
    seedFolders(path(), {{"New Folder", 0}, {"new folder (2)", 0}, {"New Folder (3)", 1}, {"Other", 0}});
    seedItems(path(), {{0, "Report1", 1}, {0, "REPORT2", 1}, {0, "Report3", 2}, {1, "Report4", 1}, {kRecycleBinId, "Report3", 1}});
    wire();
    // The root holds the plain name and, in another case, number 2. The "(3)" inside folder 1 does
    // not count here, so 3 is free.
    EXPECT_EQ(repository().UniqueFolderName(0), QStringLiteral("New Folder (3)"));
    // Folder 1 holds just "New Folder (3)", so the plain name is still free; the search starts at
    // the beginning, not after the highest number.
    EXPECT_EQ(repository().UniqueFolderName(1), QStringLiteral("New Folder"));
    EXPECT_EQ(repository().UniqueFolderName(4), QStringLiteral("New Folder"));
    // Report1 and REPORT2 are taken. The root's Report3 is a code module and the other Report3
    // lies in the bin, so neither blocks the name for a report.
    EXPECT_EQ(repository().UniqueItemName(0, kReport), QStringLiteral("Report3"));
    EXPECT_EQ(repository().UniqueItemName(1, kReport), QStringLiteral("Report1"));
    // Among the root's code modules only Report3 is taken, so numbering starts at 1. Code modules
    // share the "Report" stem.
    EXPECT_EQ(repository().UniqueItemName(0, kCodeModule), QStringLiteral("Report1"));
}

// ---- rename and move folders ---------------------------------------------

TEST_F(Repository, RenameFolderIsRefusedWhileASiblingHasTheName)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}, {"Cards", 1}});
    wire();
    // Folder 1 is a sibling and holds "Labels", which matches in spite of the case.
    EXPECT_THROW(repository().RenameFolder(2, QStringLiteral("labels")), repository::ERepositoryError);
    repository().RenameFolder(3, QStringLiteral("Logs"));      // a sibling of Labels' child, not of Logs
    repository().RenameFolder(1, QStringLiteral("LABELS"));    // its own name in another case
    EXPECT_EQ(folderRows(), (QList<QVariantMap>{folderRow(1, "LABELS", 0), folderRow(2, "Logs", 0),
                                                folderRow(3, "Logs", 1)}));
    // The bin is not a folder record, and renaming it is an error, not a silent no-op.
    EXPECT_THROW(repository().RenameFolder(kRecycleBinId, QStringLiteral("Bin")), repository::ERepositoryError);
}

TEST_F(Repository, MoveFolderChangesOnlyItsParent)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}, {"Cards", 1}});
    wire();
    // Logs holds no folder named Cards, so the move succeeds without putting the question.
    EXPECT_TRUE(repository().MoveFolder(3, 2, no));
    EXPECT_EQ(folderRows(), (QList<QVariantMap>{folderRow(1, "Labels", 0), folderRow(2, "Logs", 0),
                                                folderRow(3, "Cards", 2)}));
}

TEST_F(Repository, MoveFolderIntoItselfOrItsOwnSubFolderIsRefused)
{
    layTables();
    // The folders form a chain: 1 holds 2, and 2 holds 3.
    seedFolders(path(), {{"Labels", 0}, {"Cards", 1}, {"Old", 2}});
    wire();
    EXPECT_THROW(repository().MoveFolder(1, 1, yes), repository::ERepositoryError);
    // Folder 3 is two levels below folder 1, so the check must follow the whole chain of parents.
    // Allowing the move would close a loop cut off from the root. The `yes` shows that the user's
    // consent does not override the rule.
    EXPECT_THROW(repository().MoveFolder(1, 3, yes), repository::ERepositoryError);
    EXPECT_EQ(folderRows()[0], folderRow(1, "Labels", 0));
}

TEST_F(Repository, MoveFolderOntoASameNamedFolderMergesOnlyWhenTheUserAgrees)
{
    layTables();
    // 1 Labels (to move) under the root holds 3 Cards and two items; 2 Logs
    // holds 4 labels (same name, other case) with 5 Cards and one item of the
    // same name and type as one moved.
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}, {"Cards", 1}, {"labels", 2}, {"Cards", 4}});
    // The items get identities 1 to 5 in this order: 1 and 2 move, 3 is the one replaced, 4 stays
    // where it is, and 5 lies in the sub-folder that is merged.
    seedItems(path(), {{1, "Four up", 1, "new"}, {1, "Helpers", 2}, {4, "Four up", 1, "old"}, {4, "Keep", 1},
                       {3, "In cards", 1}});
    wire();

    QString asked;
    EXPECT_FALSE(repository().MoveFolder(1, 2, [&](const QString& q) { asked = q; return false; }));
    // The search is case-sensitive, so the question has to quote the existing folder's spelling,
    // not the moved folder's "Labels".
    EXPECT_TRUE(asked.contains(QStringLiteral("labels"))) << asked.toStdString();
    // A refusal must come before the first step of the merge: all five folders remain and item 1
    // is still in folder 1.
    EXPECT_EQ(folderRows().size(), 5);
    EXPECT_EQ(item(1).value(QStringLiteral("FolderId")), 1);

    EXPECT_TRUE(repository().MoveFolder(1, 2, yes));
    // The moved folder is gone; its same-named sub-folder merged into 5.
    EXPECT_EQ(folderRows(), (QList<QVariantMap>{folderRow(2, "Logs", 0), folderRow(4, "labels", 2),
                                                folderRow(5, "Cards", 4)}));
    QList<QVariantMap> items = itemRows();
    // Five items less one: the replaced item is deleted outright and does not go to the recycle
    // bin.
    ASSERT_EQ(items.size(), 4);   // the old "Four up" was replaced
    // The moved item keeps its own identity and template; it is not copied into the record it
    // replaces.
    EXPECT_EQ(item(1).value(QStringLiteral("FolderId")), 4);
    EXPECT_EQ(item(1).value(QStringLiteral("Template")), QStringLiteral("new"));
    EXPECT_EQ(item(2).value(QStringLiteral("FolderId")), 4);
    EXPECT_TRUE(item(3).isEmpty());
    EXPECT_EQ(item(4).value(QStringLiteral("FolderId")), 4);
    // Folder 3 was merged into folder 5, so its item has to follow to 5 and not to folder 4.
    EXPECT_EQ(item(5).value(QStringLiteral("FolderId")), 5);
}

// ---- delete folders ---------------------------------------------------------

TEST_F(Repository, DeleteFolderSendsItsItemsAndThoseOfItsSubFoldersToTheRecycleBin)
{
    layTables();
    // Folders 1, 2 and 3 are nested in one another, while Logs stands apart and must survive with
    // its item D.
    seedFolders(path(), {{"Labels", 0}, {"Cards", 1}, {"Old", 2}, {"Logs", 0}});
    seedItems(path(), {{1, "A", 1}, {2, "B", 2}, {3, "C", 3}, {4, "D", 1}});
    wire();
    const QList<QVariantMap> before = itemRows();
    repository().DeleteFolder(1);
    EXPECT_EQ(folderRows(), QList<QVariantMap>{folderRow(4, "Logs", 0)});
    const QList<QVariantMap> after = itemRows();
    ASSERT_EQ(after.size(), 4);
    // Items A, B and C come from three different depths. Each may differ from its earlier row in
    // FolderId alone.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(after[i].value(QStringLiteral("FolderId")), kRecycleBinId);
        EXPECT_EQ(except(after[i], {"FolderId"}), except(before[i], {"FolderId"}));
    }
    EXPECT_EQ(after[3], before[3]);
    EXPECT_THROW(repository().DeleteFolder(kRootFolderId), repository::ERepositoryError);
    EXPECT_THROW(repository().DeleteFolder(kRecycleBinId), repository::ERepositoryError);
}

// ---- items -------------------------------------------------------------------

TEST_F(Repository, DeleteItemOutsideTheBinChangesOnlyItsFolder)
{
    layTables();
    // The last value, true, seeds a Deleted time. The bin already holds an item of the same name
    // and type, which must not be replaced.
    seedItems(path(), {{0, "Four up", 1, "layout", 6, true}, {kRecycleBinId, "Four up", 1, "older", 5}});
    wire();
    const QVariantMap before = item(1);
    // An item identity of -1 leaves folder, type and name to find the record, and the name matches
    // in any case.
    repository().DeleteItem({0, kReport, QStringLiteral("four UP"), -1});
    const QVariantMap after = item(1);
    EXPECT_EQ(after.value(QStringLiteral("FolderId")), kRecycleBinId);
    EXPECT_EQ(except(after, {"FolderId"}), except(before, {"FolderId"}));
    // Confirms that the comparison above covered a real Deleted value: deleting keeps the one
    // already there.
    EXPECT_TRUE(after.value(QStringLiteral("Deleted")).isValid());
    EXPECT_EQ(itemRows().size(), 2);
}

TEST_F(Repository, DeleteItemInsideTheBinRemovesThatRecord)
{
    layTables();
    seedItems(path(), {{kRecycleBinId, "Four up", 1, "older"}, {kRecycleBinId, "Four up", 1, "newer"}, {0, "Four up", 1}});
    wire();
    // The bin can hold several items of one name and type, so the identity has to say which is
    // meant. Records 1 and 3 share the name and must stay.
    repository().DeleteItem({kRecycleBinId, kReport, QStringLiteral("Four up"), 2});
    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("ItemId")), 1);
    EXPECT_EQ(rows[1].value(QStringLiteral("ItemId")), 3);
}

TEST_F(Repository, EmptyRecycleBinDeletesOnlyWhatIsInTheBin)
{
    layTables();
    // Two equal names and two types lie in the bin, so emptying it has to go by folder alone.
    seedItems(path(), {{kRecycleBinId, "A", 1}, {0, "B", 1}, {kRecycleBinId, "A", 1}, {kRecycleBinId, "C", 3}});
    wire();
    repository().EmptyRecycleBin();
    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("B"));
}

TEST_F(Repository, RenameItemIsRefusedWhileTheFolderHoldsThatNameForTheType)
{
    layTables();
    seedItems(path(), {{0, "Four up", 1}, {0, "Summary", 1}, {0, "Helpers", 2}, {1, "Other", 1}});
    wire();
    const QList<QVariantMap> before = itemRows();
    EXPECT_THROW(repository().RenameItem({0, kReport, QStringLiteral("Four up"), -1}, QStringLiteral("SUMMARY")),
                 repository::ERepositoryError);
    // The refused rename must leave whole rows as they were, not just the names.
    EXPECT_EQ(itemRows(), before);
    // The root's Helpers is a code module, so a report may take that name; in the next call, Other
    // belongs to folder 1 and does not clash either.
    repository().RenameItem({0, kReport, QStringLiteral("Four up"), -1}, QStringLiteral("Helpers"));
    repository().RenameItem({0, kReport, QStringLiteral("Summary"), -1}, QStringLiteral("Other"));
    const QList<QVariantMap> after = itemRows();
    EXPECT_EQ(after[0].value(QStringLiteral("Name")), QStringLiteral("Helpers"));
    EXPECT_EQ(after[1].value(QStringLiteral("Name")), QStringLiteral("Other"));
    EXPECT_EQ(except(after[0], {"Name"}), except(before[0], {"Name"}));
}

TEST_F(Repository, MoveItemReplacesASameNamedItemOnlyWhenTheUserAgrees)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    seedItems(path(), {{0, "Four up", 1, "new"}, {1, "FOUR UP", 1, "old"}, {1, "Four up", 2}});
    wire();
    EXPECT_FALSE(repository().MoveItem({0, kReport, QStringLiteral("Four up"), -1}, 1, no));
    EXPECT_EQ(item(1).value(QStringLiteral("FolderId")), 0);
    EXPECT_EQ(itemRows().size(), 3);

    const QVariantMap before = item(1);
    EXPECT_TRUE(repository().MoveItem({0, kReport, QStringLiteral("Four up"), -1}, 1, yes));
    // The replaced record 2 is gone, and record 1 takes its place under its own identity with just
    // the folder changed.
    EXPECT_TRUE(item(2).isEmpty());
    EXPECT_EQ(item(1).value(QStringLiteral("FolderId")), 1);
    EXPECT_EQ(except(item(1), {"FolderId"}), except(before, {"FolderId"}));
    EXPECT_EQ(item(3).value(QStringLiteral("FolderId")), 1);   // the code module of that name stays
}

TEST_F(Repository, AnItemMovedOutOfTheBinIsRestored)
{
    layTables();
    seedItems(path(), {{kRecycleBinId, "Four up", 1, "a"}, {kRecycleBinId, "Four up", 1, "b"}});
    wire();
    // Both binned items have the same name, so identity 2 picks the second. The root holds no such
    // item, so `no` is not consulted.
    EXPECT_TRUE(repository().MoveItem({kRecycleBinId, kReport, QStringLiteral("Four up"), 2}, 0, no));
    EXPECT_EQ(item(1).value(QStringLiteral("FolderId")), kRecycleBinId);
    EXPECT_EQ(item(2).value(QStringLiteral("FolderId")), 0);
}

// ---- load and save -----------------------------------------------------------

TEST_F(Repository, SavingTwiceUnderOneNameUpdatesTheOneRecord)
{
    layAndWire();
    const QByteArray first = "first layout";
    // One second of slack here and at the upper bound lets a stored time with coarser precision
    // than the clock still pass.
    const QDateTime start = QDateTime::currentDateTime().addSecs(-1);
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, first);
    QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("ItemId")), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), 0);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Four up"));
    EXPECT_EQ(rows[0].value(QStringLiteral("ItemType")), kReport);
    EXPECT_EQ(rows[0].value(QStringLiteral("Size")), first.size());
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QString::fromUtf8(first));
    EXPECT_FALSE(rows[0].value(QStringLiteral("Deleted")).isValid());
    const QDateTime modified = rows[0].value(QStringLiteral("Modified")).toDateTime();
    EXPECT_GE(modified, start);
    EXPECT_LE(modified, QDateTime::currentDateTime().addSecs(1));

    // The last two bytes are one character in UTF-8, so the text is 28 bytes but 27 characters.
    // This makes the Size check below tell a byte count from a character count.
    const QByteArray second = "the second, longer layout \xc3\xa9";
    repository().SaveTemplate({0, kReport, QStringLiteral("FOUR UP"), -1}, second);
    rows = itemRows();
    ASSERT_EQ(rows.size(), 1);
    // Saving under another case finds the same record and leaves the name as first spelled.
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Four up"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Size")), second.size());
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QString::fromUtf8(second));
    EXPECT_EQ(repository().LoadTemplate({0, kReport, QStringLiteral("four up"), -1}), second);
}

TEST_F(Repository, TheSameNameInAnotherFolderOrForAnotherTypeIsAnotherRecord)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    // A save to the root must not pick up this binned item, although its name and type match.
    seedItems(path(), {{kRecycleBinId, "Four up", 1, "binned"}});
    wire();
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, "root");
    repository().SaveTemplate({1, kReport, QStringLiteral("Four up"), -1}, "labels");
    repository().SaveTemplate({1, kCodeModule, QStringLiteral("Four up"), -1}, "code");
    const QList<QVariantMap> rows = itemRows();
    // The binned record plus one new record for each save: folder, type and name together decide
    // whether a save updates or inserts.
    ASSERT_EQ(rows.size(), 4);
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QStringLiteral("binned"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Template")), QStringLiteral("root"));
    EXPECT_EQ(rows[2].value(QStringLiteral("FolderId")), 1);
    EXPECT_EQ(rows[2].value(QStringLiteral("Template")), QStringLiteral("labels"));
    EXPECT_EQ(rows[3].value(QStringLiteral("ItemType")), kCodeModule);
}

TEST_F(Repository, ABinaryTemplateFieldKeepsTheBytes)
{
    layAndWire([](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbItem.DB"))
            retypeColumn(t, "Template", paradox::FieldType::Blob, 20);
    });
    // The explicit length is needed because the data starts with a zero byte. The space after \xfe
    // ends the escape; without it the b of "binary" would be read as another hex digit.
    const QByteArray bytes("\x00\x01\xfe binary", 10);
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, bytes);
    EXPECT_FALSE(repository().TemplateIsText());
    // The byte 0xFE cannot occur in UTF-8, so passing the template through text on the way would
    // not give these bytes back.
    EXPECT_EQ(itemRows()[0].value(QStringLiteral("Template")).toByteArray(), bytes);
    EXPECT_EQ(itemRows()[0].value(QStringLiteral("Size")), 10);
    EXPECT_EQ(repository().LoadTemplate({0, kReport, QStringLiteral("Four up"), -1}), bytes);
}

TEST_F(Repository, AnItemTableWithoutItemTypeKeysOnFolderAndName)
{
    layAndWire([](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbItem.DB"))
            dropColumn(t, "ItemType");
    });
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, "one");
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, "two");
    ASSERT_EQ(itemRows().size(), 1);
    // With no column to read the type from, items are listed as reports.
    EXPECT_EQ(repository().Items(0)[0].ItemType, kReport);
}

// ---- records that cannot be written ---------------------------------------------

class LockedTable {
public:
    // Holds an exclusive lock on the file for the object's lifetime. flock() locks belong to the
    // open file, not the process, so this separate open conflicts with another open of the same
    // file even inside the test program.
    explicit LockedTable(const QString& file)
        : fd_(::open(QFile::encodeName(file).constData(), O_RDWR))
    {
        // LOCK_NB makes a lock that is already taken fail at once instead of hanging the test;
        // locked() then reports it.
        locked_ = fd_ >= 0 && ::flock(fd_, LOCK_EX | LOCK_NB) == 0;
    }
    ~LockedTable()
    {
        // Closing the descriptor also releases the lock, so no explicit unlock is needed.
        if (fd_ >= 0)
            ::close(fd_);
    }
    bool locked() const { return locked_; }

private:
    int fd_;
    bool locked_ = false;
};

TEST_F(Repository, ATableLockedByAnotherProgramGivesAnErrorNamingItAndStaysAsItWas)
{
    layTables();
    seedItems(path(), {{0, "Four up", 1, "kept"}});
    wire();
    const QList<QVariantMap> before = itemRows();
    {
        // Here `items` is the fixture's member. The lock lives in this inner block so that it is
        // released before the save is tried again below.
        LockedTable lock(items.Table->FilePath());
        ASSERT_TRUE(lock.locked());
        try {
            repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, "lost");
            // Reached when no exception was thrown, which must fail the test.
            ADD_FAILURE() << "the save went through a locked table";
        } catch (const repository::ERepositoryError& e) {
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("The table 'rbItem.DB' cannot be written: ")))
                << e.Message().toStdString();
            EXPECT_TRUE(e.Message().contains(QStringLiteral("locked"))) << e.Message().toStdString();
        }
        // The failed save has to take the table out of its editing state, or the later save would
        // start from a half-finished edit.
        EXPECT_EQ(items.Table->State(), engine::TDataSetState::dsBrowse);
    }
    EXPECT_EQ(itemRows(), before);
    repository().SaveTemplate({0, kReport, QStringLiteral("Four up"), -1}, "saved");
    EXPECT_EQ(itemRows()[0].value(QStringLiteral("Template")), QStringLiteral("saved"));
}

TEST_F(Repository, AReadOnlyTableFileGivesAnErrorNamingItBeforeAnythingChanges)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    seedItems(path(), {{1, "A", 1}, {1, "B", 1}});
    wire();
    const QList<QVariantMap> folderBefore = folderRows();
    const QList<QVariantMap> itemBefore = itemRows();
    // Deleting the folder moves its items first and deletes the folder record
    // last: the read-only folder table must stop it before the first step.
    QFile folderFile(folders.Table->FilePath());
    // Without write permission the file can still be read, so the rows can be compared after the
    // refusal.
    ASSERT_TRUE(folderFile.setPermissions(QFileDevice::ReadOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther));
    try {
        repository().DeleteFolder(1);
        ADD_FAILURE() << "the delete went through a read-only table";
    } catch (const repository::ERepositoryError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("The table 'rbFolder.db' cannot be written: the file is read-only."));
    }
    EXPECT_EQ(folderRows(), folderBefore);
    // Unchanged items prove that the check ran ahead of the first move to the bin; otherwise A and
    // B would be binned while their folder remained.
    EXPECT_EQ(itemRows(), itemBefore);
}

}  // namespace
