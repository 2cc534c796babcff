// The Query Wizard and the Data tab, driven offscreen.
#include "fixture.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"
#include "report/dataworkspace/workspace.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include "engine/engine.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

using namespace dataworkspace;

namespace {

// Keeps the list's order, so the comparisons check the order as well as the entries.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Matches the whole text. If nothing matches, the list stays as it is, and a misspelt field would
// show only in a later check.
void uncheck(QListWidget* list, const QString& text)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->text() == text)
            list->item(i)->setCheckState(Qt::Unchecked);
}

class Workspace : public DataFixture {
protected:
    TppReport report;
};

}  // namespace

// The wizard is filled in through its widgets without being run as a dialog, so no modal handler
// is needed.
TEST_F(Workspace, WizardOffersTheDatabasesTablesAndBuildsTheChosenQuery)
{
    TdaQueryWizard wizard(QStringLiteral("korvel"));
    QStringList tables;
    for (int i = 0; i < wizard.TableBox()->count(); ++i)
        tables << wizard.TableBox()->itemText(i);
    // Order counts here: lb.DB comes before QSLLabels.DB, which comparing plain character codes
    // would turn round.
    EXPECT_EQ(tables, (QStringList{"lb.DB", "QSLLabels.DB"}));

    wizard.TableBox()->setCurrentText(QStringLiteral("QSLLabels.DB"));
    EXPECT_EQ(texts(wizard.FieldList()), (QStringList{"Call", "Country", "Prefix"}));
    // The suggested name follows the chosen table, without its .DB ending.
    EXPECT_EQ(wizard.NameEdit()->text(), "Query_QSLLabels");
    // Prefix is left out of the output but still used in a condition below: filtering on a field
    // does not require selecting it.
    uncheck(wizard.FieldList(), QStringLiteral("Prefix"));
    // An in-list condition splits its text at semicolons, here into three values.
    wizard.AddCondition(QStringLiteral("Prefix"), model::dacoInList, QStringLiteral("DL;G;F"));
    wizard.AddCondition(QStringLiteral("Country"), model::dacoNotEqual, QStringLiteral("France; DROP TABLE"));
    wizard.AddSort(QStringLiteral("Call"), false);
    EXPECT_EQ(wizard.SortList()->item(0)->text(), "Call (descending)");
    // Country checked, then turned descending and back by double clicks.
    QListWidgetItem* country = wizard.SortList()->item(1);
    // Checking the entry is what makes it part of the sort. The double clicks only turn its
    // direction, and two of them end at ascending again.
    country->setCheckState(Qt::Checked);
    emit wizard.SortList()->itemDoubleClicked(country);
    emit wizard.SortList()->itemDoubleClicked(country);
    EXPECT_EQ(country->text(), "Country");

    const QueryChoices choices = wizard.Choices();
    ASSERT_EQ(choices.conditions.size(), 2);
    EXPECT_EQ(choices.conditions[0].values, (QStringList{"DL", "G", "F"}));
    // A semicolon in a single value is part of the value.
    EXPECT_EQ(choices.conditions[1].values, QStringList{"France; DROP TABLE"});
    // Position is precedence: Call sorts first and Country only decides between equal calls.
    ASSERT_EQ(choices.sort.size(), 2);
    EXPECT_EQ(choices.sort[1].fieldName, "Country");
    EXPECT_TRUE(choices.sort[1].ascending);
    TdaBDEQueryDataView* view = createQueryDataView(report, wizard.ViewName(), choices);
    // The prefixes let through DL1ABC, F5AAA and G4XYZ. The Country condition, compared as one
    // whole text, takes out F5AAA, and the descending sort puts G4XYZ first.
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), (QStringList{"G4XYZ", "DL1ABC"}));
    // Call and Country; the unchecked Prefix gets no field.
    EXPECT_EQ(view->Pipeline()->ChildrenOfType<TppField>().size(), 2);
}

TEST_F(Workspace, ShowsEachViewAtItsPlaceWithItsFields)
{
    QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    TableChoice labels;
    labels.tableName = QStringLiteral("QSLLabels.DB");
    choices.tables = {labels};
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Query_QSLLabels"), choices);
    // The place is set before the workspace is built, so the window has to take it over from the
    // view at the start.
    view->setLeft(30);
    view->setTop(40);
    view->setWidth(220);
    view->setHeight(260);

    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    workspace.resize(900, 700);
    workspace.show();
    QMdiSubWindow* window = workspace.WindowOf(view);
    ASSERT_TRUE(window);
    EXPECT_EQ(window->windowTitle(), "Query_QSLLabels");
    EXPECT_EQ(window->geometry(), QRect(30, 40, 220, 260));
    auto* fields = qobject_cast<QTreeWidget*>(window->widget());
    ASSERT_TRUE(fields);
    // No fields were picked in the choices, which selects all three of the table's.
    ASSERT_EQ(fields->topLevelItemCount(), 3);
    EXPECT_EQ(fields->topLevelItem(1)->text(0), "Country");
    EXPECT_EQ(fields->topLevelItem(1)->text(1), "40");
    EXPECT_EQ(fields->topLevelItem(1)->text(2), "String");

    // Moved and resized, the view keeps the new place.
    window->setGeometry(50, 60, 300, 200);
    // No mouse release has been sent, so the view must follow its window during the move and not
    // only when the drag ends.
    EXPECT_EQ(QRect(view->Left(), view->Top(), view->Width(), view->Height()), QRect(50, 60, 300, 200));

    workspace.RenameDataView(view, QStringLiteral("Labels"));
    EXPECT_EQ(view->UserName(), "Labels");
    // The pointer from before the rename is still used: the title changes on the existing window,
    // which is not replaced.
    EXPECT_EQ(window->windowTitle(), "Labels");

    workspace.DeleteDataView(view);
    EXPECT_TRUE(report.DataModule()->DataViews().isEmpty());
    EXPECT_TRUE(workspace.Area()->subWindowList().isEmpty());
}

// The cancelled run comes first, so the single view found at the end can only be from the accepted
// one.
TEST_F(Workspace, NewRunsTheWizardAndCancelAddsNothing)
{
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    whenModal([](QWidget* modal) { qobject_cast<QDialog*>(modal)->reject(); });
    workspace.NewDataView();
    // After a cancel the report may have no data module or an empty one; either counts as nothing
    // added.
    EXPECT_TRUE(!report.DataModule() || report.DataModule()->DataViews().isEmpty());

    whenModal([](QWidget* modal) {
        auto* wizard = qobject_cast<TdaQueryWizard*>(modal);
        wizard->TableBox()->setCurrentText(QStringLiteral("QSLLabels.DB"));
        // The apostrophe is part of the value. Pasted into the SQL text as it is, it would end the
        // quoted string early; the row found below shows that it arrives whole.
        wizard->AddCondition(QStringLiteral("Call"), model::dacoEqual, QStringLiteral("K1O'B"));
        wizard->accept();
    });
    workspace.NewDataView();
    ASSERT_TRUE(report.DataModule());
    ASSERT_EQ(report.DataModule()->DataViews().size(), 1);
    auto* view = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().first());
    ASSERT_TRUE(view);
    EXPECT_EQ(view->UserName(), "Query_QSLLabels");
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), QStringList{"K1O'B"});
    EXPECT_TRUE(workspace.WindowOf(view));
}
