/*
 * Gives each application test its own temporary configuration and data directories and records
 * message boxes instead of showing them. SetUp points the program at those directories and
 * installs a recorder that writes to the test's list and reads its answer by reference. TearDown
 * has to put the real prompts back before those members are destroyed. startUp lays the tables
 * before it starts the program.
 */
#include "fixture.h"

#include "aliascheck.h"
#include "datadir.h"
#include "startup.h"

#include "engine/database.h"

#include <QApplication>
#include <QLabel>
#include <QTest>

using namespace app;

namespace {

TmyEndUserSolution* mainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<TmyEndUserSolution*>(widget))
            return window;
    return nullptr;
}

// False while start-up has not yet created the window, which lets a test tell early messages from
// later ones.
bool mainWindowBuilt()
{
    return mainWindow() != nullptr;
}

}  // namespace

void TPromptRecorder::ShowError(const QString& title, const QString& text, const QString& detail)
{
    shown_.push_back({QStringLiteral("error"), title, text, detail, mainWindowBuilt()});
}

void TPromptRecorder::ShowNotice(const QString& title, const QString& text, const QString& detail)
{
    shown_.push_back({QStringLiteral("notice"), title, text, detail, mainWindowBuilt()});
}

bool TPromptRecorder::Ask(const QString& title, const QString& text, const QString& detail, const QString&)
{
    shown_.push_back({QStringLiteral("ask"), title, text, detail, mainWindowBuilt()});
    return answer_;
}

void TPromptRecorder::Beep()
{
    // A beep can come before the window exists; its text is then empty.
    const TmyEndUserSolution* window = mainWindow();
    shown_.push_back({QStringLiteral("beep"), {}, window ? window->pnlStatusBar->text() : QString(), {},
                      window != nullptr});
}

void AppTest::SetUp()
{
    ASSERT_TRUE(config_.isValid());
    ASSERT_TRUE(data_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    app().SetProgramDirectory(dataDir());
    app().SetPrompts(std::make_unique<TPromptRecorder>(shown, askAnswer));
}

void AppTest::TearDown()
{
    app().SetPrompts(std::make_unique<TMessageBoxPrompts>());
}

void AppTest::layDataDirectory(const QString& directory)
{
    korvelsetup::SetUpDataDirectory(directory, false);
}

void AppTest::addAlias(const QString& directory)
{
    engine::Session().AddStandardAlias(QString::fromLatin1(labels::kAliasName), directory, QStringLiteral("PARADOX"));
}

std::unique_ptr<TmyEndUserSolution> AppTest::startUp()
{
    layDataDirectory();
    return StartUp(app());
}

void AppTest::showAndActivate(QWidget& window)
{
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}

void AppTest::comeBackFromOwnWindow(QWidget& window)
{
    // The other window must really become active first, or the main window would see no change of
    // activation.
    QWidget other;
    other.setWindowTitle(QStringLiteral("Report Explorer"));
    showAndActivate(other);
    other.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}
