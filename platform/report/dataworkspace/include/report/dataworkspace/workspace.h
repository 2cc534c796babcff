// The designer's Data tab: the report's data views as windows at their
// stored place and size, each listing its pipeline's fields; new (through
// the Query Wizard), change (the Query Designer), rename and delete.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

class QMdiArea;
class QMdiSubWindow;
class QUndoStack;
class TdaDataView;
class TppReport;

namespace dw {

class TdaDataWorkspace : public QWidget {
    Q_OBJECT

public:
    // `databaseName` answers the database the data settings name at the
    // moment a view is made.
    TdaDataWorkspace(TppReport* report, std::function<QString()> databaseName, QWidget* parent = nullptr);

    QMdiArea* Area() const { return m_area; }
    // The window of `view`, or null.
    QMdiSubWindow* WindowOf(const TdaDataView* view) const;

    // Runs the Query Wizard and adds the view it describes; a failure shows
    // the engine's message and leaves the report as it was.
    void NewDataView();
    // Opens the Query Designer on `view` (a query data view); OK changes it
    // in one step of the undo stack, and a failure shows the engine's
    // message in the designer and leaves the view as it was.
    void EditDataView(TdaDataView* view);
    // Asked each time the Query Designer opens: whether the SQL may be typed
    // by hand, and the designer's undo stack (null: the change is done at
    // once and cannot be undone).
    void SetQueryDesignerSettings(std::function<bool()> allowEditSQL, std::function<QUndoStack*()> undoStack);
    void RenameDataView(TdaDataView* view, const QString& name);
    void DeleteDataView(TdaDataView* view);
    // Builds the windows again from the report's data module.
    void Refresh();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TdaDataView* CurrentView() const;
    // "Query Designer..." in the window's menu and a double click on its fields.
    void connectQueryDesigner(QMdiSubWindow* window, TdaDataView* view);
    void AskRename();
    void ShowError(const QString& text);

    QPointer<TppReport> m_report;
    std::function<QString()> m_databaseName;
    std::function<bool()> m_allowEditSQL;
    std::function<QUndoStack*()> m_undoStack;
    QMdiArea* m_area;
};

}  // namespace dw
