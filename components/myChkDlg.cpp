#include "myChkDlg.h"

#include "ui_myChkDlg.h"

#include "report/draw/fonts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace components {

TfrmChkDlg::TfrmChkDlg(QWidget* parent) : QDialog(parent), ui(std::make_unique<Ui::TfrmChkDlg>())
{
    ui->setupUi(this);
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(219, 159);
    // The form's font: "MS Sans Serif", 11 pixels high.
    QFont font(draw::resolveFontFamily(QStringLiteral("MS Sans Serif")));
    font.setPixelSize(11);
    setFont(font);
    // Captions size themselves to their text, so a wider font never cuts them.
    for (QLabel* label : {ui->Label1, ui->Label2, ui->Label3})
        label->resize(qMax(label->width(), label->sizeHint().width()), label->height());
    connect(ui->btnOK, &QPushButton::clicked, this, [this] { done(mrOK); });
    connect(ui->btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
    FormCreate();
    // First in the tab order, so it has the focus when the dialog opens.
    ui->btnOK->setFocus();
}

TfrmChkDlg::~TfrmChkDlg() = default;

void TfrmChkDlg::FormCreate()
{
    ui->cbxCheckStyle->setCurrentIndex(0);
    ui->edtBooleanTrue->setText(QStringLiteral("True"));
    ui->edtBooleanFalse->setText(QStringLiteral("False"));
}

int TfrmChkDlg::SelectedStyle() const
{
    return ui->cbxCheckStyle->currentIndex();
}

void TfrmChkDlg::SetSelectedStyle(TmyCheckStyleType style)
{
    ui->cbxCheckStyle->setCurrentIndex(int(style));
}

QString TfrmChkDlg::TrueText() const
{
    return ui->edtBooleanTrue->text();
}

void TfrmChkDlg::SetTrueText(const QString& text)
{
    ui->edtBooleanTrue->setText(text);
}

QString TfrmChkDlg::FalseText() const
{
    return ui->edtBooleanFalse->text();
}

void TfrmChkDlg::SetFalseText(const QString& text)
{
    ui->edtBooleanFalse->setText(text);
}

// Neither button is a default or auto-default button (a shown dialog would
// otherwise pick one for Enter anywhere).
void TfrmChkDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QPushButton*>(focusWidget()))
            button->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TfrmChkDlg::reject()
{
    done(mrCancel);
}

}  // namespace components
