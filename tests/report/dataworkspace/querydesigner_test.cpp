// The Query Designer dialog over an existing view, driven offscreen, and the
// Data tab's way into it.
#include "fixture.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querydesigner.h"
#include "report/dataworkspace/workspace.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include "engine/engine.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <QUndoStack>

using namespace dataworkspace;

namespace {

// Tables are chosen by file name, while the dialog and the generated SQL name them without the
// extension, so a field of this table reads lb.Band.
const QString kLog = QStringLiteral("lb.DB");
const QString kLabels = QStringLiteral("QSLLabels.DB");

// Searches all descendants of one page for a button with exactly this text. The page matters
// because several tabs have a button called Add. With no match the result is null, and the callers
// use it at once, so the captions in the tests must match the dialog's.
QPushButton* buttonOn(QWidget* page, const QString& text)
{
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == text)
            return b;
    return nullptr;
}

// Some grid columns hold a combo box as cell widget instead of an item, so they are read here and
// not through item(). The result is null when the cell has no widget or another kind of widget.
QComboBox* comboAt(QTableWidget* grid, int row, int column)
{
    return qobject_cast<QComboBox*>(grid->cellWidget(row, column));
}

// Reads the names from the pipeline's field children, in their order, so a test can see that a
// changed query also changed the fields the report works with.
QStringList fieldsOf(const TdaBDEQueryDataView& view)
{
    QStringList names;
    for (const TppField* f : view.Pipeline()->ChildrenOfType<TppField>())
        names << f->FieldName();
    return names;
}

// Each test starts from one view, Labels, over the label table alone, sorted by call. No fields
// are chosen, and the view then has all three of the table's: Call, Country and Prefix.
class QueryDesigner : public DataFixture {
protected:
    void SetUp() override
    {
        DataFixture::SetUp();
        QueryChoices labels;
        labels.databaseName = QStringLiteral("korvel");
        TableChoice t;
        t.tableName = kLabels;
        labels.tables = {t};
        // The last value is the direction: true sorts ascending, false descending.
        labels.sort = {{kLabels, "Call", true}};
        view = createQueryDataView(report, QStringLiteral("Labels"), labels);
    }
    TppReport report;
    TdaBDEQueryDataView* view = nullptr;
};

}  // namespace

TEST_F(QueryDesigner, ShowsAViewsChoicesOnItsTabsAndGivesThemBack)
{
    // The edit is a separate value. Changing it leaves the view alone until applyQueryEdit hands
    // it back.
    QueryEdit stored = queryEditOf(*view);
    // The log is joined to the labels by a left outer join on Call in both tables. The pair holds
    // one field name for each side.
    TableChoice log{kLog, {}, model::dajtLeftOuter, kLabels, {{"Call", "Call"}}};
    stored.choices.tables.append(log);
    // Two plain fields, deliberately not in table order, and one calculation. The first two must
    // come up in the field grid and the maximum in the calculation grid.
    stored.choices.fields = {{kLog, "Band", "Bands"}, {kLabels, "Call", {}}, {kLog, "Power", "Most", {}, model::dacaMax}};
    ConditionChoice asked;
    asked.tableName = kLabels;
    asked.fieldName = QStringLiteral("Prefix");
    asked.op = model::dacoInList;
    asked.values = {"DL", "K"};
    asked.autoSearch = true;
    asked.mandatory = true;
    // One parenthesis opens before this condition and the blank test below closes it. The counts
    // have to balance over the whole list, not within one condition.
    asked.openParentheses = 1;
    ConditionChoice blank;
    blank.tableName = kLog;
    blank.fieldName = QStringLiteral("Sent");
    // A blank test takes no values, so none are set.
    blank.op = model::dacoBlank;
    blank.join = model::dacjOr;
    blank.closeParentheses = 1;
    stored.choices.conditions = {asked, blank};
    stored.choices.sort = {{kLog, "Band", false}};
    // No undo stack is given, as nothing is undone here. The designer below is built from what the
    // view gives back, so the choices have passed through the view's own storage first.
    applyQueryEdit(*view, stored, nullptr);

    TdaQueryDesigner designer(queryEditOf(*view), true);
    EXPECT_EQ(designer.TableGrid()->rowCount(), 2);
    EXPECT_EQ(comboAt(designer.TableGrid(), 1, 1)->currentText(), "left outer");
    // The joined fields are shown as one text, the two names with an equals sign between them.
    EXPECT_EQ(designer.TableGrid()->item(1, 3)->text(), "Call=Call");
    // Chosen fields first, checked, in their order; the others after them.
    EXPECT_EQ(designer.FieldGrid()->item(0, 0)->text(), "lb.Band");
    EXPECT_EQ(designer.FieldGrid()->item(0, 1)->text(), "Bands");
    EXPECT_EQ(designer.FieldGrid()->item(1, 0)->text(), "QSLLabels.Call");
    EXPECT_EQ(designer.FieldGrid()->item(2, 0)->checkState(), Qt::Unchecked);
    // Three label fields and six log fields: the grid lists the fields of all chosen tables, not
    // just the checked ones.
    EXPECT_EQ(designer.FieldGrid()->rowCount(), 9);
    EXPECT_EQ(comboAt(designer.CalcGrid(), 0, 0)->currentText(), "max");
    // A condition's list of values shares one cell, separated by semicolons.
    EXPECT_EQ(designer.SearchGrid()->item(0, 3)->text(), "DL;K");
    EXPECT_EQ(designer.SearchGrid()->item(0, 6)->checkState(), Qt::Checked);   // ask at print
    EXPECT_EQ(designer.SearchGrid()->item(0, 7)->checkState(), Qt::Checked);   // required
    EXPECT_EQ(designer.SearchGrid()->item(1, 6)->checkState(), Qt::Unchecked);

    // Edit() collects the choices back from the dialog. Comparing the SQL they generate with the
    // view's stored text covers tables, join, fields, order and parentheses in one go; the flags
    // and one parenthesis count are then checked by themselves.
    const QueryEdit shown = designer.Edit();
    EXPECT_FALSE(shown.editedSQL);
    EXPECT_EQ(sqlTextOf(shown.choices), view->SQL()->SQLText());
    // An assertion, because the next lines index into the list.
    ASSERT_EQ(shown.choices.conditions.size(), 2);
    EXPECT_TRUE(shown.choices.conditions[0].autoSearch);
    EXPECT_TRUE(shown.choices.conditions[0].mandatory);
    EXPECT_EQ(shown.choices.conditions[1].closeParentheses, 1);
    designer.Tabs()->setCurrentIndex(TdaQueryDesigner::SQLTab);
    // The view keeps its SQL as a list of lines, the editor as one text, so the lines are joined
    // for the comparison.
    EXPECT_EQ(designer.SQLEdit()->toPlainText(), view->SQL()->SQLText().join(u'\n'));
    EXPECT_TRUE(designer.SQLEdit()->isReadOnly());

    // Not asked, a value cannot be required.
    designer.SearchGrid()->item(0, 6)->setCheckState(Qt::Unchecked);
    // The Required box was checked when the dialog opened. Once asking is switched off, Edit()
    // reports the condition as not mandatory.
    EXPECT_FALSE(designer.Edit().choices.conditions[0].mandatory);
}

// Works through the widgets tab by tab, then checks the outcome three times: as generated SQL, as
// pipeline fields and as rows. The tables come first because the later tabs can offer the log's
// fields only once the log has been added.
TEST_F(QueryDesigner, EachTabChangesTheQueryAsAUserWould)
{
    TdaQueryDesigner designer(queryEditOf(*view), true);
    QWidget* tables = designer.Tabs()->widget(TdaQueryDesigner::TablesTab);
    designer.NewTableBox()->setCurrentText(kLog);
    buttonOn(tables, QStringLiteral("Add table"))->click();
    ASSERT_EQ(designer.TableGrid()->rowCount(), 2);
    // The first entry is the inner join, as the SQL below confirms. It drops log entries whose
    // call has no label.
    comboAt(designer.TableGrid(), 1, 1)->setCurrentIndex(0);
    // Spaces around the equals sign are accepted and do not reach the field names in the ON
    // clause.
    designer.TableGrid()->item(1, 3)->setText(QStringLiteral("Call = Call"));

    // Fields: the label's call and the log's band, the band first, renamed.
    QTableWidget* fields = designer.FieldGrid();
    // Every row is set one way or the other, so the result does not depend on which boxes a newly
    // added table starts with.
    for (int row = 0; row < fields->rowCount(); ++row) {
        const QString text = fields->item(row, 0)->text();
        fields->item(row, 0)->setCheckState(text == "QSLLabels.Call" || text == "lb.Band" ? Qt::Checked : Qt::Unchecked);
    }
    // The row is looked up by its text, since its place depends on how the grid orders the fields.
    const int band = int(fields->findItems(QStringLiteral("lb.Band"), Qt::MatchExactly).first()->row());
    // Each call moves the field up one row, and the loop follows it. From row 3 the moves start at
    // rows 3, 2 and 1, which leaves it in row 0 with the others in their former order.
    for (int row = band; row > 0; --row)
        designer.MoveField(row, -1);
    // The second column is the name given to the result. It replaces Band in the SELECT list and
    // later becomes the pipeline field's name.
    fields->item(0, 1)->setText(QStringLiteral("On_band"));

    QWidget* calcs = designer.Tabs()->widget(TdaQueryDesigner::CalcsTab);
    buttonOn(calcs, QStringLiteral("Add"))->click();
    comboAt(designer.CalcGrid(), 0, 0)->setCurrentText(QStringLiteral("sum"));
    // No name is given for the calculation, so it gets one made of function and field, Sum_Power.
    comboAt(designer.CalcGrid(), 0, 1)->setCurrentText(QStringLiteral("lb.Power"));

    QWidget* search = designer.Tabs()->widget(TdaQueryDesigner::SearchTab);
    buttonOn(search, QStringLiteral("Add"))->click();
    comboAt(designer.SearchGrid(), 0, 1)->setCurrentText(QStringLiteral("lb.Power"));
    comboAt(designer.SearchGrid(), 0, 2)->setCurrentText(QStringLiteral(">="));
    // The value is not written into the SQL. The WHERE line below has a question mark in its
    // place.
    designer.SearchGrid()->item(0, 3)->setText(QStringLiteral("10"));

    QWidget* sort = designer.Tabs()->widget(TdaQueryDesigner::SortTab);
    // Remove works on the current row, so the sort the view came with is selected first. It has to
    // go, or the new descending sort would be a second one on the same field.
    designer.SortGrid()->setCurrentCell(0, 0);
    buttonOn(sort, QStringLiteral("Remove"))->click();
    ASSERT_EQ(designer.SortGrid()->rowCount(), 0);
    buttonOn(sort, QStringLiteral("Add"))->click();
    comboAt(designer.SortGrid(), 0, 0)->setCurrentText(QStringLiteral("QSLLabels.Call"));
    comboAt(designer.SortGrid(), 0, 1)->setCurrentText(QStringLiteral("descending"));

    designer.Tabs()->setCurrentIndex(TdaQueryDesigner::SQLTab);
    // The two plain columns make up the GROUP BY, in the order of the SELECT list, because the sum
    // stands beside them.
    EXPECT_EQ(designer.SQLEdit()->toPlainText(),
              "SELECT lb.\"Band\" On_band, QSLLabels.\"Call\", SUM(lb.\"Power\") Sum_Power\n"
              "FROM \"QSLLabels.DB\" QSLLabels\n"
              "INNER JOIN \"lb.DB\" lb ON QSLLabels.\"Call\" = lb.\"Call\"\n"
              "WHERE lb.\"Power\" >= ?\n"
              "GROUP BY lb.\"Band\", QSLLabels.\"Call\"\n"
              "ORDER BY QSLLabels.\"Call\" DESC");

    QUndoStack stack;
    // The dialog does not change the view itself: accept() calls this function with the edit. An
    // empty answer means that the change was made, and the dialog closes.
    designer.SetApply([&](const QueryEdit& edit) {
        applyQueryEdit(*view, edit, &stack);
        return QString();
    });
    designer.accept();
    EXPECT_EQ(designer.result(), QDialog::Accepted);
    EXPECT_EQ(fieldsOf(*view), (QStringList{"On_band", "Call", "Sum_Power"}));
    QStringList rows;
    for (view->Query()->First(); !view->Query()->Eof(); view->Query()->Next())
        rows << view->Query()->FieldByName("On_band")->AsString() + u' ' + view->Query()->FieldByName("Call")->AsString() +
                    u' ' + view->Query()->FieldByName("Sum_Power")->AsString();
    // Power >= 10 leaves out DL1ABC's entry on 40m with 5, so only its 100 on 20m remains. ZZ9ZZ
    // passes with 10, but has no label and falls to the inner join. The rest comes in descending
    // order of call.
    EXPECT_EQ(rows, (QStringList{"10m K1O'B 400", "20m G4XYZ 50", "20m DL1ABC 100"}));

    // Removing the log takes its fields, calculation and condition along.
    TdaQueryDesigner again(queryEditOf(*view), true);
    // Row 1 is the log, the second table. Its removal leaves the three label fields, while the
    // sort on the label's call stays.
    again.TableGrid()->setCurrentCell(1, 0);
    buttonOn(again.Tabs()->widget(TdaQueryDesigner::TablesTab), QStringLiteral("Remove table"))->click();
    EXPECT_EQ(again.FieldGrid()->rowCount(), 3);
    EXPECT_EQ(again.CalcGrid()->rowCount(), 0);
    EXPECT_EQ(again.SearchGrid()->rowCount(), 0);
    EXPECT_EQ(again.SortGrid()->rowCount(), 1);
}

TEST_F(QueryDesigner, HandEditingTheSQLDisablesTheOtherTabs)
{
    TdaQueryDesigner designer(queryEditOf(*view), true);
    // Collects the pages from the Tables tab through the Sort tab, which relies on their indexes
    // being consecutive. The SQL tab is left out, as it must stay usable.
    const auto choicePages = [&designer] {
        QList<QWidget*> pages;
        for (int tab = TdaQueryDesigner::TablesTab; tab <= TdaQueryDesigner::SortTab; ++tab)
            pages << designer.Tabs()->widget(tab);
        return pages;
    };
    designer.Tabs()->setCurrentIndex(TdaQueryDesigner::SQLTab);
    ASSERT_TRUE(designer.EditSQLBox()->isEnabled());
    designer.EditSQLBox()->setChecked(true);
    EXPECT_FALSE(designer.SQLEdit()->isReadOnly());
    for (QWidget* page : choicePages()) {
        for (const QPushButton* b : page->findChildren<QPushButton*>())
            EXPECT_FALSE(b->isEnabled()) << b->text().toStdString();
        const QList<QLabel*> labels = page->findChildren<QLabel*>();
        const bool noted = std::any_of(labels.begin(), labels.end(), [](const QLabel* l) {
            // The dialog is not shown in this test, so isVisible() would be false for every label.
            // isHidden() tells whether the label itself has been hidden.
            return !l->isHidden() && l->text().contains(QStringLiteral("edited by hand"));
        });
        EXPECT_TRUE(noted);
    }
    designer.SQLEdit()->setPlainText(QStringLiteral("SELECT Call FROM QSLLabels\nWHERE Prefix = 'DL'"));
    // While the box is checked, Edit() returns the typed text split into lines, with the flag that
    // says the text counts and not the choices.
    const QueryEdit edit = designer.Edit();
    EXPECT_TRUE(edit.editedSQL);
    EXPECT_EQ(edit.sqlText, (QStringList{"SELECT Call FROM QSLLabels", "WHERE Prefix = 'DL'"}));

    // Cleared, the choices' text comes back and the tabs work again.
    designer.EditSQLBox()->setChecked(false);
    EXPECT_TRUE(designer.SQLEdit()->toPlainText().startsWith("SELECT QSLLabels.\"Call\""));
    EXPECT_TRUE(buttonOn(choicePages()[0], QStringLiteral("Add table"))->isEnabled());

    // Without AllowEditSQL the SQL cannot be typed, but hand-edited SQL can
    // be given up.
    TdaQueryDesigner locked(queryEditOf(*view), false);
    EXPECT_FALSE(locked.EditSQLBox()->isEnabled());
    // Only the edit is altered here, the view keeps its generated SQL. The dialog works from the
    // edit it is given.
    QueryEdit handEdited = queryEditOf(*view);
    handEdited.editedSQL = true;
    handEdited.sqlText = {QStringLiteral("SELECT Call FROM QSLLabels")};
    TdaQueryDesigner stuck(handEdited, false);
    EXPECT_TRUE(stuck.EditSQLBox()->isChecked());
    // The box stays enabled so that it can be cleared, although typing SQL is not allowed.
    EXPECT_TRUE(stuck.EditSQLBox()->isEnabled());
    EXPECT_EQ(stuck.SQLEdit()->toPlainText(), "SELECT Call FROM QSLLabels");
}

TEST_F(QueryDesigner, TheDataTabOpensItAndAFailureKeepsTheDialogAndTheView)
{
    // The function supplies the workspace with the name of the database to use.
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    QUndoStack& stack = workspace.UndoStack();
    workspace.show();
    QMdiSubWindow* window = workspace.WindowOf(view);
    ASSERT_TRUE(window);
    QAction* open = window->findChild<QAction*>(QStringLiteral("actionQueryDesigner"));
    ASSERT_TRUE(open);
    EXPECT_TRUE(window->systemMenu()->actions().contains(open));
    // The saved text stands for the whole state of the report. Equal text later means that neither
    // the SQL nor the fields have changed.
    const QByteArray before = report.SaveToText();

    QString firstError;
    // The handler is set up before the dialog opens, because it has to work the dialog while that
    // is modal. It tries SQL that fails first, then SQL that works, in the same dialog.
    whenModal([&](QWidget* modal) {
        auto* designer = qobject_cast<TdaQueryDesigner*>(modal);
        ASSERT_TRUE(designer);
        designer->Tabs()->setCurrentIndex(TdaQueryDesigner::SQLTab);
        designer->EditSQLBox()->setChecked(true);
        designer->SQLEdit()->setPlainText(QStringLiteral("SELECT Call FROM Nowhere"));
        designer->accept();
        // Copied now, while the dialog exists and before the second attempt can change the label.
        firstError = designer->ErrorLabel()->text();
        EXPECT_TRUE(designer->isVisible());
        EXPECT_EQ(report.SaveToText(), before);
        designer->SQLEdit()->setPlainText(QStringLiteral("SELECT Call, Prefix FROM QSLLabels WHERE Prefix = 'G'"));
        designer->accept();
    });
    open->trigger();
    QCoreApplication::processEvents();
    // The message starts with the view's name, followed by the reason, which names the table that
    // was not found.
    EXPECT_TRUE(firstError.startsWith("Labels: ")) << firstError.toStdString();
    EXPECT_TRUE(firstError.contains("Nowhere")) << firstError.toStdString();
    // The failed attempt has left no undo step, so only the successful one is counted.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_TRUE(view->SQL()->EditSQLAsText());
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), QStringList{"G4XYZ"});
    // The Data tab lists the new fields.
    auto* list = qobject_cast<QTreeWidget*>(workspace.WindowOf(view)->widget());
    ASSERT_TRUE(list);
    // Two rows for Call and Prefix, the fields of the accepted SELECT. After the undo there are
    // three again.
    EXPECT_EQ(list->topLevelItemCount(), 2);

    stack.undo();
    EXPECT_EQ(report.SaveToText(), before);
    EXPECT_EQ(qobject_cast<QTreeWidget*>(workspace.WindowOf(view)->widget())->topLevelItemCount(), 3);

    // A double click on the fields opens it too; Cancel changes nothing.
    bool opened = false;
    whenModal([&](QWidget* modal) {
        opened = qobject_cast<TdaQueryDesigner*>(modal) != nullptr;
        qobject_cast<QDialog*>(modal)->reject();
    });
    auto* fields = qobject_cast<QTreeWidget*>(workspace.WindowOf(view)->widget());
    // The signal is emitted directly in place of a real double click, which would need the item's
    // position on screen.
    emit fields->itemDoubleClicked(fields->topLevelItem(0), 0);
    QCoreApplication::processEvents();
    EXPECT_TRUE(opened);
    // The undone step is still on the stack for a redo, so the count is 1 and not 0. The unchanged
    // report text shows that Cancel applied nothing.
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(report.SaveToText(), before);
}

TEST_F(QueryDesigner, TheDataTabsCommandOpensItOnTheCurrentViewAndNeedsOne)
{
    QueryChoices log;
    log.databaseName = QStringLiteral("korvel");
    TableChoice t;
    t.tableName = kLog;
    log.tables = {t};
    TdaBDEQueryDataView* second = createQueryDataView(report, QStringLiteral("Log"), log);
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    workspace.resize(900, 600);
    workspace.show();
    auto* command = workspace.findChild<QPushButton*>(QStringLiteral("queryDesignerDataView"));
    ASSERT_TRUE(command);
    EXPECT_EQ(command->text(), "Query Designer...");
    // Beside New, Rename and Delete.
    EXPECT_EQ(command->parentWidget(), workspace.findChild<QPushButton*>(QStringLiteral("deleteDataView"))->parentWidget());
    EXPECT_TRUE(command->isEnabled());

    struct Case {
        TdaBDEQueryDataView* current;
        const char* table;
    };
    // The first table in the dialog tells which view it was opened on. Going through both views
    // shows that the command follows the active window.
    for (const Case& c : {Case{second, "lb.DB"}, Case{view, "QSLLabels.DB"}}) {
        SCOPED_TRACE(c.table);
        workspace.Area()->setActiveSubWindow(workspace.WindowOf(c.current));
        // Fresh for each case, so a dialog that does not open cannot pass on the previous case's
        // name.
        QString shown;
        whenModal([&](QWidget* modal) {
            auto* designer = qobject_cast<TdaQueryDesigner*>(modal);
            ASSERT_TRUE(designer);
            shown = designer->TableGrid()->item(0, 0)->text();
            designer->reject();
        });
        command->click();
        EXPECT_EQ(shown, c.table);
    }
    EXPECT_EQ(workspace.UndoStack().count(), 0);

    // One view is left after this, so the command stays enabled. Deleting the last one disables
    // it, and undoing that deletion enables it again.
    workspace.DeleteDataView(second);
    EXPECT_TRUE(command->isEnabled());
    workspace.DeleteDataView(view);
    EXPECT_FALSE(command->isEnabled());
    workspace.UndoStack().undo();
    EXPECT_TRUE(command->isEnabled());
}

TEST_F(QueryDesigner, EveryHeadingShowsWholeAndANewConditionAsksNothing)
{
    TdaQueryDesigner designer(queryEditOf(*view), true);
    designer.NewTableBox()->setCurrentText(kLog);
    buttonOn(designer.Tabs()->widget(TdaQueryDesigner::TablesTab), QStringLiteral("Add table"))->click();
    // Shown before anything is measured, since column widths settle only when the grids are laid
    // out.
    designer.show();
    QWidget* search = designer.Tabs()->widget(TdaQueryDesigner::SearchTab);
    buttonOn(search, QStringLiteral("Add"))->click();
    comboAt(designer.SearchGrid(), 0, 1)->setCurrentText(QStringLiteral("lb.Power"));
    for (int tab : {int(TdaQueryDesigner::TablesTab), int(TdaQueryDesigner::SearchTab)}) {
        designer.Tabs()->setCurrentIndex(tab);
        // Lets the page that has just come to the front finish its layout before its widths are
        // read.
        QCoreApplication::processEvents();
        QTableWidget* grid = tab == TdaQueryDesigner::TablesTab ? designer.TableGrid() : designer.SearchGrid();
        SCOPED_TRACE(designer.Tabs()->tabText(tab).toStdString());
        const QHeaderView* header = grid->horizontalHeader();
        int total = 0;
        for (int column = 0; column < grid->columnCount(); ++column) {
            const QString heading = grid->horizontalHeaderItem(column)->text();
            // Each column must be at least as wide as its heading in the header's own font, while
            // all columns together must still fit into the grid.
            EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(heading)) << heading.toStdString();
            total += header->sectionSize(column);
        }
        EXPECT_LE(total, grid->viewport()->width());  // no sideways scrolling
    }
    // The parentheses take the room of their boxes, not of a field.
    const QHeaderView* header = designer.SearchGrid()->horizontalHeader();
    // Columns 0 and 4 hold the opening and closing parentheses, column 1 the field.
    EXPECT_LT(header->sectionSize(0), header->sectionSize(1) / 2);
    EXPECT_LT(header->sectionSize(4), header->sectionSize(1) / 2);
    EXPECT_EQ(designer.SearchGrid()->item(0, 6)->checkState(), Qt::Unchecked);
}
