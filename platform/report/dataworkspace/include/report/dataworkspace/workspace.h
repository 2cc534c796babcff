// The designer's Data tab: the report's data views as windows at their
// stored place and size, each listing its pipeline's fields; new (through
// the Query Wizard), change (the Query Designer), rename, delete, and data
// modules saved to and loaded from the designer's host. Every edit is a
// step on the designer's undo stack, so it is undone, and saved, with the
// layout.
#pragma once

#include "report/dataworkspace/datamodule.h"
#include "report/dataworkspace/schema.h"

#include <QPointer>
#include <QStringList>
#include <QUndoStack>
#include <QWidget>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class TdaDataView;
class TppDataDictionary;
class TppDesigner;
class TppReport;

namespace dataworkspace {

class TdaDataWorkspace : public QWidget {
    Q_OBJECT

public:
    // `databaseName` answers the database the data settings name at the
    // moment a view is made.
    TdaDataWorkspace(TppReport* report, std::function<QString()> databaseName, QWidget* parent = nullptr);
    ~TdaDataWorkspace() override;
    // `dictionary` answers the data dictionary the data settings have in use
    // at that moment, null when none.
    void setDictionary(std::function<const TppDataDictionary*()> dictionary) { m_dictionary = std::move(dictionary); }
    // The database and dictionary the query tools work on now.
    SchemaSource Source() const;

    // Edits go on the designer's undo stack and data modules are kept by
    // its host; without a designer the workspace keeps its own stack and
    // offers no stored data modules.
    void SetDesigner(TppDesigner* designer);
    QUndoStack& UndoStack();

    QMdiArea* Area() const { return m_area; }
    // The window of `view`, or null.
    QMdiSubWindow* WindowOf(const TdaDataView* view) const;

    // Runs the Query Wizard and adds the view it describes; a failure shows
    // the engine's message and leaves the report as it was.
    void NewDataView();
    // Opens the Query Designer on `view` (a query data view); OK changes it
    // in one step of the undo stack, and a failure shows the engine's
    // message in the designer and leaves the view as it was. The SQL may be
    // typed by hand when the designer's data settings allow it (always
    // without a designer).
    void EditDataView(TdaDataView* view);
    void RenameDataView(TdaDataView* view, const QString& name);
    void DeleteDataView(TdaDataView* view);
    // Builds the windows again from the report's data module.
    void Refresh();

    // Stores the report's data module through the host (it asks where).
    void SaveDataModule();
    // Asks the host for a stored data module and whether it replaces the
    // report's views or joins them, then loads it.
    void LoadDataModule();
    // Loads `stored` as one step. Components bound to a pipeline that goes
    // are bound to the loaded one of the same name; answers those left
    // unbound (and says so to the user). ETemplateError, nothing changed,
    // when `stored` holds no data module.
    QStringList LoadDataModule(const QByteArray& stored, TdaLoadMode mode);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdaDataView* CurrentView() const;
    // "Query Designer..." in the window's menu and a double click on its fields.
    void connectQueryDesigner(QMdiSubWindow* window, TdaDataView* view);
    void AskRename();
    void ShowError(const QString& text);
    // Brings the windows in line with the data module after a step, its
    // undo or a replaced layout, keeping the windows of views still there.
    void Sync();
    void UpdateButtons();
    // "Query Designer..." acts on the current view, a query view.
    void UpdateViewCommands();

    QPointer<TppReport> m_report;
    std::function<QString()> m_databaseName;
    std::function<const TppDataDictionary*()> m_dictionary;
    QMdiArea* m_area;
    QPointer<TppDesigner> m_designer;
    QUndoStack m_ownStack;
    QPointer<QUndoStack> m_stack;
    QPushButton* m_queryDesigner;
    QPushButton* m_saveModule;
    QPushButton* m_loadModule;
    // Window geometry set from the model is no user's move.
    bool m_placing = false;
    // The next move starts a step of its own.
    bool m_dragEnded = true;
};

}  // namespace dataworkspace
