// The application's two message boxes, and the seam through which they are shown.
#pragma once

#include <QString>

#include <memory>

class QMessageBox;

namespace app {

// The dynamic property that marks a window whose closing does not count as
// coming back to the main window (the error box, the file dialog).
inline constexpr char kActivationIgnored[] = "korvelActivationIgnored";

// Every box is centred on the screen and at least as wide as its title
// needs, so that a window manager's title bar shows it whole. `detail`, when
// given, is a second paragraph below the text: what happened, or what to do.
// The error box: stop icon, one OK button, the application title.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text,
                                          const QString& detail = {});

// The plain notice box: OK, no icon, no owner.
std::unique_ptr<QMessageBox> MakeNoticeBox(const QString& title, const QString& text,
                                           const QString& detail = {});

// A question with a warning icon and two buttons: `acceptText` and "Close".
std::unique_ptr<QMessageBox> MakeQuestionBox(const QString& title, const QString& text, const QString& detail,
                                             const QString& acceptText);

class TPrompts {
public:
    virtual ~TPrompts() = default;
    // Each waits until the user closes the box.
    virtual void ShowError(const QString& title, const QString& text, const QString& detail = {}) = 0;
    virtual void ShowNotice(const QString& title, const QString& text, const QString& detail = {}) = 0;
    // Answers whether the user chose `acceptText` rather than "Close".
    virtual bool Ask(const QString& title, const QString& text, const QString& detail,
                     const QString& acceptText) = 0;
    // The system's default beep.
    virtual void Beep() = 0;
};

// Shows the real boxes.
class TMessageBoxPrompts : public TPrompts {
public:
    void ShowError(const QString& title, const QString& text, const QString& detail = {}) override;
    void ShowNotice(const QString& title, const QString& text, const QString& detail = {}) override;
    bool Ask(const QString& title, const QString& text, const QString& detail, const QString& acceptText) override;
    void Beep() override;
};

}  // namespace app
