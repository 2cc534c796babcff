// Restore in the Recycle Bin: where an item goes back to, and the command
// as a user gives it.
#include "explorerdriver.h"
#include "restore.h"

#include <QAction>
#include <QDialog>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

using namespace repository;

// Checks the choice of a restore target on its own and then through the open window. The table of
// cases feeds RestoreTarget a remembered folder and the set of folders that exist: 7 is in {1, 2,
// 7} and comes back as 7, while 5, no value and the Recycle Bin itself end at the root. The window
// test then makes both outcomes happen with real rows, by deleting two items and one of their
// folders before the restore.
TEST(RestoreTarget, TheFolderDeletedFromWhileItExistsElseAllFolders)
{
    const QSet<int> folders{1, 2, 7};
    const struct {
        std::optional<int> deletedFrom;
        int target;
    } cases[] = {
        {1, 1}, {7, 7}, {kRootFolderId, kRootFolderId}, {5, kRootFolderId},
        {std::nullopt, kRootFolderId}, {kRecycleBinId, kRootFolderId},
    };
    for (const auto& c : cases)
        EXPECT_EQ(explorer::RestoreTarget(c.deletedFrom, folders), c.target) << c.deletedFrom.value_or(-99);
}

// Restore puts an item of the Recycle Bin back where it was deleted from, or
// under All Folders when that folder is gone since.
TEST_F(ExplorerWindow, RestoreSendsItemsBackToTheirFolderOrToAllFolders)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}});
    seedItems(path(), {{1, "Four up", 1, "layout"}, {2, "Summary", 1}});
    wire();
    inWindow([&](QDialog& w) {
        for (const char* folder : {"Labels", "Logs"}) {
            chooseFolder(w, QString::fromLatin1(folder));
            itemList(w)->setFocus();
            itemList(w)->setCurrentItem(itemList(w)->topLevelItem(0));
            QTest::keyClick(itemList(w), Qt::Key_Delete);
            EXPECT_TRUE(itemNames(w).isEmpty()) << folder;
        }
        // Logs goes only after its item is in the bin, so Summary remembers a folder that no
        // longer exists. The answer is set up before the key because the question comes up inside
        // the keyClick call.
        chooseFolder(w, QStringLiteral("Logs"));
        answerNextQuestion(QMessageBox::Yes);
        QTest::keyClick(folderTree(w), Qt::Key_Delete);
        ASSERT_EQ(folderNode(w, QStringLiteral("Logs")), nullptr);

        chooseFolder(w, QStringLiteral("Recycle Bin"));
        EXPECT_FALSE(command(w, "actRestore")->isEnabled()) << "nothing chosen yet";
        chooseItem(w, QStringLiteral("Four up"));
        ASSERT_TRUE(command(w, "actRestore")->isEnabled());
        command(w, "actRestore")->trigger();
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Four up")}) << "the folder it went back to is shown";
        chooseFolder(w, QStringLiteral("Recycle Bin"));
        chooseItem(w, QStringLiteral("Summary"));
        command(w, "actRestore")->trigger();
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Summary")});
        chooseFolder(w, QStringLiteral("Labels"));
        EXPECT_FALSE(command(w, "actRestore")->isEnabled()) << "only in the Recycle Bin";
    });
    // Summary was seeded in folder 2 and ends in 0, the root; Four up returns to 1 with its
    // template intact.
    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Four up"));
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QStringLiteral("layout"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Name")), QStringLiteral("Summary"));
    EXPECT_EQ(rows[1].value(QStringLiteral("FolderId")), 0);
}

}  // namespace
