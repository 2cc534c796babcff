// The Data tab's way into the Query Designer, apart from the workspace's
// windows and views.
#include "report/dataworkspace/workspace.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querydesigner.h"
#include "report/dataworkspace/queryedit.h"

#include "report/designer/designer.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"

#include "engine/errors.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QTreeWidget>

namespace dataworkspace {

// Gives a query view's window a menu entry and a double click on its field list that open the
// Query Designer. Other kinds of view get neither. The guarded pointer matters because the calls
// are queued and the view may be gone when they run.
void TdaDataWorkspace::connectQueryDesigner(QMdiSubWindow* window, TdaDataView* view)
{
    if (!qobject_cast<TdaBDEQueryDataView*>(view))
        return;
    QPointer<TdaDataView> guarded(view);
    // Queued: a change rebuilds the windows, this one with its menu too.
    const auto open = [this, guarded] {
        if (guarded)
            EditDataView(guarded);
    };
    QMenu* menu = window->systemMenu();
    if (!menu) {
        menu = new QMenu(window);
        window->setSystemMenu(menu);
    }
    auto* action = new QAction(tr("Query Designer..."), window);
    action->setObjectName(QStringLiteral("actionQueryDesigner"));
    // Puts the entry first and a separator after it: a menu of Restore and Close becomes Query
    // Designer, separator, Restore, Close. In an empty menu value() gives null, which makes both
    // inserts append.
    menu->insertAction(menu->actions().value(0), action);
    menu->insertSeparator(menu->actions().value(1));
    connect(action, &QAction::triggered, this, open, Qt::QueuedConnection);
    if (auto* fields = qobject_cast<QTreeWidget*>(window->widget()))
        connect(fields, &QTreeWidget::itemDoubleClicked, this, open, Qt::QueuedConnection);
}

void TdaDataWorkspace::EditDataView(TdaDataView* dataView)
{
    QPointer<TdaBDEQueryDataView> view = qobject_cast<TdaBDEQueryDataView*>(dataView);
    if (!view)
        return;
    // Without a designer there are no settings to ask, and editing the SQL is allowed.
    const bool allowEditSQL = !m_designer || m_designer->RunDataSettings()->AllowEditSQL();
    TdaQueryDesigner designer(queryEditOf(*view), allowEditSQL, this, Source().dictionary);
    // Answers an empty string on success, otherwise the text of what went wrong. The view is
    // tested on each call, as it may go while the dialog runs.
    designer.SetApply([this, view](const QueryEdit& edit) -> QString {
        if (!view)
            return tr("The data view is gone");
        try {
            // Refresh is used because Sync would keep the old field lists as long as the set of
            // views is the same.
            applyQueryEdit(*view, edit, &UndoStack(), [self = QPointer(this)] {
                if (self)
                    self->Refresh();
            });
        } catch (const QueryChoiceError& e) {
            return e.why();
        } catch (const engine::EDatabaseError& e) {
            return e.Message();
        } catch (const EReportError& e) {
            return e.Message();
        }
        return {};
    });
    designer.exec();
}

}  // namespace dataworkspace
