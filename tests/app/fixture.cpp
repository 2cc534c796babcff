#include "fixture.h"

#include "aliascheck.h"
#include "datadir.h"
#include "startup.h"

#include "engine/database.h"

#include <QApplication>
#include <QTest>

namespace {

bool mainWindowBuilt()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TmyEndUserSolution*>(widget))
            return true;
    return false;
}

}  // namespace

void TPromptRecorder::ShowError(const QString& title, const QString& text)
{
    shown_.push_back({QStringLiteral("error"), title, text, mainWindowBuilt()});
}

void TPromptRecorder::ShowNotice(const QString& title, const QString& text)
{
    shown_.push_back({QStringLiteral("notice"), title, text, mainWindowBuilt()});
}

void TPromptRecorder::Beep()
{
    shown_.push_back({QStringLiteral("beep"), {}, {}, mainWindowBuilt()});
}

void AppTest::SetUp()
{
    ASSERT_TRUE(config_.isValid());
    ASSERT_TRUE(data_.isValid());
    qputenv("XDG_CONFIG_HOME", config_.path().toUtf8());
    app().SetProgramDirectory(dataDir());
    app().SetPrompts(std::make_unique<TPromptRecorder>(shown));
}

void AppTest::TearDown()
{
    app().SetPrompts(std::make_unique<TMessageBoxPrompts>());
}

void AppTest::layDataDirectory(const QString& directory)
{
    SetUpDataDirectory(directory, false);
}

void AppTest::addAlias(const QString& directory)
{
    Session().AddStandardAlias(QString::fromLatin1(kAliasName), directory, QStringLiteral("PARADOX"));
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
    QWidget other;
    other.setWindowTitle(QStringLiteral("Report Explorer"));
    showAndActivate(other);
    other.close();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
}
