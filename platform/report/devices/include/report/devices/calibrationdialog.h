// The printer calibration dialog: a printer, its offsets and scales, and a
// calibration page of a label stock to print and measure them with.
#pragma once

#include "report/devices/calibration.h"

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class QPrinter;

namespace devices {

class TppCalibrationDialog : public QDialog {
    Q_OBJECT

public:
    explicit TppCalibrationDialog(QWidget* parent = nullptr);

    QString printerName() const;
    void setPrinterName(const QString& name);
    TppPrinterCalibration calibration() const;
    void setCalibration(const TppPrinterCalibration& calibration);
    // "Avery 5160"
    QString stockName() const;
    void setStockName(const QString& name);

    // Prints the chosen stock's calibration page, corrected by the values in
    // the dialog; answers false when the stock is unknown.
    bool printCalibrationPage(QPrinter& printer);

    // OK saves the values for the printer.
    void accept() override;

private:
    void loadSaved();
    void printClicked();

    QComboBox* m_printer;
    QComboBox* m_stock;
    QDoubleSpinBox* m_offsetX;
    QDoubleSpinBox* m_offsetY;
    QDoubleSpinBox* m_scaleX;
    QDoubleSpinBox* m_scaleY;
};

}  // namespace devices
