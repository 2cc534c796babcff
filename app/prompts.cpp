/*
 * Builds the program's message boxes and shows them modally for TMessageBoxPrompts. Both kinds
 * come from makeBox and centre themselves when shown; they differ in icon and in the property that
 * the main window's focus tracking reads.
 */
#include "prompts.h"

#include <QApplication>
#include <QMessageBox>
#include <QScreen>

namespace {

// A message box that sits in the middle of its screen once it has its size.
class TCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        QMessageBox::showEvent(event);
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }
};

std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, const QString& title,
                                     const QString& text)
{
    auto box = std::make_unique<TCentredMessageBox>(icon, title, text, QMessageBox::Ok);
    // Messages can contain file names or engine text, and plain format keeps characters such as <
    // from being read as markup.
    box->setTextFormat(Qt::PlainText);
    return box;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text)
{
    auto box = makeBox(QMessageBox::Critical, title, text);
    // The notice box lacks this mark, so closing it counts as coming back to the main window.
    box->setProperty(kActivationIgnored, true);
    return box;
}

std::unique_ptr<QMessageBox> MakeNoticeBox(const QString& title, const QString& text)
{
    return makeBox(QMessageBox::NoIcon, title, text);
}

void TMessageBoxPrompts::ShowError(const QString& title, const QString& text)
{
    MakeErrorBox(title, text)->exec();
}

void TMessageBoxPrompts::ShowNotice(const QString& title, const QString& text)
{
    MakeNoticeBox(title, text)->exec();
}

void TMessageBoxPrompts::Beep()
{
    QApplication::beep();
}
