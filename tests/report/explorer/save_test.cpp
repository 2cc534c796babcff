// Saving from the designer: through the explorer's rules (folder, type and
// name), whether the designer asks its host or the report's template saves.
#include "fixture.h"

#include "report/model/band.h"

#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace repository;

// Checks where a layout lands when it is saved, opened or started anew from the designer. A test
// lays the tables, seeds them, wires the components and calls launch(), in that order. It then
// sets the explorer's current folder and item, which decide the record that a save writes.
// Afterwards itemRows() reads the stored rows back to compare them with the report and the current
// item.
class DesignerSave : public RepositoryTest {
public:
    // The handler is registered before Execute(), which does not return while its window is up. A
    // failed ASSERT leaves just this helper, so the test body still goes on.
    void launch()
    {
        whenModalShown();
        ASSERT_TRUE(explorer->Execute());
    }
    QList<QVariantMap> itemRows() const { return records(QStringLiteral("rbItem.DB")); }
};

TEST_F(DesignerSave, TwoSameNamedReportsInTwoFoldersStayTwoRecords)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}});
    wire();
    launch();
    report->EnsureBand<TppDetailBand>();
    // Taken before the title band is added, so the two saves differ and the first record can be
    // shown to keep its own layout.
    const QByteArray firstLayout = report->SaveToText();

    explorer->setCurrentFolderId(1);
    explorer->setCurrentItem({1, kReport, QStringLiteral("Four up"), -1});
    report->Template()->Save();                       // the template's own save
    report->EnsureBand<TppTitleBand>();
    explorer->setCurrentFolderId(2);
    // The name differs from the first one in case alone, so the folder is what keeps the two
    // records apart.
    explorer->setCurrentItem({2, kReport, QStringLiteral("four up"), -1});
    designer->Host()->SaveReport(*report);            // the designer's File > Save

    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), 1);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Four up"));
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")).toString().toUtf8(), firstLayout);
    EXPECT_EQ(rows[0].value(QStringLiteral("Size")), firstLayout.size());
    EXPECT_EQ(rows[1].value(QStringLiteral("FolderId")), 2);
    EXPECT_EQ(rows[1].value(QStringLiteral("Name")), QStringLiteral("four up"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Template")).toString().toUtf8(), report->SaveToText());
    EXPECT_EQ(designer->Host()->ReportName(), QStringLiteral("four up"));
}

TEST_F(DesignerSave, ASaveNeverTouchesASameNamedItemInTheRecycleBin)
{
    layTables();
    // The binned item has the same name and type as the report saved below; just the folder
    // differs. Matching by name alone would overwrite "binned".
    seedItems(path(), {{kRecycleBinId, "Four up", 1, "binned", 6}});
    wire();
    launch();
    explorer->setCurrentItem({0, kReport, QStringLiteral("Four up"), -1});
    report->Template()->Save();
    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QStringLiteral("binned"));
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), kRecycleBinId);
    EXPECT_EQ(rows[1].value(QStringLiteral("FolderId")), 0);
}

TEST_F(DesignerSave, NewReportEmptiesTheLayoutUnderTheFirstUnusedName)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    // Folder 1 holds reports Report1 and report2, and case does not count, so both numbers are
    // taken. Its Report3 is of type 2 and the other Report3 lies in folder 0, so neither blocks
    // the name Report3.
    seedItems(path(), {{1, "Report1", 1}, {1, "report2", 1}, {1, "Report3", 2}, {0, "Report3", 1}});
    wire();
    launch();
    report->EnsureBand<TppDetailBand>();
    explorer->setCurrentFolderId(1);
    designer->Host()->NewReport(*report);
    EXPECT_TRUE(report->Bands().isEmpty());
    EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("Report3"));
    EXPECT_EQ(explorer->CurrentItem().FolderId, 1);
    EXPECT_EQ(report->Template()->DatabaseSettings()->Name(), QStringLiteral("Report3"));
    EXPECT_EQ(itemRows().size(), 4);   // nothing reaches the table before a save
}

// Picks a folder by its text in the chooser dialog that is up.
void pickFolder(QWidget& chooser, const QString& folder)
{
    auto* tree = chooser.findChild<QTreeWidget*>(QStringLiteral("chooserFolders"));
    ASSERT_NE(tree, nullptr);
    // The loop does not stop at a match, so with equal names the last one in the tree stays
    // current.
    for (QTreeWidgetItemIterator it(tree); *it; ++it)
        if ((*it)->text(0) == folder)
            tree->setCurrentItem(*it);
}

TEST_F(DesignerSave, SaveAsStoresUnderTheChosenFolderAndName)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}});
    wire();
    launch();
    explorer->setCurrentItem({1, kReport, QStringLiteral("Four up"), -1});
    // Set up before SaveReportAs(), which waits for the chooser to close.
    whenModalShown([](QWidget& chooser) {
        pickFolder(chooser, QStringLiteral("Logs"));
        chooser.findChild<QLineEdit*>(QStringLiteral("chooserName"))->setText(QStringLiteral("Contest"));
        qobject_cast<QDialog*>(&chooser)->accept();
    });
    EXPECT_TRUE(designer->Host()->SaveReportAs(*report, nullptr));
    const QList<QVariantMap> rows = itemRows();
    ASSERT_EQ(rows.size(), 1);
    // Seeded folders count from 1, so Logs is 2 although the current item was in folder 1.
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Contest"));
    EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("Contest"));
    EXPECT_EQ(explorer->CurrentFolderId(), 2);

    // A cancelled chooser has to give false and leave the single row as it is.
    whenModalShown([](QWidget& chooser) { qobject_cast<QDialog*>(&chooser)->reject(); });
    EXPECT_FALSE(designer->Host()->SaveReportAs(*report, nullptr));
    EXPECT_EQ(itemRows().size(), 1);
}

TEST_F(DesignerSave, OpenLoadsTheChosenReport)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    TppReport stored;
    stored.setColumns(3);
    // SaveToText() returns a temporary, so the pointer from constData() is good just until this
    // statement ends.
    seedItems(path(), {{1, "Three columns", 1, stored.SaveToText().constData()}, {1, "Helpers", 2}});
    wire();
    launch();
    QStringList offered;
    whenModalShown([&](QWidget& chooser) {
        pickFolder(chooser, QStringLiteral("Labels"));
        auto* list = chooser.findChild<QListWidget*>(QStringLiteral("chooserItems"));
        for (int i = 0; i < list->count(); ++i)
            offered.append(list->item(i)->text());
        list->setCurrentRow(0);
        qobject_cast<QDialog*>(&chooser)->accept();
    });
    EXPECT_TRUE(designer->Host()->OpenReport(*report, nullptr));
    EXPECT_EQ(offered, QStringList{QStringLiteral("Three columns")});   // reports only
    EXPECT_EQ(report->Columns(), 3);
    EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("Three columns"));
    EXPECT_EQ(explorer->CurrentItem().FolderId, 1);
}

}  // namespace
