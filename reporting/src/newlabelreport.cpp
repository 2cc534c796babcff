/*
 * Decides how a new label report is laid out for the chosen label stock. The layouter first tries
 * the full QSL layout, then the nearest one that fits, and last the bare label page; the last two
 * need the user's consent. It returns a function that does the filling, so nothing is built while
 * the question is open.
 */
#include "reporting/newlabelreport.h"

#include "report/model/textfit.h"

#include <QMessageBox>

namespace reporting {
namespace {

// Takes thousandths of a millimetre: 63500 and 38100 give "63.5 x 38.1 mm".
QString millimetres(int width, int height)
{
    return QStringLiteral("%1 x %2 mm").arg(width / 1000.0, 0, 'f', 1).arg(height / 1000.0, 0, 'f', 1);
}

bool askWithMessageBox(const QString& message, bool offersLayout, QWidget* parent)
{
    const auto buttons = offersLayout ? QMessageBox::Yes | QMessageBox::Cancel : QMessageBox::Ok | QMessageBox::Cancel;
    const auto answer = QMessageBox::question(parent, QObject::tr("New Label Report"), message, buttons,
                                              offersLayout ? QMessageBox::Yes : QMessageBox::Ok);
    // The accepting button is Yes or Ok depending on the question, so both count; Cancel or a
    // closed box does not.
    return answer == QMessageBox::Yes || answer == QMessageBox::Ok;
}

}  // namespace

QString SmallStockMessage(const labelstock::TppLabelStock& stock, const std::optional<LabelLayoutOptions>& nearest)
{
    const QSize full = SmallestLabelFor();
    const QString size = millimetres(stock.LabelWidth, stock.LabelHeight);
    if (nearest)
        return QObject::tr("Labels of %1 (%2) are too small for a full QSL label, which needs at least %3. "
                           "The nearest layout that fits leaves out %4. Use it?")
            .arg(size, stock.Name(), millimetres(full.width(), full.height()), OmittedParts(*nearest));
    LabelLayoutOptions least;
    least.CountryLine = false;
    least.Columns = 4;
    const QSize smallest = SmallestLabelFor(least);
    return QObject::tr("Labels of %1 (%2) are too small for a QSL label: even without the country line, the RST "
                       "and QSL columns it needs at least %3. The new report gets the label page without a layout.")
        .arg(size, stock.Name(), millimetres(smallest.width(), smallest.height()));
}

labelstock::LabelLayouter QslLabelLayouter(LayoutQuestion ask)
{
    if (!ask)
        ask = askWithMessageBox;
    return [ask](const labelstock::TppLabelStock& stock, QWidget* parent) -> labelstock::LabelFill {
        const LabelLayoutOptions full;
        // The returned fills hold their own copies of the stock and options, as they may run after
        // this call has ended.
        if (PlanLabelLayout(stock, full).Sound)
            return [stock, full](TppReport& report) { BuildLabelLayout(report, stock, full); };
        const std::optional<LabelLayoutOptions> nearest = NearestSoundLayout(stock, full);
        // A refusal gives back an empty fill.
        if (!ask(SmallStockMessage(stock, nearest), nearest.has_value(), parent))
            return {};
        if (nearest)
            return [stock, options = *nearest](TppReport& report) { BuildLabelLayout(report, stock, options); };
        return [stock](TppReport& report) { labelstock::SetUpLabelPage(report, stock); };
    };
}

void UseQslLabelLayouts(LayoutQuestion ask)
{
    labelstock::SetLabelLayouter(QslLabelLayouter(std::move(ask)));
    TppClipLog::setKeyField(kLabelKeyField);
}

}  // namespace reporting
