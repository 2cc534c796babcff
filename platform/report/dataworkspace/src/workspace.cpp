/*
 * Shows each data view of the report as a window in an MDI area and turns the user's actions into
 * undo steps. Edits go to the designer's undo stack, or to the workspace's own without one; the
 * stack's indexChanged signal then calls Sync, which brings the windows in line with the report
 * after a push, undo or redo alike. Refresh rebuilds all windows, while Sync does so only when the
 * set of views has changed. Both set m_placing while they work, so that the event filter does not
 * take their own moves for the user's.
 */
#include "report/dataworkspace/workspace.h"

#include "fieldlist.h"
#include "moduleedits.h"
#include "viewcommands.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"

#include "report/designer/designer.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/errors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>

#include <memory>
#include <optional>
#include <utility>

namespace dataworkspace {
namespace {

// The window property that holds its view as a QObject pointer; windows and views are matched
// through it.
const char* const kViewProperty = "dataView";

// Falls back to the component name, so that a view without a caption still has a title.
QString titleOf(const TdaDataView& view)
{
    return view.UserName().isEmpty() ? view.Name() : view.UserName();
}

}  // namespace

TdaDataWorkspace::TdaDataWorkspace(TppReport* report, std::function<QString()> databaseName, QWidget* parent)
    : QWidget(parent), m_report(report), m_databaseName(std::move(databaseName)), m_area(new QMdiArea)
{
    auto* newButton = new QPushButton(tr("New..."));
    newButton->setObjectName(QStringLiteral("newDataView"));
    auto* renameButton = new QPushButton(tr("Rename..."));
    renameButton->setObjectName(QStringLiteral("renameDataView"));
    auto* deleteButton = new QPushButton(tr("Delete"));
    deleteButton->setObjectName(QStringLiteral("deleteDataView"));
    m_queryDesigner = new QPushButton(tr("Query Designer..."));
    m_queryDesigner->setObjectName(QStringLiteral("queryDesignerDataView"));
    connect(newButton, &QPushButton::clicked, this, &TdaDataWorkspace::NewDataView);
    connect(m_queryDesigner, &QPushButton::clicked, this, [this] {
        if (TdaDataView* view = CurrentView())
            EditDataView(view);
    });
    connect(renameButton, &QPushButton::clicked, this, &TdaDataWorkspace::AskRename);
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        if (TdaDataView* view = CurrentView())
            DeleteDataView(view);
    });
    m_saveModule = new QPushButton(QStringLiteral("Save Data Module..."));
    m_saveModule->setObjectName(QStringLiteral("saveDataModule"));
    m_loadModule = new QPushButton(tr("Load Data Module..."));
    m_loadModule->setObjectName(QStringLiteral("loadDataModule"));
    connect(m_saveModule, &QPushButton::clicked, this, qOverload<>(&TdaDataWorkspace::SaveDataModule));
    connect(m_loadModule, &QPushButton::clicked, this, qOverload<>(&TdaDataWorkspace::LoadDataModule));
    auto* bar = new QHBoxLayout;
    bar->addWidget(newButton);
    bar->addWidget(renameButton);
    bar->addWidget(deleteButton);
    bar->addWidget(m_queryDesigner);
    bar->addSpacing(16);
    bar->addWidget(m_saveModule);
    bar->addWidget(m_loadModule);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_area, 1);
    connect(m_area, &QMdiArea::subWindowActivated, this, &TdaDataWorkspace::UpdateViewCommands);
    // Runs after the module buttons exist, since it ends in UpdateButtons, which shows or hides
    // them. It also selects the workspace's own stack until a designer is set.
    SetDesigner(nullptr);
    if (m_report)
        connect(m_report, &TppReport::LayoutReplaced, this, [this] {
            // The old steps act on objects that are gone.
            m_ownStack.clear();
            Refresh();
        });
    Refresh();
}

TdaDataWorkspace::~TdaDataWorkspace()
{
    // Closing the area's windows while the base class tears down activates
    // them one by one; this object is no longer a workspace by then.
    disconnect(m_area, nullptr, this, nullptr);
}

// Moves the workspace to another undo stack. The old one is disconnected first, or its changes
// would go on calling Sync. The designer has a stack only while its window is shown; without one
// the workspace's own stack is used, so this has to be called again once the window has its stack.
void TdaDataWorkspace::SetDesigner(TppDesigner* designer)
{
    if (m_stack)
        disconnect(m_stack, nullptr, this, nullptr);
    m_designer = designer;
    m_stack = designer && designer->UndoStack() ? designer->UndoStack() : &m_ownStack;
    connect(m_stack, &QUndoStack::indexChanged, this, &TdaDataWorkspace::Sync);
    UpdateButtons();
}

QUndoStack& TdaDataWorkspace::UndoStack()
{
    return m_stack ? *m_stack : m_ownStack;
}

// Saving and loading data modules is offered only when the designer's host keeps them.
void TdaDataWorkspace::UpdateButtons()
{
    designer::TppDesignerHost* host = m_designer ? m_designer->Host() : nullptr;
    const bool keeps = host && host->KeepsDataModules();
    m_saveModule->setVisible(keeps);
    m_loadModule->setVisible(keeps);
}

QMdiSubWindow* TdaDataWorkspace::WindowOf(const TdaDataView* view) const
{
    for (QMdiSubWindow* window : m_area->subWindowList())
        if (window->property(kViewProperty).value<QObject*>() == view)
            return window;
    return nullptr;
}

// Deletes every window and makes new ones from the data module, so pointers to windows do not
// survive this call. A missing report or module leaves the area empty.
void TdaDataWorkspace::Refresh()
{
    const QScopedValueRollback placing(m_placing, true);
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        window->removeEventFilter(this);
        m_area->removeSubWindow(window);
        delete window;
    }
    const TdaDataModule* module = m_report ? m_report->DataModule() : nullptr;
    if (!module) {
        UpdateViewCommands();
        return;
    }
    for (TdaDataView* view : module->DataViews()) {
        auto* window = m_area->addSubWindow(new TdaFieldList(*view));
        window->setWindowTitle(titleOf(*view));
        window->setProperty(kViewProperty, QVariant::fromValue<QObject*>(view));
        connectQueryDesigner(window, view);
        // A view without a size has no stored place, so the area chooses where its window goes.
        if (view->Width() > 0 && view->Height() > 0)
            window->setGeometry(view->Left(), view->Top(), view->Width(), view->Height());
        window->installEventFilter(this);
        window->show();
    }
    UpdateViewCommands();
}

// The Query Designer opens only for a TdaBDEQueryDataView, the same test EditDataView makes.
// Without a current view the button is disabled too.
void TdaDataWorkspace::UpdateViewCommands()
{
    m_queryDesigner->setEnabled(qobject_cast<TdaBDEQueryDataView*>(CurrentView()) != nullptr);
}

// Keeps the existing windows when they still match the views. This matters during a drag: each
// move pushes a step, the step calls back here, and a rebuild would delete the window under the
// mouse. Undoing an added view leaves, say, two views against three windows, and then Refresh
// runs.
void TdaDataWorkspace::Sync()
{
    const TdaDataModule* module = m_report ? m_report->DataModule() : nullptr;
    const QList<TdaDataView*> views = module ? module->DataViews() : QList<TdaDataView*>();
    const QList<QMdiSubWindow*> windows = m_area->subWindowList();
    // Compared as addresses only: a window's view may be gone.
    bool same = views.size() == windows.size();
    for (QMdiSubWindow* window : windows)
        same = same && views.contains(static_cast<TdaDataView*>(window->property(kViewProperty).value<QObject*>()));
    if (!same) {
        Refresh();
        return;
    }
    // Without this, the move made by an undo would be pushed as a new edit, and a push discards
    // the steps that could be redone.
    const QScopedValueRollback placing(m_placing, true);
    // Refresh makes one window per view, so with equal counts and every window's view found,
    // WindowOf has a window for each.
    for (TdaDataView* view : views) {
        QMdiSubWindow* window = WindowOf(view);
        window->setWindowTitle(titleOf(*view));
        if (view->Width() > 0 && view->Height() > 0)
            window->setGeometry(TdaPlaceViewCommand::PlaceOf(*view));
    }
    UpdateViewCommands();
}

// Records where the user puts a window. A mouse release sets m_dragEnded, and the next step pushed
// takes that mark and clears it. After a release, the first move of the next drag therefore starts
// a step of its own and the moves that follow merge into it. The event itself is passed on as
// usual.
bool TdaDataWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    if (window && event->type() == QEvent::MouseButtonRelease)
        m_dragEnded = true;
    if (window && !m_placing && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The view keeps the window's place and size, as stored with the report.
        if (auto* view = qobject_cast<TdaDataView*>(window->property(kViewProperty).value<QObject*>())) {
            const QRect g = window->geometry();
            if (view->Width() <= 0 || view->Height() <= 0) {
                // Never placed: where the area put it is no user's edit.
                view->setLeft(g.left());
                view->setTop(g.top());
                view->setWidth(g.width());
                view->setHeight(g.height());
            } else if (g != TdaPlaceViewCommand::PlaceOf(*view)) {
                // Pushing calls redo(), which writes the new place to the view. Events that leave
                // the window where the view already has it make no step.
                UndoStack().push(new TdaPlaceViewCommand(*view, g, std::exchange(m_dragEnded, false)));
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

// With no active window the first one counts as current, so the buttons have a view to work on
// whenever there is one.
TdaDataView* TdaDataWorkspace::CurrentView() const
{
    QMdiSubWindow* window = m_area->activeSubWindow();
    if (!window && !m_area->subWindowList().isEmpty())
        window = m_area->subWindowList().first();
    return window ? qobject_cast<TdaDataView*>(window->property(kViewProperty).value<QObject*>()) : nullptr;
}

void TdaDataWorkspace::ShowError(const QString& text)
{
    QMessageBox::warning(this, tr("Data"), text);
}

// The callbacks are asked on each call, so a changed database or dictionary is picked up next
// time. Without them the name is empty and the dictionary null.
SchemaSource TdaDataWorkspace::Source() const
{
    return {m_databaseName ? m_databaseName() : QString(), m_dictionary ? m_dictionary() : nullptr};
}

// Runs the query wizard and adds the view it describes. The view is built before PushNewView is
// entered, so a failure while building it is shown to the user and leaves the report and the undo
// stack unchanged.
void TdaDataWorkspace::NewDataView()
{
    if (!m_report)
        return;
    try {
        TdaQueryWizard wizard(Source(), this);
        if (wizard.exec() != QDialog::Accepted)
            return;
        // Made apart from the report; the undo step puts it in and names it.
        PushNewView(UndoStack(), *m_report, buildQueryDataView(*m_report, wizard.ViewName(), wizard.Choices()));
    } catch (const QueryChoiceError& e) {
        ShowError(e.why());
        return;
    } catch (const engine::EDatabaseError& e) {
        ShowError(e.Message());
        return;
    } catch (const EReportError& e) {
        ShowError(e.Message());
        return;
    }
    Sync();
}

// The ok flag tells a cancelled dialog from an empty name: cancelling does nothing, while an empty
// name goes on to RenameDataView and is refused there with a message.
void TdaDataWorkspace::AskRename()
{
    TdaDataView* view = CurrentView();
    if (!view)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, tr("Rename Data View"), tr("Name:"),
                                               QLineEdit::Normal, titleOf(*view), &ok);
    if (ok)
        RenameDataView(view, name);
}

// Requires a report with a data module. The name is trimmed and must differ from the other views'
// captions regardless of case. The view itself is left out of that comparison, so "orders" can
// become "Orders".
void TdaDataWorkspace::RenameDataView(TdaDataView* view, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        ShowError(tr("The data view needs a name"));
        return;
    }
    for (const TdaDataView* other : m_report->DataModule()->DataViews())
        if (other != view && other->UserName().compare(trimmed, Qt::CaseInsensitive) == 0) {
            ShowError(tr("A data view named '%1' exists already").arg(trimmed));
            return;
        }
    // An unchanged name makes no undo step.
    if (trimmed != view->UserName())
        UndoStack().push(new TdaRenameViewCommand(*view, trimmed));
    Sync();
}

// The view is first looked up in the module by address, so a pointer that is not one of the
// report's views is ignored. The user is asked only when something is bound to the view's
// pipeline; otherwise the view goes at once, as an undoable step.
void TdaDataWorkspace::DeleteDataView(TdaDataView* view)
{
    TdaDataModule* module = m_report ? m_report->DataModule() : nullptr;
    if (!module || !module->DataViews().contains(view))
        return;
    if (const QStringList bound = BoundToView(*m_report, *view); !bound.isEmpty()
        && QMessageBox::question(this, tr("Delete Data View"),
                                 tr("These are bound to the pipeline of '%1' and lose their binding: %2. "
                                    "Delete the data view?")
                                     .arg(titleOf(*view), bound.join(QStringLiteral(", "))))
               != QMessageBox::Yes)
        return;
    PushDeleteView(UndoStack(), *m_report, *view);
    Sync();
}

void TdaDataWorkspace::SaveDataModule()
{
    designer::TppDesignerHost* host = m_designer ? m_designer->Host() : nullptr;
    if (!host || !m_report)
        return;
    if (!m_report->DataModule() || m_report->DataModule()->DataViews().isEmpty()) {
        ShowError(tr("The report has no data views to save"));
        return;
    }
    try {
        // The host calls back for the bytes once it knows whether it wants the text form. The
        // namespace is spelled out because the member function of the same name hides the free
        // one. A cancelled save returns false and needs no message.
        host->SaveDataModule([this](bool textForm) { return dataworkspace::SaveDataModule(*m_report, textForm); }, this);
    } catch (const EReportError& e) {
        ShowError(e.Message());
    } catch (const engine::EDatabaseError& e) {
        ShowError(e.Message());
    }
}

// Asks the host for a stored module and loads it, as a replacement or an addition. With no views
// in the report there is nothing to lose, so it replaces without asking.
void TdaDataWorkspace::LoadDataModule()
{
    designer::TppDesignerHost* host = m_designer ? m_designer->Host() : nullptr;
    if (!host || !m_report)
        return;
    try {
        const std::optional<QByteArray> stored = host->LoadDataModule(this);
        if (!stored)
            return;
        TdaLoadMode mode = TdaLoadMode::Replace;
        if (m_report->DataModule() && !m_report->DataModule()->DataViews().isEmpty()) {
            QMessageBox ask(QMessageBox::Question, tr("Load Data Module"),
                            tr("Replace the report's data views by those of the data module, or add "
                               "them to the report's?"),
                            QMessageBox::Cancel, this);
            QPushButton* replace = ask.addButton(tr("Replace"), QMessageBox::AcceptRole);
            QPushButton* add = ask.addButton(tr("Add"), QMessageBox::AcceptRole);
            ask.exec();
            // Both choices have the same role, so the clicked button is compared instead.
            // Cancelling or closing the box matches neither and loads nothing.
            if (ask.clickedButton() != replace && ask.clickedButton() != add)
                return;
            mode = ask.clickedButton() == add ? TdaLoadMode::Add : TdaLoadMode::Replace;
        }
        LoadDataModule(*stored, mode);
    } catch (const EReportError& e) {
        ShowError(e.Message());
    } catch (const engine::EDatabaseError& e) {
        ShowError(e.Message());
    }
}

// Loads the module as an undoable edit and returns what lost its binding. The bytes are read
// before PushLoadModule is entered, so an exception from reading leaves the undo stack untouched;
// this overload passes it on to its caller.
QStringList TdaDataWorkspace::LoadDataModule(const QByteArray& stored, TdaLoadMode mode)
{
    if (!m_report)
        return {};
    const TdaLoadOutcome outcome = PushLoadModule(UndoStack(), *m_report, ReadDataModule(stored), mode);
    Sync();
    // Failures do not hide lost bindings: each kind gets its own message, and the windows are
    // already up to date by then.
    if (!outcome.failures.isEmpty())
        ShowError(outcome.failures.join(QLatin1Char('\n')));
    if (!outcome.unbound.isEmpty())
        ShowError(tr("The loaded data module has no pipeline these were bound to; they are unbound now: %1")
                      .arg(outcome.unbound.join(QStringLiteral(", "))));
    return outcome.unbound;
}

}  // namespace dataworkspace
