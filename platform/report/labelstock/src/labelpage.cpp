/*
 * Sets a report up for a label stock and asks the user for the stock and the first label to print.
 * The report keeps just the stock's name, so StockOfReport looks the grid up again when
 * AskStartLabel needs it. Three replaceable functions, kept in static variables, take the place of
 * the dialogs and of the plain page setup when they are set.
 */
#include "report/labelstock/labelpage.h"

#include "report/labelstock/stockdialogs.h"
#include "report/model/band.h"
#include "report/model/report.h"

#include <algorithm>

namespace labelstock {

void SetUpLabelPage(TppReport& report, const TppLabelStock& stock)
{
    TppPrinterSetup& setup = *report.PrinterSetup();
    const bool letter = stock.PaperName == QLatin1String("US-Letter");
    setup.setPaperName(letter ? QStringLiteral("Letter") : stock.PaperName);
    setup.setPaperSize(letter ? 1 : stock.PaperName == QLatin1String("A4") ? 9 : 256);
    setup.setOrientation(stock.PageWidth > stock.PageHeight ? draw::poLandscape : draw::poPortrait);
    setup.setmmPaperWidth(stock.PageWidth);
    setup.setmmPaperHeight(stock.PageHeight);
    // The margins start the printed area at the first label's corner.
    setup.setmmMarginTop(stock.OriginY);
    setup.setmmMarginLeft(stock.OriginX);
    // What is left below the last row and right of the last column.
    setup.setmmMarginBottom(std::max(0, stock.PageHeight - stock.OriginY - stock.Rows * stock.PitchY));
    // The last label of the top row marks the right edge, so the gap after it counts as margin.
    // With page width 215900, origin 4763, pitch 69850, label width 66675 and three columns, the
    // label ends at 211138 and the margin is 4762.
    const QRect last = stock.LabelRect(stock.Columns - 1);
    setup.setmmMarginRight(std::max(0, stock.PageWidth - (last.left() + last.width())));

    report.setUnits(letter ? model::utInches : model::utMillimeters);
    report.setColumns(stock.Columns);
    // LabelRect numbers labels along a row before going down, and the first label is chosen by
    // that number.
    report.setColumnTraversal(model::ctLeftToRight);
    QStringList positions;
    // Positions count from the edge of the page, so they include the origin: 4763, 74613 and
    // 144463 in the example above.
    for (int c = 0; c < stock.Columns; ++c)
        positions << QString::number(stock.OriginX + c * stock.PitchX);
    report.setColumnPositions(positions);
    report.setmmColumnWidth(stock.LabelWidth);
    // The band is as high as the pitch, not the label, so that it takes in the gap before the next
    // row.
    report.EnsureBand<TppDetailBand>()->setmmHeight(stock.PitchY);
    report.setLabelStock(stock.Name());
}

std::optional<TppLabelStock> StockOfReport(const TppReport& report)
{
    const QString name = report.LabelStock();
    if (name.isEmpty())
        return std::nullopt;
    // The built-in stocks are searched too, because Default() holds them only when the system
    // directory gives none. Both catalogues are made before the loop starts, so the built-in XML
    // is parsed on each call with a name, even when the first catalogue has the match.
    for (const TppLabelStockCatalogue& catalogue : {TppLabelStockCatalogue::Default(), TppLabelStockCatalogue::BuiltIn()})
        for (const TppLabelStock& stock : catalogue.Stocks())
            if (stock.Name().compare(name, Qt::CaseInsensitive) == 0)
                return stock;
    return std::nullopt;
}

namespace {

StockChooser& stockChooser()
{
    // A static inside a function is made on first use, so a setter may run during another file's
    // static initialisation.
    static StockChooser chooser;
    return chooser;
}

StartLabelChooser& startLabelChooser()
{
    static StartLabelChooser chooser;
    return chooser;
}

LabelLayouter& labelLayouter()
{
    static LabelLayouter layouter;
    return layouter;
}

}  // namespace

void SetLabelLayouter(LabelLayouter layouter) { labelLayouter() = std::move(layouter); }

LabelFill PrepareLabelReport(const TppLabelStock& stock, QWidget* parent)
{
    if (labelLayouter())
        return labelLayouter()(stock, parent);
    // The stock is captured by value, since the function may run after the caller's stock is gone.
    return [stock](TppReport& report) { SetUpLabelPage(report, stock); };
}

void SetStockChooser(StockChooser chooser) { stockChooser() = std::move(chooser); }
void SetStartLabelChooser(StartLabelChooser chooser) { startLabelChooser() = std::move(chooser); }

std::optional<TppLabelStock> ChooseStock(QWidget* parent)
{
    return stockChooser() ? stockChooser()(parent) : TppLabelStockDialog::Ask(parent);
}

bool AskStartLabel(TppReport& report, QWidget* parent)
{
    // Cleared first, so that a cancelled question or an unknown stock leaves no start label from
    // an earlier run.
    report.setStartLabel(0);
    const std::optional<TppLabelStock> stock = StockOfReport(report);
    // Without a known stock there is nothing to ask, and the run may go ahead.
    if (!stock)
        return true;
    const std::optional<int> skipped =
        startLabelChooser() ? startLabelChooser()(*stock, parent) : TppStartLabelDialog::Ask(*stock, parent);
    if (!skipped)
        return false;
    // With 30 labels the result lies in 0 to 29, so at least one label of the first sheet is left
    // to print. The sheet must have at least one label, as std::clamp needs ordered bounds.
    report.setStartLabel(std::clamp(*skipped, 0, stock->LabelsPerSheet() - 1));
    return true;
}

}  // namespace labelstock
