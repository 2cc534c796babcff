// A change of an existing query data view made in the Query Designer: its
// SQL object and pipeline fields built anew, tried on the database first,
// and put in place as one undoable step.
#pragma once

#include "report/dataworkspace/querychoices.h"

#include <QPointer>
#include <QStringList>
#include <QUndoCommand>

#include <functional>
#include <memory>
#include <vector>

class TdaBDEQueryDataView;
class QUndoStack;
struct TppTemplateNode;

namespace dataworkspace {

struct QueryEdit {
    QueryChoices choices;
    // Hand-edited SQL stands as typed; the criteria's values still fill its
    // "?" marks in order.
    bool editedSQL = false;
    QStringList sqlText;
};

// What the view's SQL object holds, as the designer shows it.
QueryEdit queryEditOf(const TdaBDEQueryDataView& view);

class TdaViewState;
TdaViewState stateFor(const TdaBDEQueryDataView& view, const QueryEdit& edit);

// The view's SQL object and pipeline fields, kept apart from the view.
class TdaViewState {
public:
    static TdaViewState of(const TdaBDEQueryDataView& view);
    // Puts the kept SQL object and fields into `view` and reopens it; a view
    // whose data cannot be opened now stays closed.
    void restoreTo(TdaBDEQueryDataView& view) const;

    TdaViewState() = default;
    TdaViewState(TdaViewState&&) noexcept;
    TdaViewState& operator=(TdaViewState&&) noexcept;
    ~TdaViewState();

private:
    friend TdaViewState stateFor(const TdaBDEQueryDataView& view, const QueryEdit& edit);
    std::unique_ptr<TppTemplateNode> m_sql;
    std::vector<std::unique_ptr<TppTemplateNode>> m_fields;
};

// The view as `edit` makes it, the query tried on the database; the view
// itself is not touched. QueryChoiceError, EDatabaseError with the engine's
// message, or EDataError when it cannot be made.
TdaViewState stateFor(const TdaBDEQueryDataView& view, const QueryEdit& edit);

// One undo step between two states of a view; `changed` runs after each.
class TdaQueryEditCommand : public QUndoCommand {
public:
    TdaQueryEditCommand(TdaBDEQueryDataView& view, TdaViewState before, TdaViewState after, std::function<void()> changed);
    void redo() override;
    void undo() override;

private:
    QPointer<TdaBDEQueryDataView> m_view;
    TdaViewState m_before;
    TdaViewState m_after;
    std::function<void()> m_changed;
};

// Applies `edit` to `view`: on `stack` as one step when given, else at once.
// Throws as stateFor does, the view left as it was.
void applyQueryEdit(TdaBDEQueryDataView& view, const QueryEdit& edit, QUndoStack* stack,
                    std::function<void()> changed = {});

}  // namespace dataworkspace
