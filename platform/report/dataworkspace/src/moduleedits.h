// The Data tab's edits that touch several objects, each pushed as one undo
// step: a new view, a deleted view, a loaded data module.
#pragma once

#include "report/dataworkspace/datamodule.h"

#include <QStringList>

#include <memory>

class QUndoStack;
class TdaDataModule;
class TdaDataView;
class TppReport;

namespace dataworkspace {

// `view` (made, not yet in the report) joins the data module; a report
// without a data pipeline takes the view's first.
void PushNewView(QUndoStack& stack, TppReport& report, std::unique_ptr<TdaDataView> view);

// The names of the components bound to a pipeline of `view`, in tree
// order (the report's own binding aside).
QStringList BoundToView(TppReport& report, const TdaDataView& view);

// Takes `view` out, and unbinds whatever was bound to its pipelines in the
// same step, so nothing is left on a pipeline the report no longer has.
void PushDeleteView(QUndoStack& stack, TppReport& report, TdaDataView& view);

struct TdaLoadOutcome {
    // Components (and the report) that were bound to a pipeline the loaded
    // data module does not bring; they are unbound now.
    QStringList unbound;
    // The engine's messages for loaded views that cannot open.
    QStringList failures;
};

// The views of `module` join the report's data module, replacing the views
// it had or beside them under free names. A component bound to a pipeline
// that goes is bound to the loaded pipeline of the same name, else unbound.
TdaLoadOutcome PushLoadModule(QUndoStack& stack, TppReport& report, std::unique_ptr<TdaDataModule> module,
                              TdaLoadMode mode);

}  // namespace dataworkspace
