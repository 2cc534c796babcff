// The "Checkbox Settings" dialog: its form and controls, and the data-aware
// box's settings command run over it as a user would.
#include "checkfixture.h"

#include "myChkDlg.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace chktest;

namespace {

// One expected control. `name` is the object name used to find it, `rect` its place inside the
// dialog as x, y, width and height, and `caption` is empty for controls that have none.
struct Control {
    const char* name;
    const char* cls;
    QRect rect;
    QString caption;
};

// An edit box's text is a value and not a caption, so it falls through to the null string, as do
// the combo box and the line. A null QString compares equal to the "" in the table.
QString captionOf(const QWidget* w)
{
    if (auto* label = qobject_cast<const QLabel*>(w))
        return label->text();
    if (auto* button = qobject_cast<const QPushButton*>(w))
        return button->text();
    return {};
}

TEST(SettingsForm, FixedCentredDialogWithItsControlsInPlace)
{
    components::TfrmChkDlg dialog;
    EXPECT_EQ(dialog.windowTitle(), "Checkbox Settings");
    // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
    EXPECT_EQ(dialog.minimumSize(), QSize(219, 159));
    EXPECT_EQ(dialog.maximumSize(), QSize(219, 159));

    const Control controls[] = {
        {"Label1", "QLabel", {10, 6, 23, 13}, "Style"},
        {"Label2", "QLabel", {10, 54, 64, 13}, "Boolean True"},
        {"Label3", "QLabel", {122, 54, 67, 13}, "Boolean False"},
        {"Bevel1", "QFrame", {8, 115, 201, 2}, ""},
        {"btnOK", "QPushButton", {56, 128, 75, 23}, "OK"},
        {"cbxCheckStyle", "QComboBox", {8, 23, 201, 21}, ""},
        {"btnCancel", "QPushButton", {135, 127, 75, 23}, "Cancel"},
        {"edtBooleanTrue", "QLineEdit", {8, 72, 89, 21}, ""},
        {"edtBooleanFalse", "QLineEdit", {120, 72, 89, 21}, ""},
    };
    for (const Control& c : controls) {
        auto* w = dialog.findChild<QWidget*>(c.name);
        // Stops the test at a missing control, as the lines below use the pointer.
        ASSERT_TRUE(w) << c.name;
        EXPECT_STREQ(w->metaObject()->className(), c.cls) << c.name;
        EXPECT_EQ(captionOf(w), c.caption) << c.name;
        if (auto* label = qobject_cast<QLabel*>(w)) {
            // A caption grows to its text in a wider font, never shrinks.
            EXPECT_EQ(w->pos(), c.rect.topLeft()) << c.name;
            EXPECT_EQ(w->height(), c.rect.height()) << c.name;
            EXPECT_GE(w->width(), c.rect.width()) << c.name;
            EXPECT_GE(w->width(), label->sizeHint().width()) << c.name;
        } else {
            EXPECT_EQ(w->geometry(), c.rect) << c.name;
        }
    }
    EXPECT_EQ(dialog.findChild<QFrame*>("Bevel1")->frameShape(), QFrame::HLine);
    // Labels may grow with the font, but not over their neighbours. Label2 normally ends at 10 +
    // 64 - 1 = 73, and x = 120 is where the right-hand edit box starts. Label3 has only the
    // dialog's edge, 219, to respect.
    EXPECT_LT(dialog.findChild<QLabel*>("Label2")->geometry().right(), 120);
    EXPECT_LE(dialog.findChild<QLabel*>("Label3")->geometry().right(), 219);

    auto* combo = dialog.findChild<QComboBox*>("cbxCheckStyle");
    EXPECT_FALSE(combo->isEditable());
    QStringList items;
    for (int i = 0; i < combo->count(); ++i)
        items << combo->itemText(i);
    // The order matters as well as the texts, because the selected index is taken as the style.
    EXPECT_EQ(items, components::CheckStyleTexts());
    // A default button would be pressed by Enter from an edit box, which must not close this
    // dialog.
    for (const char* name : {"btnOK", "btnCancel"})
        EXPECT_FALSE(dialog.findChild<QPushButton*>(name)->isDefault()) << name;

    dialog.show();
    // The frame's geometry is only settled once the window is on screen, so the wait has to come
    // before the position is measured.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_EQ(dialog.size(), QSize(219, 159));
    const QPoint screenCentre = dialog.screen()->availableGeometry().center();
    // The distance is the sum of the horizontal and vertical offsets. A limit of 2 allows one
    // pixel each way for centres rounded to whole pixels.
    EXPECT_LE((dialog.frameGeometry().center() - screenCentre).manhattanLength(), 2);
}

TEST(SettingsForm, TabOrderStartsAtOK)
{
    components::TfrmChkDlg dialog;
    QStringList order;
    QWidget* w = dialog.findChild<QWidget*>("btnOK");
    for (int i = 0; i < 5 && w; ++i) {
        order << w->objectName();
        // Steps at least once, then on past widgets that Tab does not stop at, such as the labels.
        // The focus chain is a ring, so five rounds from btnOK give each of the five controls once
        // if the order is right.
        do
            w = w->nextInFocusChain();
        while (w && !(w->focusPolicy() & Qt::TabFocus));
    }
    EXPECT_EQ(order, QStringList({"btnOK", "cbxCheckStyle", "btnCancel", "edtBooleanTrue", "edtBooleanFalse"}));
}

TEST(SettingsForm, CreatedWithTheNewBoxsValuesAndAccessorsReachTheControls)
{
    components::TfrmChkDlg dialog;
    EXPECT_EQ(dialog.SelectedStyle(), 0);
    EXPECT_EQ(dialog.TrueText(), "True");
    EXPECT_EQ(dialog.FalseText(), "False");

    dialog.SetSelectedStyle(csCheckMark);
    // The blanks around the text must come back unchanged, as the accessors may not trim.
    dialog.SetTrueText(" yes ");
    dialog.SetFalseText("");
    EXPECT_EQ(dialog.findChild<QComboBox*>("cbxCheckStyle")->currentText(), "Checkmark only");
    EXPECT_EQ(dialog.SelectedStyle(), 2);
    EXPECT_EQ(dialog.findChild<QLineEdit*>("edtBooleanTrue")->text(), " yes ");
    EXPECT_EQ(dialog.TrueText(), " yes ");
    EXPECT_EQ(dialog.FalseText(), "");
}

// Runs ShowSettings of a placed box while `user` works the dialog; a
// dialog the user leaves open is cancelled after a while and reported.
struct Session {
    // Member order matters here: `placed` is built from `box` and takes ownership of it, and
    // `heard` listens to the report inside `placed`.
    TmyDBCheckBox* box = new TmyDBCheckBox;
    Placed placed{box};
    Notifications heard{placed.report};
    bool leftOpen = false;

    void run(const std::function<void(components::TfrmChkDlg&)>& user)
    {
        // ShowSettings returns only when the dialog closes, so the user's steps are queued first
        // and run from the dialog's own event loop. As run() stays on the stack meanwhile, the
        // tests can pass lambdas that capture their locals by reference.
        QTimer::singleShot(0, [this, user] {
            auto* dialog = qobject_cast<components::TfrmChkDlg*>(QApplication::activeModalWidget());
            if (!dialog) {
                ADD_FAILURE() << "no settings dialog shown";
                return;
            }
            dialog->activateWindow();
            // A widget has keyboard focus only in the active window, so the focus checks and key
            // presses would be unreliable before this.
            if (!QTest::qWaitForWindowActive(dialog))
                ADD_FAILURE() << "dialog not active";
            user(*dialog);
            QTimer::singleShot(2000, [this] {
                if (auto* still = qobject_cast<components::TfrmChkDlg*>(QApplication::activeModalWidget())) {
                    leftOpen = true;
                    still->done(components::TfrmChkDlg::mrCancel);
                }
            });
        });
        box->ShowSettings();
    }
};

// Finds a control by object name and type and gives null if either does not match. Callers use the
// result directly, so a renamed control must be renamed here in the tests too.
template <class W> W* child(components::TfrmChkDlg& d, const char* name)
{
    return d.findChild<W*>(name);
}

// Each value differs from what a new box holds, so a write that slips through on cancel shows up
// in the comparison.
void changeAll(components::TfrmChkDlg& d)
{
    d.SetSelectedStyle(csXInBox);
    d.SetTrueText("Y");
    d.SetFalseText("N");
}

TEST(ShowSettings, CancelAfterChangingEverythingLeavesTheBoxAsItWas)
{
    for (const char* how : {"button", "escape", "close"}) {
        Session s;
        s.run([how](components::TfrmChkDlg& d) {
            changeAll(d);
            // `how` is a C string, and comparing it directly would compare addresses; QString
            // compares the text. Escape is sent to an edit box on purpose, to show that it gets
            // from there to the dialog.
            if (QString(how) == "button")
                child<QPushButton>(d, "btnCancel")->click();
            else if (QString(how) == "escape")
                QTest::keyClick(child<QLineEdit>(d, "edtBooleanFalse"), Qt::Key_Escape);
            else
                d.close();
        });
        EXPECT_FALSE(s.leftOpen) << how;
        EXPECT_EQ(s.box->Style(), csCheckInBox) << how;
        EXPECT_EQ(s.box->BooleanTrue(), "True") << how;
        EXPECT_EQ(s.box->BooleanFalse(), "False") << how;
        // Checking the values alone would miss a write of the old ones, since the setters announce
        // unchanged values too.
        EXPECT_TRUE(s.heard.seen.isEmpty()) << how;
    }
}

TEST(ShowSettings, OKWithoutChangesWritesAllThreeWithTheirNotifications)
{
    Session s;
    s.box->setStyle(csCheckMark);
    // Drops what setStyle has just announced, so that only the OK button's writes are counted.
    s.heard.seen.clear();
    // -1 is no style, so the check for 2 also proves that the lambda ran.
    int shownStyle = -1;
    s.run([&](components::TfrmChkDlg& d) {
        shownStyle = d.SelectedStyle();
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(shownStyle, 2);
    EXPECT_EQ(s.box->Style(), csCheckMark);
    const QStringList three = {"designer", "output", "image"};
    // Three properties are written with three notifications each, nine in all. The sequence also
    // shows that each write is announced completely before the next begins.
    EXPECT_EQ(s.heard.seen, three + three + three);
}

TEST(ShowSettings, OKWritesTheChangesAsTyped)
{
    Session s;
    s.run([](components::TfrmChkDlg& d) {
        d.SetSelectedStyle(csXInBox);
        QLineEdit* trueText = child<QLineEdit>(d, "edtBooleanTrue");
        // The edit box opens with "True", which has to go before typing. The keys then go through
        // the widget's own input handling, and the blanks must survive all the way to the box.
        trueText->clear();
        QTest::keyClicks(trueText, " Yes ");
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_EQ(s.box->Style(), csXInBox);
    EXPECT_EQ(s.box->BooleanTrue(), " Yes ");
    EXPECT_EQ(s.box->BooleanFalse(), "False");
}

TEST(ShowSettings, EmptiedTextsCheckTheBoxForAnyNonEmptyField)
{
    Session s;
    OneRecordPipeline pipeline;
    s.box->setDataPipeline(&pipeline);
    s.box->setDataField("Value");
    s.run([](components::TfrmChkDlg& d) {
        child<QLineEdit>(d, "edtBooleanTrue")->clear();
        child<QLineEdit>(d, "edtBooleanFalse")->clear();
        child<QPushButton>(d, "btnOK")->click();
    });
    EXPECT_TRUE(s.box->BooleanTrue().isEmpty());
    EXPECT_TRUE(s.box->BooleanFalse().isEmpty());
    // "False" is the text a new box compares with for unchecked. With both texts emptied it counts
    // like any other non-empty value, and only an empty field unchecks the box. The field is read
    // again on each ReadChecked, so changing the pipeline's text is enough.
    pipeline.text = "False";
    EXPECT_TRUE(s.box->ReadChecked());
    pipeline.text = "";
    EXPECT_FALSE(s.box->ReadChecked());
}

TEST(ShowSettings, XOnlyBoxOpensWithXOnlySelected)
{
    Session s;
    s.box->setStyle(csXMark);
    QString shown;
    s.run([&](components::TfrmChkDlg& d) {
        shown = child<QComboBox>(d, "cbxCheckStyle")->currentText();
        // The dialog has to be closed from here for run() to return.
        d.done(components::TfrmChkDlg::mrCancel);
    });
    EXPECT_EQ(shown, "X only");
}

// Enter presses the focused button and nothing else: in the combo box or an
// edit box it leaves the dialog open.
TEST(ShowSettings, EnterPressesOnlyAFocusedButton)
{
    // Closing and writing are separate outcomes: Cancel closes the dialog without writing
    // anything.
    struct Case {
        const char* enterOn;
        bool closes;
        bool written;
    };
    for (const Case& c : {Case{"btnOK", true, true}, Case{"btnCancel", true, false},
                          Case{"edtBooleanTrue", false, false}, Case{"cbxCheckStyle", false, false}}) {
        Session s;
        bool openAfterEnter = false;
        bool focusedAtOpen = false;
        s.run([&](components::TfrmChkDlg& d) {
            // Read before the focus is moved below, to show that the dialog opens with OK focused.
            focusedAtOpen = child<QPushButton>(d, "btnOK")->hasFocus();
            // Serves as the marker for `written`: the box holds "Y" afterwards only if the dialog
            // was accepted, and "True" otherwise.
            child<QLineEdit>(d, "edtBooleanTrue")->setText("Y");
            QWidget* target = child<QWidget>(d, c.enterOn);
            target->setFocus();
            QTest::keyClick(target, Qt::Key_Return);
            openAfterEnter = d.isVisible();
            if (openAfterEnter)
                d.done(components::TfrmChkDlg::mrCancel);
        });
        EXPECT_TRUE(focusedAtOpen) << c.enterOn;
        EXPECT_EQ(!openAfterEnter, c.closes) << c.enterOn;
        EXPECT_EQ(s.box->BooleanTrue() == "Y", c.written) << c.enterOn;
    }
}

}  // namespace
