// "New Label Report..." in this program: the QSL label layout for the chosen
// stock, or, for a stock too small for it, the nearest layout that fits once
// the user agrees to it.
#pragma once

#include "reporting/labellayout.h"

#include "report/labelstock/labelpage.h"

#include <functional>
#include <optional>

namespace reporting {

// What the user is told about a stock too small for the full layout, with
// the nearest sound layout (nothing: none fits).
QString SmallStockMessage(const labelstock::TppLabelStock& stock, const std::optional<LabelLayoutOptions>& nearest);

// Asks the user `message`; answers whether to go on. `offersLayout`: the
// message offers a smaller layout (else only the bare label page).
using LayoutQuestion = std::function<bool(const QString& message, bool offersLayout, QWidget* parent)>;

// The layouter for labelstock::SetLabelLayouter: the full layout where it fits,
// otherwise the question, then the nearest sound layout or, where none
// fits, the label page alone. Unset `ask`: a message box.
labelstock::LabelLayouter QslLabelLayouter(LayoutQuestion ask = {});

// The label record's field that names a label in the clip warning.
inline const QString kLabelKeyField = QStringLiteral("Call");

// Installs the layouter and the clip warning's key field for the program.
void UseQslLabelLayouts(LayoutQuestion ask = {});

}  // namespace reporting
