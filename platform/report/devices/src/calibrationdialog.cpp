/*
 * Lets the user edit the offsets and scales of one printer and print a test page for a label stock
 * to measure them by. Changing the printer name reloads the four boxes from that printer's saved
 * values; accepting the dialog writes them back, while Cancel leaves the stored set alone. The
 * test page uses the figures in the boxes at that moment, saved or not. The stock box shows names
 * with descriptions but answers the bare name, which is looked up in the default catalogue before
 * printing.
 */
#include "report/devices/calibrationdialog.h"

#include "report/draw/errors.h"
#include "report/devices/printerdevice.h"
#include "report/labelstock/calibrationpage.h"
#include "report/labelstock/labelstock.h"

#include <QComboBox>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QLineEdit>
#include <QPrinterInfo>
#include <QPushButton>
#include <QVBoxLayout>

namespace devices {

namespace {

// The box rounds to two decimals and clamps to its range, so a stored 1.234 is shown, and saved
// again, as 1.23.
QDoubleSpinBox* spinBox(QWidget* parent, double low, double high, const QString& suffix)
{
    auto* box = new QDoubleSpinBox(parent);
    box->setRange(low, high);
    box->setDecimals(2);
    box->setSingleStep(0.25);
    box->setSuffix(suffix);
    return box;
}

// The whole name must match, though case does not matter; a typed fragment finds nothing.
std::optional<labelstock::TppLabelStock> stockNamed(const QString& name)
{
    for (const labelstock::TppLabelStock& s : labelstock::TppLabelStockCatalogue::Default().Stocks())
        if (s.Name().compare(name, Qt::CaseInsensitive) == 0)
            return s;
    return std::nullopt;
}

}  // namespace

TppCalibrationDialog::TppCalibrationDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Printer Calibration"));
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(tr("Print the calibration page on plain paper, lay it on a sheet of labels against the "
                                "light and measure how far the crosses are from the label corners."),
                             this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    auto* form = new QFormLayout;
    m_printer = new QComboBox(this);
    m_printer->setEditable(true);
    m_printer->addItems(QPrinterInfo::availablePrinterNames());
    m_printer->setCurrentText(QPrinterInfo::defaultPrinterName());
    form->addRow(tr("&Printer:"), m_printer);
    if (m_printer->count() == 0) {
        // An empty box says nothing; the user may still name a printer that
        // is set up later, or print the page to a PDF file.
        m_printer->lineEdit()->setPlaceholderText(tr("No printer found"));
        auto* none = new QLabel(tr("No printer was found. Set one up in the system's printer settings, or type "
                                   "its name here to keep its values; the calibration page can still be printed "
                                   "to a PDF file."),
                                this);
        none->setObjectName(QStringLiteral("NoPrinter"));
        none->setWordWrap(true);
        form->addRow(QString(), none);
    }

    m_stock = new QComboBox(this);
    m_stock->setEditable(true);
    // With another policy, Enter could add the typed text as an item without data, and stockName()
    // would then answer an empty string for it.
    m_stock->setInsertPolicy(QComboBox::NoInsert);
    // The visible text carries the description for the completer to search, while the bare name
    // goes into the item data for stockName() and setStockName().
    for (const labelstock::TppLabelStock& s : labelstock::TppLabelStockCatalogue::Default().Stocks())
        m_stock->addItem(s.Name() + QStringLiteral(" - ") + s.Description, s.Name());
    m_stock->completer()->setFilterMode(Qt::MatchContains);
    m_stock->completer()->setCompletionMode(QCompleter::PopupCompletion);
    form->addRow(tr("&Label stock:"), m_stock);

    // These ranges mirror TppPrinterCalibration::IsPlausible(). Widening them here alone would let
    // the dialog save a set that is refused on loading.
    m_offsetX = spinBox(this, -50, 50, tr(" mm"));
    m_offsetY = spinBox(this, -50, 50, tr(" mm"));
    m_scaleX = spinBox(this, 80, 120, tr(" %"));
    m_scaleY = spinBox(this, 80, 120, tr(" %"));
    form->addRow(tr("Move &right by:"), m_offsetX);
    form->addRow(tr("Move &down by:"), m_offsetY);
    form->addRow(tr("Scale &across:"), m_scaleX);
    form->addRow(tr("Scale do&wn:"), m_scaleY);
    layout->addLayout(form);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto* print = buttons->addButton(tr("Print &Calibration Page..."), QDialogButtonBox::ActionRole);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(print, &QPushButton::clicked, this, &TppCalibrationDialog::printClicked);
    // Connected after the four boxes exist, because loadSaved() writes to them. Setting the
    // default printer above therefore loaded nothing yet, and the call below does it.
    connect(m_printer, &QComboBox::currentTextChanged, this, &TppCalibrationDialog::loadSaved);
    loadSaved();
}

QString TppCalibrationDialog::printerName() const { return m_printer->currentText(); }

// The explicit loadSaved() is for a name that is already current: currentTextChanged stays silent
// then, yet unsaved edits in the boxes still have to give way to the stored values.
void TppCalibrationDialog::setPrinterName(const QString& name)
{
    m_printer->setCurrentText(name);
    loadSaved();
}

// The values are given by position, so their order must stay offsets first, then scales, X before
// Y.
TppPrinterCalibration TppCalibrationDialog::calibration() const
{
    return {m_offsetX->value(), m_offsetY->value(), m_scaleX->value(), m_scaleY->value()};
}

void TppCalibrationDialog::setCalibration(const TppPrinterCalibration& c)
{
    m_offsetX->setValue(c.OffsetX);
    m_offsetY->setValue(c.OffsetY);
    m_scaleX->setValue(c.ScaleX);
    m_scaleY->setValue(c.ScaleY);
}

// A chosen entry reads "name - description" and is found among the items, which gives its bare
// name; other text is answered as typed. The current index would not do, since it can still point
// at the earlier choice while the user types.
QString TppCalibrationDialog::stockName() const
{
    const int index = m_stock->findText(m_stock->currentText());
    return index >= 0 ? m_stock->itemData(index).toString() : m_stock->currentText();
}

// MatchFixedString compares whole names and ignores case, as stockNamed() does. An unknown name is
// put in the edit line as it stands.
void TppCalibrationDialog::setStockName(const QString& name)
{
    const int index = m_stock->findData(name, Qt::UserRole, Qt::MatchFixedString);
    if (index >= 0)
        m_stock->setCurrentIndex(index);
    else
        m_stock->setCurrentText(name);
}

// A printer without a usable entry gets default values, so the figures of the printer shown before
// do not carry over to it.
void TppCalibrationDialog::loadSaved()
{
    setCalibration(devices::loadCalibration(printerName()).value_or(TppPrinterCalibration{}));
}

// Answers false, before any device is set up, when the stock is unknown; device failures come out
// as exceptions. From `printer` come just the output format, file name and printer name, while the
// paper follows the calibration page.
bool TppCalibrationDialog::printCalibrationPage(QPrinter& printer)
{
    const std::optional<labelstock::TppLabelStock> stock = stockNamed(stockName());
    if (!stock)
        return false;
    TppPageList pages;
    auto page = labelstock::calibrationPage(*stock);
    // The setup has to be read before the move below hands the page to the list.
    pages.setSetup(page->setup());
    pages.append(std::move(page));
    TppPrinterDevice device;
    device.printer().setOutputFormat(printer.outputFormat());
    device.printer().setOutputFileName(printer.outputFileName());
    // Setting a valid printer name switches a QPrinter to native output, which would undo a PDF
    // format set above.
    if (printer.outputFormat() == QPrinter::NativeFormat)
        device.printer().setPrinterName(printer.printerName());
    TppPrinterDevice::applySetup(device.printer(), pages.setup());
    device.setCalibration(calibration());
    device.print(pages);
    return true;
}

void TppCalibrationDialog::printClicked()
{
    QPrinter printer(QPrinter::HighResolution);
    // An empty name would switch the QPrinter to PDF output; without the call it keeps the default
    // it was made with.
    if (!printerName().isEmpty())
        printer.setPrinterName(printerName());
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    try {
        if (!printCalibrationPage(printer))
            QMessageBox::warning(this, windowTitle(), tr("Choose a label stock from the list."));
    } catch (const draw::DeviceError& e) {
        QMessageBox::critical(this, windowTitle(), QString::fromStdString(e.what()));
    }
}

void TppCalibrationDialog::accept()
{
    devices::saveCalibration(printerName(), calibration());
    QDialog::accept();
}

}  // namespace devices
