// The Data tab's edits as undo steps, and data modules loaded into a report
// whose components are bound to the pipelines that go.
#include "fixture.h"

#include "report/dataworkspace/datamodule.h"
#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"
#include "report/dataworkspace/workspace.h"
#include "report/designer/designer.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/engine.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

using namespace dataworkspace;

namespace {

// Describes a query over the one table, with no fields picked. An empty prefix adds no condition,
// so the view reads all rows; "G" narrows it to G4XYZ and "DL" to DL1ABC. The tests use that
// difference to tell from its rows which view they are looking at.
QueryChoices labels(const QString& prefix = {})
{
    QueryChoices c;
    c.databaseName = QStringLiteral("korvel");
    TableChoice t;
    t.tableName = QStringLiteral("QSLLabels.DB");
    c.tables = {t};
    if (!prefix.isEmpty()) {
        // The operator is left at the default of ConditionChoice; only the table, the field and
        // the single value are given.
        ConditionChoice on;
        on.tableName = t.tableName;
        on.fieldName = QStringLiteral("Prefix");
        on.values = {prefix};
        c.conditions = {on};
    }
    // The fixed order by Call makes the rows comparable as a plain list.
    c.sort = {{t.tableName, QStringLiteral("Call"), true}};
    return c;
}

// Binds by pointer, so the pipeline must already exist. Name and user name are the same text, so a
// test can look for it whichever of the two a message or a returned list uses.
TppDBText* dbText(TppReport& report, const QString& name, TppDataPipeline* pipeline)
{
    auto* text = new TppDBText;
    text->setName(name);
    text->setUserName(name);
    text->setDataPipeline(pipeline);
    text->setDataField(QStringLiteral("Call"));
    report.EnsureBand<TppDetailBand>()->AddChild(text);
    return text;
}

// Setting a window's geometry from code sends no mouse events, so a drag made that way has no end
// of its own. This release supplies it. sendEvent delivers before it returns, so the undo stack
// can be checked straight away.
void release(QMdiSubWindow* window)
{
    QMouseEvent up(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(window, &up);
}

// Dismisses the message box the workspace shows and keeps its text.
void takeMessage(QString* text)
{
    // Has to be called before the action that shows the box, because a modal box holds that action
    // until it is closed. The string must live until then, and it stays empty if no message box
    // comes up.
    whenModal([text](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            *text = box->text();
            box->accept();
        }
    });
}

class WorkspaceSteps : public DataFixture {
protected:
    // As a fixture member it outlives the workspaces that test bodies create with a pointer to it,
    // since their locals are destroyed first.
    TppReport report;
};

}  // namespace

// Five steps are built up: new, rename, drag, resize, delete. The layout text is kept at three
// points and compared again on the way back, so a step that restores only part of its change shows
// up as a difference in the text.
TEST_F(WorkspaceSteps, NewRenameMoveAndDeleteAreStepsThatUndoToTheSameLayout)
{
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    workspace.resize(900, 700);
    workspace.show();
    QUndoStack& stack = workspace.UndoStack();
    // Taken after the workspace is built, so whatever building it adds to the report belongs to
    // the starting layout.
    const QByteArray empty = report.SaveToText();

    // NewDataView blocks inside the wizard, so the answers are set up before it is called. The
    // table is chosen first because the condition names one of its fields.
    whenModal([](QWidget* modal) {
        auto* wizard = qobject_cast<TdaQueryWizard*>(modal);
        wizard->TableBox()->setCurrentText(QStringLiteral("QSLLabels.DB"));
        wizard->AddCondition(QStringLiteral("Prefix"), model::dacoEqual, QStringLiteral("G"));
        wizard->accept();
    });
    workspace.NewDataView();
    ASSERT_EQ(stack.count(), 1);
    // value(0) gives null for an empty list, so a missing view ends the test at the assertion
    // below instead of reading past the end.
    auto* view = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().value(0));
    ASSERT_TRUE(view);
    // The report had no pipeline: it runs on the new view's.
    EXPECT_EQ(report.DataPipeline(), view->Pipeline());
    // The layout that undoing the resize, the drag and the rename must lead back to.
    const QByteArray made = report.SaveToText();

    workspace.RenameDataView(view, QStringLiteral("G labels"));
    // The pipeline's caption follows; its name, which bindings use, stays.
    EXPECT_EQ(view->Pipeline()->UserName(), "G labels");
    EXPECT_EQ(view->Pipeline()->Name(), "Query_QSLLabels");
    QMdiSubWindow* window = workspace.WindowOf(view);
    ASSERT_TRUE(window);
    // One drag is one step however many moves it makes; the next is another.
    window->setGeometry(40, 50, 260, 280);
    // No release comes between the two moves, so they merge: undoing the step goes back past (40,
    // 50) to the place before the drag.
    window->setGeometry(60, 70, 260, 280);
    release(window);
    // Changes the size only. The position (60, 70) from the drag stays, which gives the rectangle
    // (60, 70, 300, 320) expected below.
    window->resize(300, 320);
    // New, rename, the merged drag and the resize. Without merging, the two moves would make it
    // five.
    EXPECT_EQ(stack.count(), 4);
    EXPECT_EQ(QRect(view->Left(), view->Top(), view->Width(), view->Height()), QRect(60, 70, 300, 320));
    const QByteArray moved = report.SaveToText();

    // No answer is prepared for a question here. The report itself runs on this pipeline, but no
    // component is bound to it, and the delete is expected to go through without asking.
    workspace.DeleteDataView(view);
    EXPECT_TRUE(report.DataModule()->DataViews().isEmpty());
    EXPECT_TRUE(workspace.Area()->subWindowList().isEmpty());

    // Undo brings the same view back, its window where it was, its rows open.
    stack.undo();
    // Compares pointers. The removed view has to stay alive for as long as its delete can be
    // undone, and the lines below go on using the old pointer.
    ASSERT_EQ(report.DataModule()->DataViews(), QList<TdaDataView*>{view});
    EXPECT_EQ(report.SaveToText(), moved);
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), QStringList{"G4XYZ"});
    ASSERT_TRUE(workspace.WindowOf(view));
    EXPECT_EQ(workspace.WindowOf(view)->geometry(), QRect(60, 70, 300, 320));
    EXPECT_EQ(workspace.WindowOf(view)->windowTitle(), "G labels");
    // Takes back the resize and then the drag. The place before them was picked by the workspace,
    // so the window is compared with the view's stored place and not with fixed numbers.
    stack.undo();
    stack.undo();
    EXPECT_EQ(workspace.WindowOf(view)->geometry(), QRect(view->Left(), view->Top(), view->Width(), view->Height()));
    stack.undo();
    EXPECT_EQ(report.SaveToText(), made);
    EXPECT_EQ(workspace.WindowOf(view)->windowTitle(), "Query_QSLLabels");
    EXPECT_EQ(view->Pipeline()->UserName(), "Query_QSLLabels");
    // Takes back the creation, and with it the pipeline the report had been given.
    stack.undo();
    EXPECT_EQ(report.SaveToText(), empty);
    EXPECT_FALSE(report.DataPipeline());
    EXPECT_TRUE(workspace.Area()->subWindowList().isEmpty());

    // Replays all five steps, ending with the delete, so no view is left. One undo must then give
    // the same text as before, which shows that redo rebuilds the state the delete step expects.
    while (stack.canRedo())
        stack.redo();
    EXPECT_TRUE(report.DataModule()->DataViews().isEmpty());
    stack.undo();
    EXPECT_EQ(report.SaveToText(), moved);
}

// Two users of one pipeline are set up, the report and a text component, so the step has to
// remember both bindings.
TEST_F(WorkspaceSteps, DeletingAViewInUseAsksAndUnbindsWhatUsedItInTheSameStep)
{
    // Made directly and before the workspace exists, so it leaves nothing on the undo stack.
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Labels"), labels());
    report.setDataPipeline(view->Pipeline());
    TppDBText* call = dbText(report, QStringLiteral("CallText"), view->Pipeline());
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    const QByteArray before = report.SaveToText();

    // No comes first, and the view must survive it: the second round deletes the same view and
    // must get the same question. The string is new in each round, so the second check cannot pass
    // on the first answer's text.
    for (const QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        QString question;
        whenModal([&question, answer](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            question = box->text();
            // Clicking the button makes it the box's result; a plain accept() would not say which
            // button was meant.
            box->button(answer)->click();
        });
        workspace.DeleteDataView(view);
        EXPECT_TRUE(question.contains(QLatin1String("CallText"))) << question.toStdString();
    }
    EXPECT_TRUE(report.DataModule()->DataViews().isEmpty());
    EXPECT_FALSE(call->DataPipeline());
    EXPECT_FALSE(report.DataPipeline());
    // Both bindings and the view go in a single step, and the refused delete has left none.
    ASSERT_EQ(workspace.UndoStack().count(), 1);

    workspace.UndoStack().undo();
    EXPECT_EQ(call->DataPipeline(), view->Pipeline());
    EXPECT_EQ(report.DataPipeline(), view->Pipeline());
    EXPECT_EQ(report.SaveToText(), before);
}

// The checks run inside the designer's modal loop, where the workspace exists, and their results
// are judged after the loop has ended.
TEST_F(WorkspaceSteps, OnTheDesignersStackTheyMarkTheReportChanged)
{
    createQueryDataView(report, QStringLiteral("Labels"), labels());
    TppDesigner designer;
    designer.setReport(&report);
    TdaDataWorkspace* workspace = nullptr;
    // The workspace is built by the designer on demand, so its pointer is kept for the timer
    // callback. SetDesigner is what puts its edits on the designer's stack.
    designer.setDataWorkspaceFactory([&](TppDesigner& d, QWidget* parent) {
        workspace = new TdaDataWorkspace(d.Report(), [] { return QStringLiteral("korvel"); }, parent);
        workspace->SetDesigner(&d);
        return workspace;
    });
    // Each flag starts at the opposite of what is expected, so the test fails if the callback
    // never runs.
    bool onDesignersStack = false, cleanAfterRename = true, cleanAfterUndo = false;
    // Runs once the designer window's own loop has begun.
    QTimer::singleShot(0, &designer, [&] {
        onDesignersStack = &workspace->UndoStack() == designer.UndoStack();
        workspace->RenameDataView(report.DataModule()->DataViews().first(), QStringLiteral("Other"));
        // A stack is clean at its saved position. The rename moves it one step away and the undo
        // brings it back, so the report counts as unchanged again.
        cleanAfterRename = designer.UndoStack()->isClean();
        designer.UndoStack()->undo();
        cleanAfterUndo = designer.UndoStack()->isClean();
        // Ends ShowModal; without it the test would wait forever. It comes last, after the results
        // are in local variables.
        workspace->window()->close();
    });
    designer.ShowModal();
    EXPECT_TRUE(onDesignersStack);
    EXPECT_FALSE(cleanAfterRename);
    EXPECT_TRUE(cleanAfterUndo);
    EXPECT_EQ(report.DataModule()->DataViews().first()->UserName(), "Labels");
}

// One binding has a namesake in the loaded module and one has none, so a single load shows both
// outcomes.
TEST_F(WorkspaceSteps, ALoadedModuleRebindsByPipelineNameAndReportsWhatItCannot)
{
    // The stored module: a view of the G labels under the pipeline name the
    // report's first view has too.
    TppReport source;
    createQueryDataView(source, QStringLiteral("Labels"), labels(QStringLiteral("G")));
    const QByteArray stored = SaveDataModule(source, true);

    // Has no condition and reads all rows, while its namesake in the stored module reads only
    // G4XYZ. The rows checked below therefore prove that the loaded view took its place.
    TdaBDEQueryDataView* first = createQueryDataView(report, QStringLiteral("Labels"), labels());
    // No pipeline in the stored module has this one's name, so what is bound to it cannot be
    // carried over.
    TdaBDEQueryDataView* second = createQueryDataView(report, QStringLiteral("Log"), labels(QStringLiteral("DL")));
    report.setDataPipeline(first->Pipeline());
    TppDBText* call = dbText(report, QStringLiteral("CallText"), first->Pipeline());
    TppDBText* orphan = dbText(report, QStringLiteral("LogCall"), second->Pipeline());
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    const QByteArray before = report.SaveToText();

    QString message;
    takeMessage(&message);
    // The result lists components left without a pipeline. CallText and the report find theirs
    // again by name and are not in it.
    const QStringList unbound = workspace.LoadDataModule(stored, TdaLoadMode::Replace);
    EXPECT_EQ(unbound, QStringList{"LogCall"});
    EXPECT_TRUE(message.contains(QLatin1String("LogCall"))) << message.toStdString();
    ASSERT_EQ(report.DataModule()->DataViews().size(), 1);
    auto* loaded = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().first());
    ASSERT_TRUE(loaded);
    EXPECT_EQ(call->DataPipeline(), loaded->Pipeline());
    EXPECT_EQ(report.DataPipeline(), loaded->Pipeline());
    EXPECT_FALSE(orphan->DataPipeline());
    EXPECT_EQ(column(*loaded->Query(), QStringLiteral("Call")), QStringList{"G4XYZ"});
    EXPECT_EQ(workspace.Area()->subWindowList().size(), 1);

    // One step: undone, the old views and every binding are back.
    EXPECT_EQ(workspace.UndoStack().count(), 1);
    workspace.UndoStack().undo();
    // The old view objects themselves come back, in their old order, so bindings held as pointers
    // are valid again.
    EXPECT_EQ(report.DataModule()->DataViews(), (QList<TdaDataView*>{first, second}));
    EXPECT_EQ(call->DataPipeline(), first->Pipeline());
    EXPECT_EQ(orphan->DataPipeline(), second->Pipeline());
    EXPECT_EQ(report.SaveToText(), before);
    EXPECT_EQ(workspace.Area()->subWindowList().size(), 2);
}

// Both sides have a view called Labels, so the added one has to give way while the existing one
// and its binding stay as they are.
TEST_F(WorkspaceSteps, AModuleAddedBesideTheViewsTakesFreeNamesAndKeepsEveryBinding)
{
    TppReport source;
    createQueryDataView(source, QStringLiteral("Labels"), labels(QStringLiteral("G")));
    const QByteArray stored = SaveDataModule(source, false);
    TdaBDEQueryDataView* own = createQueryDataView(report, QStringLiteral("Labels"), labels(QStringLiteral("DL")));
    TppDBText* call = dbText(report, QStringLiteral("CallText"), own->Pipeline());
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });

    // An empty result means nothing lost its pipeline, so no message box is expected and none is
    // prepared for.
    EXPECT_TRUE(workspace.LoadDataModule(stored, TdaLoadMode::Add).isEmpty());
    const QList<TdaDataView*> views = report.DataModule()->DataViews();
    ASSERT_EQ(views.size(), 2);
    auto* added = qobject_cast<TdaBDEQueryDataView*>(views[1]);
    ASSERT_TRUE(added);
    // The user name is taken, so the newcomer gets a number: "Labels" becomes "Labels (2)". Its
    // component name and pipeline name have to differ as well, since bindings are matched by
    // pipeline name.
    EXPECT_EQ(added->UserName(), "Labels (2)");
    EXPECT_NE(added->Name(), own->Name());
    EXPECT_NE(added->Pipeline()->Name(), own->Pipeline()->Name());
    // The SQL object refers to its pipeline by name, so that reference has to follow when the
    // pipeline gets a new one.
    EXPECT_EQ(added->SQL()->DataPipelineName(), added->Pipeline()->Name());
    EXPECT_EQ(call->DataPipeline(), own->Pipeline());
    // G4XYZ from the added view and DL1ABC from the existing one show that each kept its own
    // query.
    EXPECT_EQ(column(*added->Query(), QStringLiteral("Call")), QStringList{"G4XYZ"});
    EXPECT_EQ(column(*own->Query(), QStringLiteral("Call")), QStringList{"DL1ABC"});

    // Names stay apart after a round trip through the stored layout.
    TppReport reloaded;
    reloaded.LoadFromBytes(report.SaveToText());
    EXPECT_EQ(reloaded.DataModule()->DataViews().size(), 2);

    // Bytes that hold no data module change nothing.
    EXPECT_THROW(workspace.LoadDataModule(report.SaveToText(), TdaLoadMode::Add), ETemplateError);
    // The bytes were a whole report layout, readable but not a data module. The refused load adds
    // neither a view nor an undo step; the one step is the earlier load.
    EXPECT_EQ(report.DataModule()->DataViews().size(), 2);
    EXPECT_EQ(workspace.UndoStack().count(), 1);
}
