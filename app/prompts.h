// The application's two message boxes, and the seam through which they are shown.
#pragma once

#include <QString>

#include <memory>

class QMessageBox;

// The dynamic property that marks a window whose closing does not count as
// coming back to the main window (the error box, the file dialog).
inline constexpr char kActivationIgnored[] = "korvelActivationIgnored";

// Both boxes are centred on the screen.
// The error box: stop icon, one OK button, the application title.
std::unique_ptr<QMessageBox> MakeErrorBox(const QString& title, const QString& text);

// The plain notice box: OK, no icon, no owner.
std::unique_ptr<QMessageBox> MakeNoticeBox(const QString& title, const QString& text);

class TPrompts {
public:
    virtual ~TPrompts() = default;
    // Both wait until the user closes the box.
    virtual void ShowError(const QString& title, const QString& text) = 0;
    virtual void ShowNotice(const QString& title, const QString& text) = 0;
    // The system's default beep.
    virtual void Beep() = 0;
};

// Shows the real boxes.
class TMessageBoxPrompts : public TPrompts {
public:
    void ShowError(const QString& title, const QString& text) override;
    void ShowNotice(const QString& title, const QString& text) override;
    void Beep() override;
};
