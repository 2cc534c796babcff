// The "Checkbox Settings" dialog: the glyph style and the two texts that
// decide the state of a data-aware check box, edited in one go.
#pragma once

#include "myChkBox.h"

#include <QDialog>

#include <memory>

namespace Ui {
class TfrmChkDlg;
}

namespace components {

class TfrmChkDlg : public QDialog {
    Q_OBJECT

public:
    // The results the two buttons close the dialog with.
    static constexpr int mrOK = 1;
    static constexpr int mrCancel = 2;

    explicit TfrmChkDlg(QWidget* parent = nullptr);
    ~TfrmChkDlg() override;

    int SelectedStyle() const;
    void SetSelectedStyle(TmyCheckStyleType style);
    QString TrueText() const;
    void SetTrueText(const QString& text);
    QString FalseText() const;
    void SetFalseText(const QString& text);

    // Escape and the window's close button end the dialog as Cancel does.
    void reject() override;

protected:
    // Enter presses a focused button and nothing else.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FormCreate();

    std::unique_ptr<Ui::TfrmChkDlg> ui;
};

}  // namespace components
