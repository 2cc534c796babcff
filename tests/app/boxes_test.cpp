// The error box, the notice box, and exceptions that leave event handlers.
#include "fixture.h"

#include "engine/errors.h"

#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <stdexcept>

using namespace app;

namespace {

TEST(MessageBoxes, ErrorBoxHasStopIconOkAndTitle)
{
    auto box = MakeErrorBox(QStringLiteral("Korvel"), QStringLiteral("tblItem: Table is busy."));
    EXPECT_EQ(box->icon(), QMessageBox::Critical);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Korvel"));
    EXPECT_EQ(box->text(), QStringLiteral("tblItem: Table is busy."));
    // Plain text, so that angle brackets in a message show as they are and are not read as markup.
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Error boxes carry this mark and notice boxes do not; the next test checks the other half.
    EXPECT_TRUE(box->property(kActivationIgnored).toBool());
}

TEST(MessageBoxes, NoticeBoxIsPlainAndOwnedByNoWindow)
{
    auto box = MakeNoticeBox(QStringLiteral("Korvel"), QStringLiteral("BDE Alias Added"));
    EXPECT_EQ(box->icon(), QMessageBox::NoIcon);
    EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Korvel"));
    EXPECT_EQ(box->text(), QStringLiteral("BDE Alias Added"));
    EXPECT_EQ(box->parentWidget(), nullptr);
    EXPECT_FALSE(box->property(kActivationIgnored).toBool());
}

// A short text in a box with a long title: the box is as wide as the title
// needs beside a window manager's buttons; a second paragraph reads as lines.
TEST(MessageBoxes, EachBoxIsAsWideAsItsTitleNeeds)
{
    // The third title is a single letter, so its 360 pixels are there for the long detail text,
    // which must not be squeezed into a narrow column.
    const struct {
        const char* title;
        const char* text;
        const char* detail;
        int atLeast;   // beside the title's own width
    } cases[] = {
        {"korvel-reporter", "BDE Alias Added", "", 100},
        {"A much longer title of some program", "Done", "", 100},
        {"k", "BDE Alias Added", "The database alias \"korvel\" was added; the program keeps its tables in /home/op/.local/share/korvel/.", 360},
    };
    for (const auto& c : cases) {
        auto box = MakeNoticeBox(QString::fromUtf8(c.title), QString::fromUtf8(c.text), QString::fromUtf8(c.detail));
        box->show();
        // The title is measured in bold, as a title bar may draw it.
        QFont bold = box->font();
        bold.setBold(true);
        EXPECT_GE(box->width(), QFontMetrics(bold).horizontalAdvance(box->windowTitle()) + c.atLeast) << c.title;
        EXPECT_EQ(box->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(box->informativeText(), QString::fromUtf8(c.detail));
        box->close();
    }
}

// Throws from inside its event handler when it gets a QEvent::User. Other events go to QObject as
// usual, and after a throw the base class is not called.
class ThrowingObject : public QObject {
public:
    explicit ThrowingObject(std::function<void()> thrower) : thrower_(std::move(thrower)) {}
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::User)
            thrower_();
        return QObject::event(event);
    }

private:
    std::function<void()> thrower_;
};

using ApplicationObject = AppTest;

TEST_F(ApplicationObject, ExceptionLeavingAnEventHandlerGoesToTheErrorBox)
{
    struct Case {
        std::function<void()> thrower;
        const char* shown;
    };
    // A message with no closing mark gets a full stop, as in the first two cases; "disk full!"
    // keeps its own. A thrown int carries no text and gives a general message.
    const Case cases[] = {
        {[] { throw engine::EDatabaseError(QStringLiteral("Table1: Cannot perform this operation on an open dataset")); },
         "Table1: Cannot perform this operation on an open dataset."},
        {[] { throw engine::EDBEngineError(engine::TEngineErrorKind::NotFound, QStringLiteral("Table not found: rbItem.DB")); },
         "Table not found: rbItem.DB."},
        {[] { throw std::runtime_error("disk full!"); }, "disk full!"},
        {[] { throw 42; }, "Unexpected error."},
    };
    for (const Case& c : cases) {
        // Clears the record, so that the count of 1 belongs to this case alone.
        shown.clear();
        ThrowingObject target(c.thrower);
        QEvent event(QEvent::User);
        // sendEvent() delivers at once, through the application object, so the exception has been
        // handled before the checks run.
        QCoreApplication::sendEvent(&target, &event);
        // Stops here if no box was shown, since the next lines read the first entry.
        ASSERT_EQ(shown.size(), 1u) << c.shown;
        EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
        EXPECT_EQ(shown[0].Title, app().Title());
        EXPECT_EQ(shown[0].Text, QString::fromUtf8(c.shown));
    }
}

TEST_F(ApplicationObject, TitleFollowsTheProgramFileName)
{
    // The title is expected to be the name of the test program; under another file name this would
    // fail.
    EXPECT_EQ(app().Title(), QStringLiteral("app_tests"));
}

TEST_F(ApplicationObject, GuardedHandlerStopsAtTheFailingStepAndTheProgramGoesOn)
{
    QPushButton button;
    int stepsDone = 0;
    QObject::connect(&button, &QPushButton::clicked, [&] {
        app().Guard([&] {
            ++stepsDone;
            throw engine::EDatabaseError(QStringLiteral("tbQSLLabels: Field 'Call' not found"));
            // Must not be reached: if it ran, two clicks would count 4 steps and not 2.
            ++stepsDone;
        });
    });
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    // The second click shows that the button still works after the first one failed.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_EQ(stepsDone, 2);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1].Text, QStringLiteral("tbQSLLabels: Field 'Call' not found."));
}

}  // namespace
