// A fresh engine configuration, data directory and recorded message boxes for
// every test.
#pragma once

#include "application.h"
#include "myEURpt.h"
#include "prompts.h"

#include <QApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

struct TShownBox {
    QString Kind;          // "error", "notice", "ask" or "beep"
    QString Title;
    QString Text;
    QString Detail;        // the second paragraph, below the text
    bool WindowBuilt;      // whether the main window existed when it was shown
};

class TPromptRecorder : public app::TPrompts {
public:
    // A question is answered with `answer`.
    TPromptRecorder(std::vector<TShownBox>& shown, const bool& answer) : shown_(shown), answer_(answer) {}
    void ShowError(const QString& title, const QString& text, const QString& detail) override;
    void ShowNotice(const QString& title, const QString& text, const QString& detail) override;
    bool Ask(const QString& title, const QString& text, const QString& detail, const QString& acceptText) override;
    // Recorded as a box of kind "beep", so its order among the rest shows,
    // with the status line's text at the time as its text.
    void Beep() override;

private:
    std::vector<TShownBox>& shown_;
    const bool& answer_;
};

class AppTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    static app::TKorvelApplication& app() { return app::TKorvelApplication::Instance(); }
    QString dataDir() const { return data_.path() + QLatin1Char('/'); }
    QString configDir() const { return config_.path(); }
    // The five repository tables, the label table and the sample log.
    void layDataDirectory(const QString& directory);
    void layDataDirectory() { layDataDirectory(dataDir()); }
    void addAlias(const QString& directory);
    // Start-up as the program runs it, with the data directory laid.
    std::unique_ptr<app::TmyEndUserSolution> startUp();
    // Shows the window and waits until it is the active window.
    static void showAndActivate(QWidget& window);
    // Another window of the program takes the focus, then the main window
    // gets it back.
    static void comeBackFromOwnWindow(QWidget& window);

    std::vector<TShownBox> shown;
    bool askAnswer = false;   // how the recorded user answers a question

private:
    QTemporaryDir config_;
    QTemporaryDir data_;
};

// Waits, inside the modal loop, until a window of the wanted kind is the active
// modal window, then lets `answer` act on it.
template <class Modal>
void answerModal(std::function<void(Modal&)> answer)
{
    QTimer::singleShot(0, [answer] {
        Modal* modal = nullptr;
        const bool up = QTest::qWaitFor([&] {
            modal = qobject_cast<Modal*>(QApplication::activeModalWidget());
            return modal && modal->isActiveWindow();
        });
        if (up)
            answer(*modal);
        else if (QWidget* other = QApplication::activeModalWidget())
            other->close();
    });
}
