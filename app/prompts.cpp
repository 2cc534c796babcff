#include "prompts.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QSpacerItem>

#include <algorithm>

namespace app {

namespace {

// Room a title bar takes beside its text: the window manager's icon and
// buttons. Measured on common themes; a little more costs nothing.
constexpr int kTitleBarChrome = 140;
// A box with a second paragraph is at least this wide, so that the paragraph
// reads as lines rather than a column of words.
constexpr int kDetailWidth = 380;

// A message box sizes itself to its text and gives its title little room: a
// short text gets a box whose title bar cuts the title. Before the box works
// out its size, a spacer across the bottom row of its grid asks for the
// width the title needs; a wider text keeps the box wider still.
void fitTitle(QMessageBox& box)
{
    auto* grid = qobject_cast<QGridLayout*>(box.layout());
    if (!grid)
        return;
    QFont titleFont = box.font();
    titleFont.setBold(true);
    int wanted = QFontMetrics(titleFont).horizontalAdvance(box.windowTitle()) + kTitleBarChrome;
    if (!box.informativeText().isEmpty())
        wanted = std::max(wanted, kDetailWidth);
    grid->addItem(new QSpacerItem(wanted, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(), 0, 1,
                  grid->columnCount());
}

// A message box as wide as its title needs, in the middle of its screen.
class TCentredMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent* event) override
    {
        // The box lays its grid out anew when its texts change: the spacer
        // goes in at the last moment, once.
        if (!fitted_) {
            fitted_ = true;
            fitTitle(*this);
        }
        QMessageBox::showEvent(event);
        if (const QScreen* screen = this->screen()) {
            QRect frame = frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            move(frame.topLeft());
        }
    }

private:
    bool fitted_ = false;
};

std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                                     const QString& detail, QMessageBox::StandardButtons buttons = QMessageBox::Ok)
{
    auto box = std::make_unique<TCentredMessageBox>(icon, title, text, buttons);
    box->setTextFormat(Qt::PlainText);
    if (!detail.isEmpty())
        box->setInformativeText(detail);
    return box;
}

}  // namespace

std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text, const QString& detail)
{
    auto box = makeBox(QMessageBox::Critical, title, text, detail);
    box->setProperty(kActivationIgnored, true);
    return box;
}

std::unique_ptr<QMessageBox> MakeNoticeBox(const QString& title, const QString& text, const QString& detail)
{
    return makeBox(QMessageBox::NoIcon, title, text, detail);
}

std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& title, const QString& text, const QString& detail,
                                             const QString& acceptText)
{
    auto box = makeBox(QMessageBox::Warning, title, text, detail, QMessageBox::Close);
    QPushButton* accept = box->addButton(acceptText, QMessageBox::AcceptRole);
    box->setDefaultButton(accept);
    box->setEscapeButton(QMessageBox::Close);
    box->setProperty(kActivationIgnored, true);
    return box;
}

void TMessageBoxPrompts::ShowError(const QString& title, const QString& text, const QString& detail)
{
    MakeErrorBox(title, text, detail)->exec();
}

void TMessageBoxPrompts::ShowNotice(const QString& title, const QString& text, const QString& detail)
{
    MakeNoticeBox(title, text, detail)->exec();
}

bool TMessageBoxPrompts::Ask(const QString& title, const QString& text, const QString& detail,
                             const QString& acceptText)
{
    auto box = MakeQuestionBox(title, text, detail, acceptText);
    box->exec();
    return box->buttonRole(box->clickedButton()) == QMessageBox::AcceptRole;
}

void TMessageBoxPrompts::Beep()
{
    QApplication::beep();
}

}  // namespace app
