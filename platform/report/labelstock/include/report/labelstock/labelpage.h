// Reports printed on label stock: the page set up from a stock for one label
// per detail band, and the stock a report was set up for.
#pragma once

#include "report/labelstock/labelstock.h"

#include <functional>
#include <optional>

class QWidget;
class TppReport;

namespace labelstock {

// Paper, margins, columns, column positions and width, and a detail band as
// high as the label pitch: one label per detail band, filled across each
// row of labels, then down. The report remembers the stock (LabelStock).
void SetUpLabelPage(TppReport& report, const TppLabelStock& stock);

// The stock the report's page was set up from, looked up in the catalogue;
// nothing for a report that prints no labels or names an unknown stock.
std::optional<TppLabelStock> StockOfReport(const TppReport& report);

// Before a label report prints or previews: asks for the first label of the
// first sheet and sets the report's StartLabel. Answers false when the user
// cancels (print nothing); a report that prints no labels is not asked.
bool AskStartLabel(TppReport& report, QWidget* parent = nullptr);

// The user's answers, for scripts and tests: a stock for a new label
// report, and the places to skip (nothing: cancelled). Unset: the dialogs.
using StockChooser = std::function<std::optional<TppLabelStock>(QWidget* parent)>;
using StartLabelChooser = std::function<std::optional<int>(const TppLabelStock& stock, QWidget* parent)>;
void SetStockChooser(StockChooser chooser);
void SetStartLabelChooser(StartLabelChooser chooser);
// Asks for a stock (New Label Report).
std::optional<TppLabelStock> ChooseStock(QWidget* parent = nullptr);

// What New Label Report puts into the new report for the chosen stock: the
// layouter may ask the user first and answers the step that fills the
// report, or an empty step when the user cancelled. Unset: the page set up
// for the stock (SetUpLabelPage) and nothing more.
using LabelFill = std::function<void(TppReport& report)>;
using LabelLayouter = std::function<LabelFill(const TppLabelStock& stock, QWidget* parent)>;
void SetLabelLayouter(LabelLayouter layouter);
LabelFill PrepareLabelReport(const TppLabelStock& stock, QWidget* parent = nullptr);

}  // namespace labelstock
