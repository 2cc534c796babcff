// Saving from the designer: through the explorer's rules (folder, type and
// name), whether the designer asks its host or the report's template saves.
#include "fixture.h"

#include "report/model/band.h"

namespace {

using namespace repository;

class DesignerSave : public RepositoryTest {
public:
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
    const QByteArray firstLayout = report->SaveToText();

    explorer->setCurrentFolderId(1);
    explorer->setCurrentItem({1, kReport, QStringLiteral("Four up"), -1});
    report->Template()->Save();                       // the template's own save
    report->EnsureBand<TppTitleBand>();
    explorer->setCurrentFolderId(2);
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

}  // namespace
