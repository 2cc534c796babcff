// The main window: designed controls, size after creation, focus, the data
// path of euDatabase and the activation handler.
#include "fixture.h"

#include "aliascheck.h"
#include "startup.h"

#include "engine/database.h"
#include "engine/errors.h"
#include "engine/field.h"
#include "engine/table.h"

#include <QDialog>
#include <QDir>
#include <QMenu>
#include <QTextBrowser>
#include <QToolButton>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace app;

namespace {

using WindowTest = AppTest;

TEST_F(WindowTest, ControlsAsDesigned)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    struct Control {
        const char* name;
        const char* kind;
        QRect geometry;
        const char* text;
    };
    const Control controls[] = {
        {"Label1", "QLabel", {14, 6, 120, 13}, "Korvel database file name"},
        {"Edit1", "QLineEdit", {12, 22, 289, 21}, ""},
        {"Opent", "QPushButton", {312, 21, 75, 25}, "Open Table"},
        {"btnLaunch", "QPushButton", {400, 21, 75, 25}, "Reporter"},
        {"BitBtn1", "QPushButton", {486, 21, 75, 25}, "&Close"},
        {"pnlStatusBar", "QLabel", {0, 54, 577, 18}, ""},
    };
    for (const Control& c : controls) {
        auto* widget = window->findChild<QWidget*>(QString::fromLatin1(c.name));
        ASSERT_NE(widget, nullptr) << c.name;
        // inherits() also accepts subclasses, so a control may be of a class derived from the one
        // named here.
        EXPECT_TRUE(widget->inherits(c.kind)) << c.name;
        if (widget == window->Label1) {
            // The caption sizes itself to its text: designed place and height,
            // at least the designed width, never narrower than its text.
            EXPECT_EQ(widget->pos(), c.geometry.topLeft());
            EXPECT_EQ(widget->height(), c.geometry.height());
            EXPECT_GE(widget->width(), c.geometry.width());
            EXPECT_GE(widget->width(), widget->sizeHint().width());
        } else {
            EXPECT_EQ(widget->geometry(), c.geometry) << c.name;
        }
        // Read as a property because labels, line edits and buttons have no common base class with
        // a text() method. "&Close" keeps its ampersand, which marks the shortcut letter.
        const QVariant text = widget->property("text");
        EXPECT_EQ(text.toString(), QString::fromUtf8(c.text)) << c.name;
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Korvel Reporter"));
    EXPECT_FALSE(window->btnLaunch->isEnabled());
    EXPECT_FALSE(window->BitBtn1->icon().isNull());
    EXPECT_TRUE(window->Opent->icon().isNull());
    // The mask leaves only the two flags of interest, so a further alignment flag would not fail
    // the check.
    EXPECT_EQ(window->pnlStatusBar->alignment() & (Qt::AlignLeft | Qt::AlignVCenter),
              Qt::AlignLeft | Qt::AlignVCenter);
    EXPECT_EQ(window->Label1->focusPolicy(), Qt::NoFocus);
    EXPECT_EQ(window->pnlStatusBar->focusPolicy(), Qt::NoFocus);

    // The first button is repeated at the end to close the ring: five entries give four steps, the
    // last from Opent back to btnLaunch. The disabled btnLaunch still has its place in the chain.
    const QWidget* expectedOrder[] = {window->btnLaunch, window->BitBtn1, window->Edit1,
                                      window->Opent, window->btnLaunch};
    for (std::size_t i = 0; i + 1 < std::size(expectedOrder); ++i) {
        QWidget* next = expectedOrder[i]->nextInFocusChain();
        // Qt's chain also holds widgets that take no focus, such as the labels, and these are
        // skipped to reach the next real tab stop.
        while (next->focusPolicy() == Qt::NoFocus)
            next = next->nextInFocusChain();
        EXPECT_EQ(next, expectedOrder[i + 1]) << "after " << expectedOrder[i]->objectName().toStdString();
    }
}

TEST_F(WindowTest, IconIsABoldYellowROnATransparentGround)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    const QImage icon = window->windowIcon().pixmap(32, 32).toImage();
    // An icon may supply a pixmap of another size than the one asked for, and the fixed pixel
    // positions below are valid only at 32 by 32.
    ASSERT_EQ(icon.size(), QSize(32, 32));
    EXPECT_EQ(qAlpha(icon.pixel(0, 0)), 0);
    EXPECT_EQ(qAlpha(icon.pixel(31, 31)), 0);
    int yellow = 0;
    // Counts only fully opaque, pure yellow; blended pixels at the edges of the letter are left
    // out. More than 250 of the 1024 pixels must match, which a thin letter would not reach.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            if (icon.pixel(x, y) == qRgb(255, 255, 0))
                ++yellow;
    EXPECT_GT(yellow, 250) << "a bold letter";
    EXPECT_EQ(icon.pixel(8, 16), qRgb(255, 255, 0)) << "the stem of the R";
}

TEST_F(WindowTest, ClientAreaAfterCreationAndStatusLineEmpty)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    EXPECT_EQ(window->width(), 577);
    // The height is the status line's top plus its own height: 54 + 18 = 72.
    EXPECT_EQ(window->height(), 72);
    EXPECT_EQ(window->pnlStatusBar->geometry(), QRect(0, 54, 577, 18));
    // QRect's bottom() is the last row inside the rectangle: 21 + 25 - 1 = 45. The gap between
    // button and status line is therefore 54 - 45 - 1 = 8 rows.
    EXPECT_EQ(window->pnlStatusBar->y() - window->btnLaunch->geometry().bottom() - 1, 8);
    EXPECT_TRUE(window->pnlStatusBar->text().isEmpty());
    EXPECT_TRUE(window->Edit1->text().isEmpty());
    EXPECT_TRUE(window->euDatabase->Connected());
}

TEST_F(WindowTest, StatusLineStaysDockedAtTheBottom)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    window->resize(700, 300);
    // The line keeps its height of 18 and takes the full width, so in a window 300 high it starts
    // at 300 - 18 = 282.
    EXPECT_EQ(window->pnlStatusBar->geometry(), QRect(0, 282, 700, 18));
}

// Shrunk as far as it goes, the window still shows every control whole and
// the status line below them; it starts at its designed size all the same.
TEST_F(WindowTest, ShrinkingKeepsEveryControlWhole)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    EXPECT_EQ(window->size(), QSize(577, 72)) << "the starting size";
    // Too small in both directions, then in width alone, then in height alone. The window may
    // refuse to go that far, so the checks below use the size it really took, not the one asked
    // for.
    for (const QSize wanted : {QSize(1, 1), QSize(300, 72), QSize(577, 30)}) {
        window->resize(wanted);
        const QRect client = window->rect();
        const QRect status = window->pnlStatusBar->geometry();
        EXPECT_EQ(status.bottom(), client.bottom());
        for (const QWidget* control : std::initializer_list<const QWidget*>{
                 window->Label1, window->Edit1, window->Opent, window->btnLaunch, window->BitBtn1}) {
            const std::string name = control->objectName().toStdString();
            EXPECT_TRUE(client.contains(control->geometry())) << name << " cut at " << wanted.width() << "x" << wanted.height();
            EXPECT_FALSE(status.intersects(control->geometry())) << "the status line covers " << name;
        }
    }
    // Shows that the window can be made narrower than designed. With a minimum of 577 the loop
    // would never have tested a narrower layout.
    EXPECT_LT(window->minimumWidth(), 577);
}

// Wider than designed, the path box takes the extra width and the buttons
// keep their distance from the right edge; the status text has a margin.
TEST_F(WindowTest, AWiderWindowWidensThePathBoxAndMovesTheButtons)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    // Ends at the width it began with, to show that growing and shrinking leave no shift behind.
    // At 700 the extra is 123, so the path box is 412 wide and Opent starts at 435.
    for (const int width : {577, 700, 1000, 577}) {
        window->resize(width, 72);
        const int extra = width - 577;
        EXPECT_EQ(window->Edit1->geometry(), QRect(12, 22, 289 + extra, 21)) << width;
        EXPECT_EQ(window->Opent->geometry(), QRect(312 + extra, 21, 75, 25)) << width;
        EXPECT_EQ(window->btnLaunch->geometry(), QRect(400 + extra, 21, 75, 25)) << width;
        EXPECT_EQ(window->BitBtn1->geometry(), QRect(486 + extra, 21, 75, 25)) << width;
        // The help button is measured by its right edge, because its width is not fixed by the
        // design; it has to stay in line with the Close button above or below it at every width.
        EXPECT_EQ(window->btnHelp->geometry().right(), window->BitBtn1->geometry().right()) << width;
        EXPECT_EQ(window->Label1->pos(), QPoint(14, 6)) << width;
    }
    EXPECT_GE(window->pnlStatusBar->contentsRect().left(), 4);
    // The last column is width - 1, so a limit of width - 5 leaves the same four free columns on
    // the right as on the left.
    EXPECT_LE(window->pnlStatusBar->contentsRect().right(), window->width() - 5);
}

// Help beside the designed controls: in the caption's row, out of the tab
// order, with the page on printing labels (F1 too) and the About box.
TEST_F(WindowTest, HelpOffersHowToPrintAndAbout)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    const QRect help = window->btnHelp->geometry();
    EXPECT_TRUE(window->rect().contains(help));
    for (const QWidget* control : std::initializer_list<const QWidget*>{window->Label1, window->Edit1, window->Opent,
                                                                       window->btnLaunch, window->BitBtn1})
        EXPECT_FALSE(help.intersects(control->geometry())) << control->objectName().toStdString();
    EXPECT_EQ(window->btnHelp->focusPolicy(), Qt::NoFocus);
    ASSERT_NE(window->btnHelp->menu(), nullptr);
    QStringList commands;
    // Separators are actions too and have no caption to compare, so they are left out of the list.
    for (const QAction* action : window->btnHelp->menu()->actions())
        if (!action->isSeparator())
            commands << action->text();
    EXPECT_EQ(commands, (QStringList{QStringLiteral("How to Print QSL Labels"), QStringLiteral("About Korvel Reporter")}));

    // Sent to the window itself, not to the help button, which never has the focus.
    QTest::keyClick(window.get(), Qt::Key_F1);
    auto* howTo = window->findChild<QDialog*>(QStringLiteral("HowToPrint"));
    ASSERT_NE(howTo, nullptr) << "F1 opens the page";
    EXPECT_TRUE(howTo->isVisible());
    EXPECT_EQ(howTo->windowTitle(), QStringLiteral("How to Print QSL Labels"));
    const auto* page = howTo->findChild<QTextBrowser*>(QStringLiteral("HowToText"));
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->toPlainText().contains(QStringLiteral("Reporter")));
    // The page is still open from F1, so this second request has to find it. Counting the children
    // catches a second dialog even if it lay hidden behind the first.
    window->actHowToPrint->trigger();
    EXPECT_EQ(window->findChildren<QDialog*>(QStringLiteral("HowToPrint")).size(), 1) << "raised, not opened twice";

    window->actAbout->trigger();
    auto* about = window->findChild<QDialog*>(QStringLiteral("AboutBox"));
    ASSERT_NE(about, nullptr);
    EXPECT_EQ(about->windowTitle(), QStringLiteral("About Korvel Reporter"));
    EXPECT_GE(about->width(), about->sizeHint().width());
    about->close();
    howTo->close();
}

TEST_F(WindowTest, FocusStartsOnCloseAndEnterEndsTheProgram)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    ASSERT_NE(QApplication::focusWidget(), nullptr);
    // Close has the focus although btnLaunch comes before it in the tab order; btnLaunch is
    // disabled at this point and cannot take it.
    EXPECT_EQ(QApplication::focusWidget(), window->BitBtn1)
        << QApplication::focusWidget()->objectName().toStdString();
    // The key goes to whichever widget has the focus, as a real key press would, so it works
    // through the focus checked above.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(window->isVisible());
}

TEST_F(WindowTest, ConnectionPathFromTheProgramDirectory)
{
    layDataDirectory();
    // With the alias in place beforehand no start has to add it, which is why the test can end by
    // expecting no message at all.
    addAlias(dataDir());
    QTemporaryDir root;
    struct Case {
        const char* programDir;   // under root
        const char* path;         // PATH entry of euDatabase, under root; null for none
    };
    // An empty path and a null one differ. "EndUsers/Log/" is cut right after the root, so PATH is
    // the root with its slash, while "Ham/Korvel/" has no matching directory and gives no PATH
    // entry. In the last case the first match decides, which leaves "A/".
    const Case cases[] = {
        {"Ham/Korvel/EndUser/", "Ham/Korvel/"},
        {"Ham/Korvel/", nullptr},
        {"EndUsers/Log/", ""},
        {"A/ENDUSER/B/enduser/", "A/"},
    };
    for (const Case& c : cases) {
        const QString programDir = root.path() + QLatin1Char('/') + QString::fromLatin1(c.programDir);
        // The directories are really created because connecting needs the one that PATH names; a
        // missing one is the subject of the next test.
        ASSERT_TRUE(QDir().mkpath(programDir));
        app().SetProgramDirectory(programDir);
        auto window = StartUp(app());
        ASSERT_NE(window, nullptr) << c.programDir;
        EXPECT_TRUE(window->euDatabase->Connected()) << c.programDir;
        const QString expected =
            c.path ? root.path() + QLatin1Char('/') + QString::fromLatin1(c.path) : QString();
        EXPECT_EQ(window->euDatabase->ParamValue(QStringLiteral("PATH")), expected) << c.programDir;
        // Without a PATH of its own the database uses the alias's directory, here dataDir().
        EXPECT_EQ(QDir(window->euDatabase->Directory()).canonicalPath(),
                  QDir(c.path ? expected : dataDir()).canonicalPath())
            << c.programDir;
        EXPECT_EQ(window->euDatabase->AliasName(), QStringLiteral("korvel"));
        EXPECT_EQ(window->euDatabase->DatabaseName(), QStringLiteral("euDatabase"));
        EXPECT_FALSE(window->euDatabase->LoginPrompt());
    }
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, ConnectionFailureLeavesTheDesignedHeightAndAWorkingWindow)
{
    layDataDirectory();
    addAlias(dataDir());
    // The path is cut to "/no-such-korvel-dir/", which does not exist, so connecting fails. The
    // repository tables go through the alias and still open, which is why a window is built at
    // all.
    app().SetProgramDirectory(QStringLiteral("/no-such-korvel-dir/EndUser/"));

    auto window = StartUp(app());
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    EXPECT_TRUE(shown[0].WindowBuilt);
    EXPECT_FALSE(window->euDatabase->Connected());
    // The height stays at 220, not the 72 of a start that connects, while the width is 577 either
    // way.
    EXPECT_EQ(window->height(), 220);
    EXPECT_EQ(window->width(), 577);

    showAndActivate(*window);
    // Gives the chosen file name straight away, so no dialog opens. It has to be set before the
    // click that asks for it.
    window->SetOpenDialogRunner([&](QFileDialog&) { return dataDir() + "logSample.db"; });
    QTest::mouseClick(window->Opent, Qt::LeftButton);
    EXPECT_EQ(window->pnlStatusBar->text(), QStringLiteral("File Open Successful."));
}

TEST_F(WindowTest, ComingBackFromAnOwnWindowReopensFourTablesWhereTheyWere)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    engine::TTable* folders = window->tblFolder;
    for (const char* name : {"Labels", "Logs", "Contests"}) {
        folders->Append();
        folders->FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(name));
        folders->FieldByName(QStringLiteral("ParentId"))->SetAsInteger(0);
        folders->Post();
    }
    // Moves off the first record, so that a table wrongly reset to its start would show in the
    // RecNo check below.
    folders->First();
    folders->Next();
    showAndActivate(*window);
    shown.clear();

    // tblFolder is left open on purpose, to show what happens to an open table. tbJoin is closed
    // along with the rest although it is expected to stay so.
    for (engine::TTable* table : {window->tblField, window->tblTable, window->tblItem, window->tbJoin})
        table->Close();
    comeBackFromOwnWindow(*window);

    EXPECT_TRUE(window->tblField->Active());
    EXPECT_TRUE(window->tblTable->Active());
    EXPECT_TRUE(window->tblItem->Active());
    EXPECT_FALSE(window->tbJoin->Active()) << "the join list is not reopened";
    EXPECT_EQ(folders->RecNo(), 2) << "an open table stays on its record";
    EXPECT_TRUE(shown.empty());
}

TEST_F(WindowTest, ATableThatFailsToReopenIsReportedAndTheNextActivationTriesAgain)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    shown.clear();

    window->tblField->Close();
    // Two tables are closed but only the first to be reopened has lost its file. If the item table
    // were open afterwards, the handler would have gone on past the failure.
    window->tblItem->Close();
    const QString fieldList = dataDir() + QStringLiteral("rbField.db");
    // Renamed, not deleted, so that the same file can be put back for the second attempt.
    ASSERT_TRUE(QFile::rename(fieldList, fieldList + QStringLiteral(".away")));
    comeBackFromOwnWindow(*window);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    EXPECT_FALSE(window->tblItem->Active()) << "the steps after the failing one are not done";

    ASSERT_TRUE(QFile::rename(fieldList + QStringLiteral(".away"), fieldList));
    comeBackFromOwnWindow(*window);
    EXPECT_TRUE(window->tblField->Active());
    EXPECT_TRUE(window->tblItem->Active());
    // Still the one message of the failed attempt: the successful retry adds none.
    EXPECT_EQ(shown.size(), 1u);
}

TEST_F(WindowTest, ComingBackFromTheFileDialogDoesNotRunTheActivationHandler)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    // The closed table is the probe. The activation handler would reopen it, so finding it closed
    // at the end shows that the handler did not run.
    window->tblField->Close();

    bool dialogSeen = false;
    // Has to be arranged before OpentClick, which does not return until the modal dialog is
    // closed.
    answerModal<QFileDialog>([&](QFileDialog& dialog) {
        // Also requires that the main window has lost the activation. Otherwise there would be no
        // coming back, and the test would pass without testing anything.
        dialogSeen = &dialog == window->OpenDialog1 && !window->isActiveWindow();
        dialog.reject();
    });
    window->OpentClick(window->Opent);
    ASSERT_TRUE(dialogSeen);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    // Lets work queued by the activation run first, so a handler that merely comes late is still
    // caught.
    QApplication::processEvents();
    EXPECT_FALSE(window->tblField->Active());
}

TEST_F(WindowTest, ComingBackFromTheErrorBoxDoesNotRunTheActivationHandler)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    window->tblField->Close();
    // Real message boxes replace the recorded prompts here, because only a real box takes the
    // activation away from the window.
    app().SetPrompts(std::make_unique<TMessageBoxPrompts>());

    // Copied out while the box is open, since it can no longer be relied on once the click has
    // returned.
    QString boxText;
    QMessageBox::Icon boxIcon = QMessageBox::NoIcon;
    answerModal<QMessageBox>([&](QMessageBox& box) {
        EXPECT_FALSE(window->isActiveWindow());
        boxText = box.text();
        boxIcon = box.icon();
        box.accept();
    });
    // The return type has to be written out: a body that only throws would be deduced as void and
    // would not fit the runner.
    window->SetOpenDialogRunner([](QFileDialog&) -> std::optional<QString> {
        throw engine::EDatabaseError(QStringLiteral("Table1: Cannot perform this operation on an open dataset"));
    });
    QTest::mouseClick(window->Opent, Qt::LeftButton);

    // The thrown text has no full stop. It ends in 't', whose code is above that of '.', so the
    // box adds one.
    EXPECT_EQ(boxText, QStringLiteral("Table1: Cannot perform this operation on an open dataset."));
    EXPECT_EQ(boxIcon, QMessageBox::Critical);
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    QApplication::processEvents();
    EXPECT_FALSE(window->tblField->Active());
}

}  // namespace
