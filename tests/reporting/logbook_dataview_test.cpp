// The log book's stored data view in the designer's Data tab: its window at
// the stored place and size with the stored column widths, its fields in
// their stored order, and its query reading the "Harwick" log.
#include "harwick.h"
#include "layoutsource.h"
#include "logbookfixture.h"

#include "reporting/logbook.h"

#include "report/dataworkspace/querydesigner.h"
#include "report/dataworkspace/workspace.h"
#include "report/model/dataview.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/query.h"

#include <QApplication>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>

using namespace reportingtest;

namespace {

// Both the number of rows the test database is made with and the number expected back. It must
// stay above 7, since a test below reads remarks[7].
constexpr int kContacts = 25;

// Runs each test once per Source. SetUp leaves `view` on the report's one data view, whichever way
// the layout was obtained.
class LogBookDataTab : public testing::TestWithParam<Source> {
protected:
    void SetUp() override
    {
        report = reporting::CreateLogBookReport(&items);
        if (GetParam() != Source::Built) {
            const QByteArray stored = storedForm(*report, GetParam());
            // The stored bytes are taken first, then the layout is cleared, so what the tests find
            // afterwards comes from those bytes and not from the built layout.
            report->ClearLayout();
            report->LoadFromBytes(stored);
        }
        // A fatal failure in SetUp keeps the test body from running, so the tests use `view`
        // without a null check.
        ASSERT_TRUE(report->DataModule());
        ASSERT_EQ(report->DataModule()->DataViews().size(), 1);
        view = qobject_cast<TdaBDEQueryDataView*>(report->DataModule()->DataViews().first());
        ASSERT_TRUE(view);
    }

    // Members are destroyed in reverse order: the report goes before the pipeline whose address it
    // was given, and the database goes last.
    HarwickDatabase database{kContacts};
    TppDataPipeline items;
    std::unique_ptr<TppReport> report;
    // Borrowed from the report's data module and looked up only after any reload, because clearing
    // the layout would leave an earlier pointer stale.
    TdaBDEQueryDataView* view = nullptr;
};

TEST_P(LogBookDataTab, ShowsTheViewAtItsStoredPlaceWithItsFields)
{
    dataworkspace::TdaDataWorkspace workspace(report.get(), [] { return QStringLiteral("Harwick"); });
    workspace.resize(1000, 700);
    workspace.show();
    QMdiSubWindow* window = workspace.WindowOf(view);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Query_Contacts");
    EXPECT_EQ(window->geometry(), QRect(10, 10, 200, 449));
    // Showing it is no edit of the report.
    EXPECT_EQ(QRect(view->Left(), view->Top(), view->Width(), view->Height()), QRect(10, 10, 200, 449));
    EXPECT_EQ(workspace.UndoStack().count(), 0);

    auto* fields = qobject_cast<QTreeWidget*>(window->widget());
    ASSERT_TRUE(fields);
    // The three widths add up to 105 + 35 + 52 = 192, which fits the 200 wide window.
    EXPECT_EQ(fields->columnWidth(0), 105);
    EXPECT_EQ(fields->columnWidth(1), 35);
    EXPECT_EQ(fields->columnWidth(2), 52);
    // SortMode 0: the fields in their stored (Position) order, under their aliases.
    ASSERT_EQ(view->SortMode(), 0);
    // Fatal, because topLevelItem() returns null past the end and the loop below dereferences its
    // result up to index 20.
    ASSERT_EQ(fields->topLevelItemCount(), 21);
    struct Row {
        int index;
        const char* name;
        const char* size;
        const char* type;
    };
    // A sample by 0-based place: the first and last fields, some between, and the one memo field.
    // Names are the aliases, so His_RST shows as "His Rst".
    const Row rows[] = {
        {0, "Address", "255", "String"}, {2, "Callsign", "11", "String"}, {6, "Date", "10", "String"},
        {9, "His Rst", "3", "String"},   {15, "Qslmessage", "10", "Memo"}, {20, "Time", "8", "String"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QTreeWidgetItem* item = fields->topLevelItem(row.index);
        EXPECT_EQ(item->text(0), row.name);
        EXPECT_EQ(item->text(1), row.size);
        EXPECT_EQ(item->text(2), row.type);
    }
}

TEST_P(LogBookDataTab, ItsQueryReadsTheLogUnderTheStoredFieldNames)
{
    view->OpenData();
    engine::TQuery* query = view->Query();
    ASSERT_TRUE(query->Active());
    QStringList calls, dates, remarks;
    query->First();
    while (!query->Eof()) {
        calls << query->FieldByName(QStringLiteral("Callsign"))->AsString();
        // Read by the name the SQL gives the column, Date_2; the tree in the Data tab shows the
        // same field as "Date".
        dates << query->FieldByName(QStringLiteral("Date_2"))->AsString();
        remarks << query->FieldByName(QStringLiteral("Remarks"))->AsString();
        query->Next();
    }
    // Fatal, because first(), last() and remarks[7] below need a filled list. With 25 rows the
    // last one is callsign(24), so the log's order is checked at both ends.
    ASSERT_EQ(calls.size(), kContacts);
    EXPECT_EQ(calls.first(), harwick::callsign(0));
    EXPECT_EQ(calls.last(), harwick::callsign(kContacts - 1));
    EXPECT_EQ(dates.first(), "01/01/2023");
    EXPECT_EQ(remarks[7], harwick::remarks(7));
    // The report's pipeline reads the same rows.
    EXPECT_EQ(report->DataPipeline(), view->Pipeline());
    EXPECT_TRUE(view->Pipeline()->Active());
}

TEST_P(LogBookDataTab, TheQueryDesignersOkKeepsItReadingUnderTheSameNames)
{
    dataworkspace::TdaDataWorkspace workspace(report.get(), [] { return QStringLiteral("Harwick"); });
    workspace.show();
    auto* command = workspace.findChild<QPushButton*>(QStringLiteral("queryDesignerDataView"));
    ASSERT_TRUE(command);
    // click() does nothing on a disabled button, so this tells a disabled command apart from a
    // designer that fails to open.
    ASSERT_TRUE(command->isEnabled());
    bool opened = false;
    // Queued before the click, because the click does not return while the modal designer is open.
    // The timer fires in the dialog's own event loop and accepts it there.
    QTimer::singleShot(0, [&] {
        if (auto* designer = qobject_cast<dataworkspace::TdaQueryDesigner*>(QApplication::activeModalWidget())) {
            opened = true;
            designer->accept();
        }
    });
    command->click();
    ASSERT_TRUE(opened);
    // The stored SQL names the columns Date_2 and Time_2, which the data texts read.
    view->OpenData();
    engine::TQuery* query = view->Query();
    ASSERT_TRUE(query->Active());
    EXPECT_EQ(query->RecordCount(), kContacts);
    query->First();
    EXPECT_EQ(query->FieldByName(QStringLiteral("Date_2"))->AsString(), "01/01/2023");
    EXPECT_EQ(query->FieldByName(QStringLiteral("Callsign"))->AsString(), harwick::callsign(0));
    EXPECT_EQ(report->DataPipeline(), view->Pipeline());
    // The pipeline must still have its 21 fields after the OK, under the SQL names and not the
    // aliases.
    QStringList names;
    for (const TppField* field : view->Pipeline()->ChildrenOfType<TppField>())
        names << field->FieldName();
    EXPECT_EQ(names.size(), 21);
    EXPECT_TRUE(names.contains(QStringLiteral("Date_2")));
    EXPECT_TRUE(names.contains(QStringLiteral("Time_2")));
}

// The three tests run for three sources, nine runs in all, with sourceName giving the last part of
// each name, such as "/Built".
INSTANTIATE_TEST_SUITE_P(Sources, LogBookDataTab,
                         testing::Values(Source::Built, Source::TextRoundTrip, Source::BinaryRoundTrip), sourceName);

}  // namespace
