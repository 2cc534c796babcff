// The designer window: title, placement per user, tabs, closing with changes.
#include "fixture.h"

#include "designerrun.h"

#include "core/commands.h"
#include "surface/banditem.h"
#include "surface/scene.h"
#include "surface/view.h"
#include "window/designerwindow.h"

#include "report/designer/designer.h"
#include "report/devices/previewwindow.h"
#include "report/labelstock/labelpage.h"
#include "report/model/autosearch.h"
#include "report/model/band.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"

#include <QApplication>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The host stands in for the report store. It counts successful saves and attempts to save under a
// name, and its fields let a test choose failure, a new report or the template to open.
struct Host : designer::TppDesignerHost {
    int saves = 0;
    QString saveError;   // the store's failure, when set
    QByteArray stored;   // what Open loads, when set
    void SaveReport(TppReport&) override
    {
        // The failure comes before the count, so `saves` holds completed saves only.
        if (!saveError.isEmpty())
            throw EReportError(saveError);
        ++saves;
    }
    // True sends the save action straight to SaveReport; false makes it go through SaveReportAs
    // first.
    bool isStored = true;  // whether the report is stored yet
    int savesAs = 0;
    bool ReportStored() const override { return isStored; }
    bool SaveReportAs(TppReport&, QWidget*) override
    {
        ++savesAs;
        // False means the user cancelled the question, so the designer must go on treating the
        // report as unsaved.
        return false;
    }
    bool OpenReport(TppReport& report, QWidget*) override
    {
        // With nothing set, opening acts as a cancelled choice and leaves the report untouched.
        if (stored.isEmpty())
            return false;
        // A template the model refuses throws out of here instead of returning false, which lets
        // the tests tell a failed open from a cancelled one.
        report.LoadFromBytes(stored);
        return true;
    }
    void NewReport(TppReport&) override {}
    QString ReportName() const override { return QStringLiteral("QSL Labels"); }
};

// Prompts that note each error shown and give `answer` when asked to save.
designer::TppDesignerPrompts recordingPrompts(QStringList& errors, designer::TppDesignerPrompts::Answer answer)
{
    designer::TppDesignerPrompts prompts;
    // The list is held by reference, so it must outlive the window that uses these prompts. The
    // answer below is copied.
    prompts.ShowError = [&errors](QWidget*, const QString& m) { errors << m; };
    prompts.AskSave = [answer](QWidget*, const QString&) { return answer; };
    return prompts;
}

// A template the model refuses: Columns is a number.
const QByteArray kBadTemplate = "object ppReport1: TppReport\n  Columns = 'two'\nend\n";

// The designer holds pointers to the layout's report and to the host. It is declared last and so
// destroyed first, while both still exist.
struct WindowTest : ::testing::Test {
    // A placement saved by an earlier test would otherwise decide the size and state of the next
    // window.
    void SetUp() override { QFile::remove(TppDesigner::SettingsFileName()); }
    fixture::Layout layout;
    Host host;
    TppDesigner designer;
    WindowTest()
    {
        designer.setReport(&layout.report);
        designer.setHost(&host);
        // Maximised at 600 x 400 is deliberately unlike the default placement, so a window that
        // took these values would be noticed.
        designer.setWindowState(designer::wsMaximized);
        designer.setWindowWidth(600);
        designer.setWindowHeight(400);
    }
};

}  // namespace

// What the window shows is copied out during the run, because the window no longer exists when the
// checks are made; the null Window() at the end confirms that.
TEST_F(WindowTest, TitleTabsAndModality)
{
    QString title;
    QStringList tabs;
    bool modal = false;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        title = w.windowTitle();
        for (int i = 0; i < w.Tabs().count(); ++i)
            tabs << w.Tabs().tabText(i);
        modal = w.windowModality() == Qt::ApplicationModal;
    });
    EXPECT_EQ(title, "Report Designer: QSL Labels");
    EXPECT_EQ(tabs, QStringList({"Design", "Preview", "Data"}));
    EXPECT_TRUE(modal);
    EXPECT_EQ(designer.Window(), nullptr);
}

// A host's report name comes first, whatever the template saves to. Without a host, the template's
// save target picks between the database name and the file name.
TEST(DesignerTitle, TheCaptionAColonABlankAndTheTemplatesName)
{
    const struct {
        QString caption;
        bool withHost;
        model::TppSaveToType saveTo;
        QString title;
    } cases[] = {
        {"Report Designer", true, model::stDatabase, "Report Designer: QSL Labels"},
        {"Layouts", true, model::stFile, "Layouts: QSL Labels"},
        {"Report Designer", false, model::stDatabase, "Report Designer: log Book"},
        {"Report Designer", false, model::stFile, "Report Designer: /reports/book.rtm"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        fixture::Layout layout;
        // Both names are filled in for each case, so a title taken from the wrong one shows up as
        // a wrong text and not as a blank.
        layout.report.Template()->setSaveTo(c.saveTo);
        layout.report.Template()->DatabaseSettings()->setName(QStringLiteral("log Book"));
        layout.report.Template()->setFileName(QStringLiteral("/reports/book.rtm"));
        Host host;
        TppDesigner designer;
        designer.setCaption(c.caption);
        designer.setReport(&layout.report);
        if (c.withHost)
            designer.setHost(&host);
        QString title;
        runDesigner(designer, [&](designer::TppDesignerWindow& w) { title = w.windowTitle(); });
        EXPECT_EQ(title, c.title);
    }
}

// Two runs share one settings file: the first finds none and falls back to the default, and its
// closing writes the placement that the second must open with.
TEST_F(WindowTest, FirstOpenIsNormalDefaultSizeCentredThenSavedPlacementReturns)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect first, closing;
    QSize minimum;
    bool maximized = true;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        first = w.geometry();
        minimum = w.minimumSizeHint();
        maximized = w.isMaximized();
        // The size is taken from the minimum hint plus a margin, so the window can't be forced
        // larger than asked and the geometry stays comparable between the runs.
        w.setGeometry(QRect(40, 30, minimum.width() + 40, minimum.height() + 30));
        closing = w.geometry();
    });
    // The configured maximised 600 x 400 gives way to the default at once.
    EXPECT_FALSE(maximized);
    // The default is cut to the screen first and then raised to the window's minimum, so on a
    // small screen the minimum wins.
    const QSize wanted(std::min(TppDesigner::kDefaultWidth, screen.width()),
                       std::min(TppDesigner::kDefaultHeight, screen.height()));
    EXPECT_EQ(first.size(), wanted.expandedTo(minimum));
    // Centring is checked only where the minimum didn't enlarge the window, since enlarging would
    // shift its centre. The tolerance of 1 covers the halving of odd sizes.
    if (wanted.expandedTo(minimum) == wanted) {
        EXPECT_NEAR(first.center().x(), screen.center().x(), 1);
        EXPECT_NEAR(first.center().y(), screen.center().y(), 1);
    }
    EXPECT_TRUE(QFile::exists(TppDesigner::SettingsFileName()));
    // The file has to lie below the configuration folder named by the environment.
    EXPECT_TRUE(TppDesigner::SettingsFileName().startsWith(qEnvironmentVariable("XDG_CONFIG_HOME") + "/korvel/"));

    QRect second;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) { second = w.geometry(); });
    EXPECT_EQ(second, closing);
}

// The margins are halved and added to the screen's origin: (1920 - 1024) / 2 = 448 and (1080 -
// 720) / 2 = 180. On the second screen 100 + 128 = 228 and 50 + 40 = 90. The third is smaller than
// the default both ways, so the window fills it.
TEST(WindowPlacement, DefaultIsCentredOnTheScreenAndClippedToIt)
{
    // This test doesn't use the fixture and has to remove the settings file itself, or a saved
    // placement would take the place of the default.
    QFile::remove(TppDesigner::SettingsFileName());
    TppDesigner designer;
    const struct {
        QRect screen;
        QRect expected;
    } cases[] = {
        {QRect(0, 0, 1920, 1080), QRect(448, 180, 1024, 720)},
        {QRect(100, 50, 1280, 800), QRect(228, 90, 1024, 720)},
        {QRect(0, 0, 800, 600), QRect(0, 0, 800, 600)},
    };
    for (const auto& c : cases) {
        const TppDesigner::Placement p = designer.WindowPlacement(c.screen);
        EXPECT_EQ(p.Geometry, c.expected);
        EXPECT_EQ(p.State, designer::wsNormal);
    }
    // Once saved, the rectangle and the state come back as they were, without being centred again.
    designer.SaveWindowPlacement({QRect(5, 6, 700, 500), designer::wsMaximized});
    const TppDesigner::Placement saved = designer.WindowPlacement(QRect(0, 0, 1920, 1080));
    EXPECT_EQ(saved.Geometry, QRect(5, 6, 700, 500));
    EXPECT_EQ(saved.State, designer::wsMaximized);
}

// The factory is set before the window runs, and the widget it returns must end up somewhere below
// the data page, where it is found by its object name.
TEST_F(WindowTest, DataTabHostsTheWorkspaceWidget)
{
    designer.setDataWorkspaceFactory([](TppDesigner&, QWidget* parent) {
        auto* w = new QLabel(QStringLiteral("data views"), parent);
        w->setObjectName(QStringLiteral("workspace"));
        return w;
    });
    QString text;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        auto* hosted = w.DataPage().findChild<QLabel*>(QStringLiteral("workspace"));
        // An empty text stands for a widget that wasn't found, so the check fails plainly instead
        // of reading through a null pointer.
        text = hosted ? hosted->text() : QString();
    });
    EXPECT_EQ(text, "data views");
}

// The first call runs with an empty answer, which is a cancelled choice, and must leave the report
// without a stock. The second sets the columns and makes the detail band as high as the stock's
// vertical pitch.
TEST_F(WindowTest, NewLabelReportSetsThePageUpFromTheChosenStock)
{
    std::optional<labelstock::TppLabelStock> answer;
    // The chooser reads `answer` by reference, so changing the variable during the run changes
    // what the next call returns.
    labelstock::SetStockChooser([&](QWidget*) { return answer; });
    QString stockBefore, stockAfter;
    int columns = 0, detailHeight = 0;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.NewLabelReport();  // cancelled: nothing changes
        stockBefore = layout.report.LabelStock();
        answer = labelstock::TppLabelStockCatalogue::BuiltIn().Find(QStringLiteral("Avery"), QStringLiteral("L7160"));
        w.NewLabelReport();
        stockAfter = layout.report.LabelStock();
        columns = layout.report.Columns();
        detailHeight = layout.report.FindBand<TppDetailBand>()->mmHeight();
    });
    // The chooser is shared beyond this test and refers to its local variables, so it has to be
    // taken out before they go.
    labelstock::SetStockChooser({});
    EXPECT_TRUE(stockBefore.isEmpty());
    EXPECT_EQ(stockAfter, QStringLiteral("Avery L7160"));
    EXPECT_EQ(columns, 3);
    EXPECT_EQ(detailHeight, answer->PitchY);
}

// The page count is read straight after the tab changes, so the report must be generated by the
// time the switch returns. The starting value of -1 can't be mistaken for an empty preview.
TEST_F(WindowTest, PreviewTabGeneratesTheReport)
{
    int pages = -1;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.Tabs().setCurrentWidget(&w.Preview());
        pages = w.Preview().pageCount();
    });
    EXPECT_EQ(pages, 1);
}

// The same question is asked twice, cancelled at first and then accepted, to show that a cancelled
// answer leaves no trace.
TEST_F(WindowTest, PreviewTabAsksTheAutoSearchValuesAndCancelGoesBackToTheDesign)
{
    // A query view with an asked condition; the report prints from its own pipeline.
    auto* view = new TdaBDEQueryDataView;
    auto* sql = new TdaSQL;
    view->AddChild(sql);
    auto* call = new TdaCriteria;
    call->setFieldName(QStringLiteral("Call"));
    call->setValues({QStringLiteral("DL1ABC")});
    // This flag is what makes the condition one to ask about; its value DL1ABC is then the one
    // offered.
    call->setAutoSearch(true);
    sql->AddChild(call);
    layout.report.EnsureDataModule()->AddChild(view);
    bool accept = false;
    QList<QStringList> offered;
    layout.report.setAutoSearchAsker([&](QList<TdaAutoSearchValue>& values) {
        // The offered value is noted before it is overwritten. The overwriting happens even when
        // the question is cancelled, so an edit that leaked into the condition would appear as
        // G4XYZ in the second offer.
        offered << values.value(0).Values;
        values[0].Values = {QStringLiteral("G4XYZ")};
        return accept;
    });
    int cancelledPages = -1, pages = -1;
    int tabAfterCancel = -1;
    bool modified = true;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.Tabs().setCurrentWidget(&w.Preview());
        cancelledPages = w.Preview().pageCount();
        tabAfterCancel = w.Tabs().currentIndex();
        accept = true;
        // This switches tabs again only because the cancelled question went back to the design.
        // Had the preview stayed current, there would be no change to ask about.
        w.Tabs().setCurrentWidget(&w.Preview());
        pages = w.Preview().pageCount();
        modified = w.Document().Modified();
    });
    EXPECT_EQ(cancelledPages, 0);
    EXPECT_EQ(tabAfterCancel, 0);  // the Design tab
    EXPECT_EQ(pages, 1);
    EXPECT_EQ(offered, (QList<QStringList>{{"DL1ABC"}, {"DL1ABC"}}));
    // The answer is the condition's value now, kept without a change to save.
    EXPECT_EQ(call->Values(), QStringList{"G4XYZ"});
    EXPECT_FALSE(modified);
}

// The page opens at its top left corner, band names readable, and the
// design does not move when a selection shows or hides the edit toolbar's
// editors.
TEST_F(WindowTest, OpensAtThePagesTopLeftAndStaysPutWhenTheSelectionChanges)
{
    QPoint corner, emptyAt, labelAt, dataAt;
    int scrolled = -1, kept = -1, minimum = 0;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        // The narrow window makes the page wider than the view, which the scrolling part of the
        // test needs.
        w.resize(700, 500);
        QApplication::processEvents();
        corner = w.View().mapFromScene(QPointF(0, 0));
        const auto viewAt = [&w] {
            // A toolbar that changes its contents is laid out through posted events, so these have
            // to run before the view's position means anything.
            QApplication::processEvents();
            return w.View().mapTo(&w, QPoint(0, 0));
        };
        emptyAt = viewAt();
        w.Document().Select({layout.label});
        labelAt = viewAt();
        w.Document().Select({layout.dbText});
        dataAt = viewAt();
        // Once the user scrolls, a new layout or size leaves the view where it is.
        QScrollBar* across = w.View().horizontalScrollBar();
        across->triggerAction(QAbstractSlider::SliderToMaximum);
        scrolled = across->value();
        minimum = across->minimum();
        w.Scene().Relayout();
        // Making the window narrower widens the scrolling range, so the old value stays possible.
        // A wider window could lower the maximum and move the view for a good reason.
        w.resize(690, 500);
        QApplication::processEvents();
        kept = across->value();
    });
    EXPECT_GE(corner.x(), 0);
    EXPECT_GE(corner.y(), 0);
    EXPECT_LT(corner.x(), 40);
    EXPECT_EQ(labelAt, emptyAt);
    EXPECT_EQ(dataAt, emptyAt);
    // This shows there was room to scroll. Without it, an unmoved view would pass the next check
    // for nothing.
    EXPECT_GT(scrolled, minimum);
    EXPECT_EQ(kept, scrolled);
}

// One designer is opened three times, once for each answer. Only Save reaches the host, and only
// Cancel keeps the window.
TEST_F(WindowTest, ClosingWithChangesAsksAndCancelKeepsTheWindowOpen)
{
    const struct {
        designer::TppDesignerPrompts::Answer answer;
        bool closes;
        int saves;
    } cases[] = {
        {designer::TppDesignerPrompts::Cancel, false, 0},
        {designer::TppDesignerPrompts::Discard, true, 0},
        {designer::TppDesignerPrompts::Save, true, 1},
    };
    for (const auto& c : cases) {
        // The host is shared by the three rounds, so its count starts again for each.
        host.saves = 0;
        int asked = 0;
        bool closed = false;
        runDesigner(designer, [&](designer::TppDesignerWindow& w) {
            designer::TppDesignerPrompts prompts;
            prompts.AskSave = [&](QWidget*, const QString& name) {
                ++asked;
                EXPECT_EQ(name, "QSL Labels");
                return c.answer;
            };
            w.SetPrompts(prompts);
            w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
            closed = w.close();
            if (!closed) {
                // After a cancelled close the window still has its change. Marking it saved lets
                // the run end without a second question, which would make `asked` 2.
                w.Document().MarkSaved();
            }
        });
        EXPECT_EQ(asked, 1);
        EXPECT_EQ(closed, c.closes);
        EXPECT_EQ(host.saves, c.saves);
        // The caption is put back so that setting it to Changed is a real change in the next
        // round.
        layout.label->setCaption(QStringLiteral("Callsign"));
    }
}

// Undoing back to the saved state has to count as unchanged, even though a command was pushed in
// between.
TEST_F(WindowTest, UnchangedReportClosesWithoutAsking)
{
    int asked = 0;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        designer::TppDesignerPrompts prompts;
        prompts.AskSave = [&](QWidget*, const QString&) {
            ++asked;
            // A question asked by mistake gets Cancel, an answer that loses nothing, and the count
            // gives it away.
            return designer::TppDesignerPrompts::Cancel;
        };
        w.SetPrompts(prompts);
        w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
        w.Document().UndoStack().undo();
    });
    EXPECT_EQ(asked, 0);
}

// Any standard exception will do; what matters is that no window opens without a report to show.
TEST(Designer, ShowModalWithoutAReportIsRefused)
{
    TppDesigner designer;
    EXPECT_THROW(designer.ShowModal(), std::exception);
}

// The save action follows the modified state: it is enabled by the change and disabled again once
// the host has saved.
TEST_F(WindowTest, SaveGoesThroughTheHostAndMarksTheReportSaved)
{
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
        EXPECT_TRUE(w.Action("actionSave")->isEnabled());
        w.Action("actionSave")->trigger();
        EXPECT_EQ(host.saves, 1);
        EXPECT_FALSE(w.Document().Modified());
        EXPECT_FALSE(w.Action("actionSave")->isEnabled());
    });
}

// A report not yet stored must not reach SaveReport, which has no question for a name. Save goes
// to SaveReportAs, and the cancelled question leaves the change unsaved.
TEST_F(WindowTest, TheFirstSaveOfANewReportAsksForItsFolderAndName)
{
    host.isStored = false;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
        w.Action("actionSave")->trigger();
        EXPECT_EQ(host.savesAs, 1);
        EXPECT_EQ(host.saves, 0);
        EXPECT_TRUE(w.Document().Modified());  // the question was cancelled
        // Leaves nothing to save, so closing at the end of the run raises no question.
        w.Document().MarkSaved();
    });
}

// The keys go to the window as a user's would, not to the undo stack, so the test covers the
// shortcuts and the focus as well as the command.
TEST_F(WindowTest, BothRedoKeysRedo)
{
    for (const QKeySequence& keys : {QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}) {
        SCOPED_TRACE(keys.toString().toStdString());
        runDesigner(designer, [&](designer::TppDesignerWindow& w) {
            w.activateWindow();
            // Shortcuts act only in an active window. A failure here leaves the lambda and not the
            // test, so the loop still goes on to the next key.
            ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
            QApplication::processEvents();
            w.View().setFocus();  // as after a click on the page
            // The report outlives the window, so the second round would otherwise start with the
            // caption already Changed and have nothing to undo.
            layout.label->setCaption(QStringLiteral("Callsign"));
            w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
            QTest::keySequence(w.windowHandle(), QKeySequence(QKeySequence::Undo));
            EXPECT_EQ(layout.label->Caption(), "Callsign");
            QTest::keySequence(w.windowHandle(), keys);
            EXPECT_EQ(layout.label->Caption(), "Changed");
            w.Document().MarkSaved();
        });
    }
}

// The refused load comes between a save and a good load, so it must leave the changed caption in
// place while the good one replaces everything.
TEST_F(WindowTest, SaveToFileAndLoadFromFileRoundTripAndABadTemplateIsRefused)
{
    QTemporaryDir dir;
    const QString good = dir.filePath("report.rtm");
    const QString bad = dir.filePath("bad.rtm");
    {
        // The file object ends with this block, which writes out and closes the file before the
        // designer reads it.
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(kBadTemplate);
    }
    QStringList errors;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.SetPrompts(recordingPrompts(errors, designer::TppDesignerPrompts::Discard));
        const QByteArray saved = layout.report.SaveToText();
        ASSERT_TRUE(w.SaveToFile(good));
        w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
        EXPECT_FALSE(w.LoadFromFile(bad));
        EXPECT_EQ(errors.size(), 1);
        EXPECT_EQ(layout.label->Caption(), "Changed");  // the layout it had
        EXPECT_TRUE(w.LoadFromFile(good));
        EXPECT_EQ(layout.report.SaveToText(), saved);
        // The steps recorded so far refer to the layout that was replaced, so none of them may be
        // left to undo.
        EXPECT_FALSE(w.Document().UndoStack().canUndo());
        // The band is looked up in the report as it is now, because a load replaces the layout and
        // pointers taken before it no longer count.
        EXPECT_TRUE(w.Scene().ItemOf(layout.report.FindBand<TppDetailBand>()) != nullptr);
    });
    ASSERT_EQ(errors.size(), 1);
    // The message has to name the property at fault, so the user can tell why the template was
    // turned down.
    EXPECT_TRUE(errors.first().contains("Columns")) << errors.first().toStdString();
}

// The title band has to come first in the model and on the scene alike, although it is added last.
TEST_F(WindowTest, BandsAreAddedAndRemovedInTheirPlaceAsUndoSteps)
{
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        const QByteArray before = layout.report.SaveToText();
        w.ToggleBand(TppTitleBand::staticMetaObject, true);
        ASSERT_NE(layout.report.FindBand<TppTitleBand>(), nullptr);
        EXPECT_EQ(layout.report.Bands().first(), layout.report.FindBand<TppTitleBand>());
        EXPECT_EQ(w.Scene().BandItems().first()->Band(), layout.report.FindBand<TppTitleBand>());
        // The detail band holds the label and the data text, so undoing its removal must bring
        // them back with it. The saved text at the end would differ if either were lost.
        w.ToggleBand(TppDetailBand::staticMetaObject, false);
        EXPECT_EQ(layout.report.FindBand<TppDetailBand>(), nullptr);
        w.Document().UndoStack().undo();
        w.Document().UndoStack().undo();
        EXPECT_EQ(layout.report.SaveToText(), before);
        EXPECT_EQ(w.Scene().BandItems().size(), layout.report.Bands().size());
    });
}

// Cutting frees the name ppLabel1, so the first paste can take it again. The second finds it in
// use and becomes ppLabel2.
TEST_F(WindowTest, CutAndPasteThroughTheClipboardAndDeleteUndo)
{
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        const QByteArray before = layout.report.SaveToText();
        w.Document().Select({layout.label});
        w.CutSelection();
        EXPECT_EQ(layout.report.FindComponent("ppLabel1"), nullptr);
        w.Paste();
        EXPECT_NE(layout.report.FindComponent("ppLabel1"), nullptr);
        w.Paste();  // the second lands a grid step away under a new name
        auto* second = qobject_cast<TppLabel*>(layout.report.FindComponent("ppLabel2"));
        ASSERT_NE(second, nullptr);
        EXPECT_EQ(second->mmLeft(), layout.label->mmLeft() + w.Scene().GridStep());
        EXPECT_EQ(w.Document().Selection(), QList<TppCustomComponent*>({second}));
        // The pasted label is the selection, as checked just before, so it is the one deleted.
        w.DeleteSelection();
        // Unwinding the whole stack covers the cut, both pastes and the deletion, and shows that
        // the steps work in reverse order and not only singly.
        while (w.Document().UndoStack().canUndo())
            w.Document().UndoStack().undo();
        EXPECT_EQ(layout.report.SaveToText(), before);
    });
}

// The commands are compared by object name, which doesn't depend on the wording shown, and a
// separator counts as "-", so its place is checked too.
TEST_F(WindowTest, TheFileMenuOffersItsCommandsInOrder)
{
    QStringList names;
    bool previewShown = false;
    bool closed = false;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        QMenu* file = w.menuBar()->actions().first()->menu();
        ASSERT_NE(file, nullptr);
        for (QAction* a : file->actions())
            names << (a->isSeparator() ? QStringLiteral("-") : a->objectName());
        w.Action("actionPrintPreview")->trigger();
        previewShown = w.Tabs().currentWidget() == &w.Preview();
        // Nothing was changed, so closing raises no question and the window is hidden by the time
        // the next line looks.
        w.Action("actionClose")->trigger();
        closed = !w.isVisible();
    });
    EXPECT_EQ(names, QStringList({"actionNew", "actionNewLabelReport", "actionOpen", "actionSave", "actionSaveAs", "-",
                                  "actionSaveToFile", "actionLoadFromFile", "-", "actionPageSetup", "actionPrint",
                                  "actionPrintPreview", "-", "actionClose"}));
    EXPECT_TRUE(previewShown);
    EXPECT_TRUE(closed);
}

// The refused template goes first, because its round needs the fixture's label unharmed. After the
// successful open nothing uses that label again.
TEST_F(WindowTest, ATemplateThatFailsToOpenIsRefusedWithItsMessageAndTheLayoutStays)
{
    fixture::Layout other;
    // A caption of its own makes the other layout's text differ from the fixture's, so an open
    // that did nothing would be seen.
    other.label->setCaption(QStringLiteral("Other"));
    const struct {
        QByteArray stored;
        bool opens;
    } cases[] = {
        {kBadTemplate, false},
        {other.report.SaveToText(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.opens);
        host.stored = c.stored;
        QStringList errors;
        runDesigner(designer, [&](designer::TppDesignerWindow& w) {
            w.SetPrompts(recordingPrompts(errors, designer::TppDesignerPrompts::Discard));
            // The unsaved change is what could be lost: it must survive a refused open together
            // with its undo step, and be gone after a successful one.
            w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
            const QByteArray before = layout.report.SaveToText();
            w.Action("actionOpen")->trigger();
            if (c.opens) {
                EXPECT_TRUE(errors.isEmpty());
                EXPECT_EQ(layout.report.SaveToText(), c.stored);
                EXPECT_FALSE(w.Document().UndoStack().canUndo());
            } else {
                ASSERT_EQ(errors.size(), 1);
                EXPECT_TRUE(errors.first().contains("Columns")) << errors.first().toStdString();
                // The layout it had, with its changes and their undo.
                EXPECT_EQ(layout.report.SaveToText(), before);
                EXPECT_TRUE(w.Document().UndoStack().canUndo());
                EXPECT_NE(w.Scene().ItemOf(layout.label), nullptr);
            }
            w.Document().MarkSaved();
        });
        host.stored.clear();
    }
}

// The failing save is tried twice, once by the action and once through closing with the answer
// Save, which accounts for the same message appearing two times.
TEST_F(WindowTest, ASaveThatFailsShowsItsMessageKeepsTheChangesAndTheWindowOpen)
{
    host.saveError = QStringLiteral("ItemPipeline: 'plItem' could not be opened.");
    QStringList errors;
    bool closedWhileFailing = true;
    runDesigner(designer, [&](designer::TppDesignerWindow& w) {
        w.SetPrompts(recordingPrompts(errors, designer::TppDesignerPrompts::Save));
        w.Document().SetProperty({layout.label}, "Caption", QStringLiteral("Changed"));
        w.Action("actionSave")->trigger();
        EXPECT_TRUE(w.Document().Modified());
        EXPECT_TRUE(w.Action("actionSave")->isEnabled());
        // Closing depends on the save it was told to make: when that fails, the window must stay,
        // or the change would be lost.
        closedWhileFailing = w.close();
        host.saveError.clear();
        // With the store working again the same answer saves and closes, which is the single save
        // counted at the end.
        EXPECT_TRUE(w.close());
    });
    EXPECT_FALSE(closedWhileFailing);
    EXPECT_EQ(errors, QStringList({"ItemPipeline: 'plItem' could not be opened.",
                                   "ItemPipeline: 'plItem' could not be opened."}));
    EXPECT_EQ(host.saves, 1);
}
