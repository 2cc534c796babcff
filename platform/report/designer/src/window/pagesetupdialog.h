// Paper (a named size or a custom one), orientation, margins and printer of
// a report, in millimetres.
#pragma once

#include <QDialog>

class QComboBox;
class QDoubleSpinBox;
class TppPrinterSetup;

namespace designer {

class TppPageSetupDialog : public QDialog {
    Q_OBJECT

public:
    TppPageSetupDialog(const TppPrinterSetup& setup, QWidget* parent = nullptr);

    // Writes the dialog's values into `setup`.
    void Apply(TppPrinterSetup& setup) const;

    QComboBox* Paper() const { return m_paper; }
    QComboBox* Orientation() const { return m_orientation; }
    QDoubleSpinBox* PaperWidth() const { return m_width; }
    QDoubleSpinBox* PaperHeight() const { return m_height; }

private:
    void paperChosen();
    void orientationChosen();
    QDoubleSpinBox* millimetres(const QString& name, int micros);

    QComboBox* m_paper;
    QComboBox* m_orientation;
    QComboBox* m_printer;
    QDoubleSpinBox* m_width;
    QDoubleSpinBox* m_height;
    QDoubleSpinBox* m_margins[4];
};

}  // namespace designer
