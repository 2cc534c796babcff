// The explorer window driven as a user would, offscreen: folders and reports
// created, renamed, moved by drag, deleted, restored and previewed.
#include "explorerdriver.h"
#include "fixture.h"
#include "harwick.h"

#include "reporting/labelreport.h"
#include "reporting/logbook.h"
#include "reporting/newlabelreport.h"

#include "engine/engine.h"
#include "labels/records.h"
#include "report/dataworkspace/autosearchdialog.h"
#include "report/labelstock/labelpage.h"
#include "report/model/dataview.h"
#include "report/model/components.h"

#include "report/devices/previewwindow.h"
#include "report/draw/drawcommand.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QHeaderView>
#include <QMessageBox>
#include <QMimeData>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QScreen>
#include <QTest>
#include <QRegularExpression>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

namespace {

using namespace repository;

// Tests here seed rows into tables on disk, wire an explorer to them and pass inWindow a lambda
// that works the open dialog through keys, commands and drags. Reading the rows after inWindow
// returns shows what reached the tables, apart from what the window displays. A modal box or
// window holds up the call that raised it, so its answer, or a timer that reads and closes it, is
// set up before that call. The fixture's explorer, report, designer and errors are shared between
// the lambda and the checks after it.
TEST_F(ExplorerWindow, ShowsTheFolderTreeAndTheItemsOfTheSelectedFolder)
{
    layTables();
    // Folders take their ids in seeding order, starting at 1: Labels is 1, Cards 2, Lost 3. Other
    // rows refer to them by these numbers, so reordering this list changes which folder each item
    // and subfolder lands in.
    seedFolders(path(), {{"Labels", 0}, {"Cards", 1}, {"Lost", 77}});
    // An item is given as folder id, name, type and then, where needed, template text and size.
    // Types 1, 2 and 3 are listed further down as Report, Code Module and Data Module.
    seedItems(path(), {{1, "Four up", 1, "", 1234}, {1, "Helpers", 2}, {1, "Lists", 3}, {kRecycleBinId, "Old", 1}});
    wire();
    explorer->setFormIcon(QIcon(QPixmap(32, 32)));
    inWindow([&](QDialog& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Report Explorer"));
        EXPECT_FALSE(w.windowIcon().isNull());
        EXPECT_EQ(w.size(), QSize(600, 400));
        // Compared with a margin of two pixels, since QRect::center rounds to whole pixels for
        // both the window frame and the screen.
        EXPECT_LE(std::abs(w.frameGeometry().center().x() - w.screen()->availableGeometry().center().x()), 2);
        QTreeWidget* tree = folderTree(w);
        ASSERT_EQ(tree->topLevelItemCount(), 2);
        QTreeWidgetItem* root = tree->topLevelItem(0);
        EXPECT_EQ(root->text(0), QStringLiteral("All Folders"));
        EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Recycle Bin"));
        // "Lost" names a parent that does not exist: it hangs under the root.
        ASSERT_EQ(root->childCount(), 2);
        EXPECT_EQ(root->child(0)->text(0), QStringLiteral("Labels"));
        EXPECT_EQ(root->child(0)->child(0)->text(0), QStringLiteral("Cards"));
        EXPECT_EQ(root->child(1)->text(0), QStringLiteral("Lost"));

        chooseFolder(w, QStringLiteral("Labels"));
        QTreeWidget* list = itemList(w);
        ASSERT_EQ(list->topLevelItemCount(), 3);
        EXPECT_EQ(list->headerItem()->text(0), QStringLiteral("Name"));
        EXPECT_EQ(list->headerItem()->text(1), QStringLiteral("Size"));
        EXPECT_EQ(list->headerItem()->text(2), QStringLiteral("Type"));
        EXPECT_EQ(list->headerItem()->text(3), QStringLiteral("Modified"));
        QTreeWidgetItem* report = list->topLevelItem(0);
        EXPECT_EQ(report->text(0), QStringLiteral("Four up"));
        // The expected text is built with the same locale as the running test, because digit
        // grouping and the short date format differ between machines.
        EXPECT_EQ(report->text(1), QLocale().toString(1234));
        EXPECT_EQ(report->text(2), QStringLiteral("Report"));
        // No row above gives this date; it is the one seedItems writes when none is passed.
        EXPECT_EQ(report->text(3), QLocale().toString(QDateTime(QDate(2025, 1, 2), QTime(3, 4)), QLocale::ShortFormat));
        EXPECT_EQ(list->topLevelItem(1)->text(2), QStringLiteral("Code Module"));
        EXPECT_EQ(list->topLevelItem(2)->text(2), QStringLiteral("Data Module"));
        // Each type has an icon of its own.
        const QImage reportIcon = report->icon(0).pixmap(16, 16).toImage();
        EXPECT_NE(reportIcon, list->topLevelItem(1)->icon(0).pixmap(16, 16).toImage());
        EXPECT_NE(reportIcon, list->topLevelItem(2)->icon(0).pixmap(16, 16).toImage());

        // Only a report opens, prints or previews.
        chooseItem(w, QStringLiteral("Helpers"));
        EXPECT_FALSE(command(w, "actOpen")->isEnabled());
        EXPECT_FALSE(command(w, "actPreview")->isEnabled());
        chooseItem(w, QStringLiteral("Four up"));
        EXPECT_TRUE(command(w, "actOpen")->isEnabled());
        EXPECT_TRUE(command(w, "actPrint")->isEnabled());

        // Sorted by a column: sizes as numbers, not as texts.
        list->sortByColumn(1, Qt::DescendingOrder);
        EXPECT_EQ(list->topLevelItem(0)->text(0), QStringLiteral("Four up"));

        // In the bin the command for a new folder is off, and the one for emptying is on while an
        // item lies there.
        chooseFolder(w, QStringLiteral("Recycle Bin"));
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Old")});
        EXPECT_FALSE(command(w, "actNewFolder")->isEnabled());
        EXPECT_TRUE(command(w, "actEmptyRecycleBin")->isEnabled());
    });
}

// Commands are looked up by object name and not by caption, so the captions can change without
// touching this test.
TEST_F(ExplorerWindow, MenusAndPopupsCarryTheCommands)
{
    layAndWire();
    inWindow([&](QDialog& w) {
        QMenuBar* bar = w.findChild<QMenuBar*>();
        ASSERT_NE(bar, nullptr);
        QStringList texts;
        // Goes one level deep: each entry of the bar must own a menu, and a command moved into a
        // nested submenu would no longer be found here.
        for (QAction* menu : bar->actions())
            for (QAction* a : menu->menu()->actions())
                if (!a->isSeparator())
                    texts.append(a->objectName());
        for (const char* name : {"actNewFolder", "actNewReport", "actOpen", "actPrint", "actPreview", "actRename",
                                 "actDelete", "actRestore", "actEmptyRecycleBin", "actUpOneLevel", "actViewList",
                                 "actViewDetails"})
            EXPECT_TRUE(texts.contains(QLatin1String(name))) << name;
        EXPECT_EQ(command(w, "actNewReport")->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
        EXPECT_EQ(command(w, "actNewFolder")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
        EXPECT_EQ(command(w, "actPrint")->shortcut(), QKeySequence(QStringLiteral("Ctrl+P")));

        // List view hides the detail columns; the choice is kept for the next run.
        command(w, "actViewList")->trigger();
        EXPECT_TRUE(itemList(w)->isColumnHidden(3));
        EXPECT_TRUE(itemList(w)->isHeaderHidden());
    });
    // A second window with nothing triggered in it: the column is hidden only because the first
    // run stored the choice.
    inWindow([&](QDialog& w) { EXPECT_TRUE(itemList(w)->isColumnHidden(3)); });
}

TEST_F(ExplorerWindow, OptionsDecideWhichCommandsAreOffered)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    seedItems(path(), {{1, "Four up", 1}});
    wire();
    // Each set of options holds the rename flag alone, so rename stays enabled while creating and
    // deleting are off, for the folder as well as for the item.
    explorer->setFolderOptions(explorer::foAllowRename);
    explorer->setItemOptions(explorer::ioAllowRename);
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Labels"));
        EXPECT_FALSE(command(w, "actNewFolder")->isEnabled());
        EXPECT_FALSE(command(w, "actNewReport")->isEnabled());
        EXPECT_FALSE(command(w, "actDelete")->isEnabled());
        EXPECT_TRUE(command(w, "actRename")->isEnabled());
        chooseItem(w, QStringLiteral("Four up"));
        EXPECT_FALSE(command(w, "actOpen")->isEnabled());    // no design allowed
        EXPECT_TRUE(command(w, "actPreview")->isEnabled());
        EXPECT_FALSE(command(w, "actDelete")->isEnabled());
        // The key is tried besides the disabled action, since a shortcut handled elsewhere could
        // still delete. No answer is set up because no question is expected, and the row read
        // below must still lie in folder 1.
        QTest::keyClick(itemList(w), Qt::Key_Delete);
    });
    EXPECT_EQ(itemRows()[0].value(QStringLiteral("FolderId")), 1);
}

TEST_F(ExplorerWindow, NewFolderIsNamedInPlaceAndRenamedWithF2)
{
    layTables();
    // The second folder has parent 1, so "New Folder" is already taken inside Labels, where the
    // command is about to create another.
    seedFolders(path(), {{"Labels", 0}, {"New Folder", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Labels"));
        QTest::keyClick(folderTree(w), Qt::Key_N, Qt::ControlModifier | Qt::ShiftModifier);
        // "New Folder" is taken there, so the new one is "New Folder (2)",
        // and its name is open for editing.
        typeIntoEditor(*folderTree(w), QStringLiteral("Contest"));
        EXPECT_NE(folderNode(w, QStringLiteral("Contest")), nullptr);

        chooseFolder(w, QStringLiteral("Contest"));
        QTest::keyClick(folderTree(w), Qt::Key_F2);
        // Differs from "New Folder" in case alone, which shows that sibling names are compared
        // without regard to case. The refusal adds one error and leaves the old name on the node.
        typeIntoEditor(*folderTree(w), QStringLiteral("new folder"));   // a sibling's name: refused
        EXPECT_EQ(errors.size(), 1);
        EXPECT_NE(folderNode(w, QStringLiteral("Contest")), nullptr);
    });
    const QList<QVariantMap> rows = folderRows();
    ASSERT_EQ(rows.size(), 3);
    // The third row is the folder made in the window, stored under the name typed and not the
    // proposed one. Its parent is 1 because Labels was the current folder when the command ran.
    EXPECT_EQ(rows[2].value(QStringLiteral("Name")), QStringLiteral("Contest"));
    EXPECT_EQ(rows[2].value(QStringLiteral("ParentId")), 1);
}

TEST_F(ExplorerWindow, ReportsAreRenamedMovedByDragDeletedAndRestored)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}});
    // Four up and Cards carry different templates, so that after one has replaced the other under
    // the same name the table still tells which of them survived.
    seedItems(path(), {{1, "Four up", 1, "layout", 6}, {1, "Summary", 1}, {2, "Cards", 1, "other"}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Labels"));
        chooseItem(w, QStringLiteral("Four up"));
        QTest::keyClick(itemList(w), Qt::Key_F2);
        // The rename to "Cards" succeeds although folder 2 has an item of that name: names have to
        // be unique within a folder, not across the whole table.
        typeIntoEditor(*itemList(w), QStringLiteral("Cards"));
        EXPECT_TRUE(itemNames(w).contains(QStringLiteral("Cards")));

        // Onto Logs, which holds a "Cards" too: the user declines, then agrees.
        chooseItem(w, QStringLiteral("Cards"));
        // The question comes up during the drop, so the answer has to be waiting before the drag
        // starts. After No the item is still in the Labels list, ready to be dragged again.
        answerNextQuestion(QMessageBox::No);
        dragOnto(*itemList(w), w, QStringLiteral("Logs"));
        EXPECT_TRUE(itemNames(w).contains(QStringLiteral("Cards")));
        QString question;
        chooseItem(w, QStringLiteral("Cards"));
        // The question's text is caught as well, to check that it names the item about to be
        // replaced.
        answerNextQuestion(QMessageBox::Yes, &question);
        dragOnto(*itemList(w), w, QStringLiteral("Logs"));
        EXPECT_TRUE(question.contains(QStringLiteral("Cards"))) << question.toStdString();
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Summary")});

        // Delete sends it to the Recycle Bin; dragging it out restores it.
        chooseItem(w, QStringLiteral("Summary"));
        QTest::keyClick(itemList(w), Qt::Key_Delete);
        EXPECT_TRUE(itemNames(w).isEmpty());
        chooseFolder(w, QStringLiteral("Recycle Bin"));
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Summary")});
        chooseItem(w, QStringLiteral("Summary"));
        // A drag out of the bin goes to the folder it is dropped on, here Labels, and the list
        // keeps showing the bin, which is now empty.
        dragOnto(*itemList(w), w, QStringLiteral("Labels"));
        EXPECT_TRUE(itemNames(w).isEmpty());
    });
    const QList<QVariantMap> rows = itemRows();
    // Three items were seeded and two are left: agreeing to the question removed the Cards that
    // was in Logs. The survivor holds "layout" and not "other", so the dragged report took the
    // place of the one already there.
    ASSERT_EQ(rows.size(), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Name")), QStringLiteral("Cards"));
    EXPECT_EQ(rows[0].value(QStringLiteral("FolderId")), 2);
    EXPECT_EQ(rows[0].value(QStringLiteral("Template")), QStringLiteral("layout"));
    EXPECT_EQ(rows[1].value(QStringLiteral("Name")), QStringLiteral("Summary"));
    EXPECT_EQ(rows[1].value(QStringLiteral("FolderId")), 1);
}

// At 600 x 400 the details still show every column whole; the name gives way.
TEST_F(ExplorerWindow, ANarrowWindowCutsNoDetailColumn)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    // A long name and a six-digit size make the columns compete for the width.
    seedItems(path(), {{1, "QSL Labels 3x10 for the DX cards", 1, "layout", 123456}});
    wire();
    inWindow([&](QDialog& w) {
        // List view hides the detail columns, and a hidden section has a size of 0, so details are
        // switched on before anything is measured.
        command(w, "actViewDetails")->trigger();
        w.resize(600, 400);
        chooseFolder(w, QStringLiteral("Labels"));
        // Lets the resize and the layout that follows from it take effect; the widths measured
        // below would otherwise be those from before.
        QApplication::processEvents();
        QTreeWidget* list = itemList(w);
        const QTreeWidgetItem* row = list->topLevelItem(0);
        ASSERT_NE(row, nullptr);
        // An empty date would have a width of 0 and fit any column, which would make the check for
        // column 3 say nothing.
        ASSERT_FALSE(row->text(3).isEmpty());
        const QHeaderView* header = list->header();
        EXPECT_LE(header->length(), list->viewport()->width()) << "no column runs past the list";
        // Column 0 is left out because the name is the one that may be cut. Each of the others
        // must be at least as wide as its own text in the list's font.
        for (int column : {1, 2, 3})
            EXPECT_GE(header->sectionSize(column), list->fontMetrics().horizontalAdvance(row->text(column)))
                << "column " << column << ": " << row->text(column).toStdString();
    });
}

TEST_F(ExplorerWindow, FoldersMoveByDragDeleteToTheBinAndTheBinEmpties)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Logs", 0}});
    seedItems(path(), {{1, "Four up", 1}, {2, "Summary", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Labels"));
        // Labels becomes a subfolder of Logs, which sets up the deletion of a folder that has a
        // folder and an item inside it.
        dragOnto(*folderTree(w), w, QStringLiteral("Logs"));
        EXPECT_EQ(folderNode(w, QStringLiteral("Labels"))->parent(), folderNode(w, QStringLiteral("Logs")));

        chooseFolder(w, QStringLiteral("Logs"));
        // One answer covers the whole branch. Both items must turn up in the bin: Summary from
        // Logs itself and Four up from Labels below it.
        answerNextQuestion(QMessageBox::Yes);
        QTest::keyClick(folderTree(w), Qt::Key_Delete);
        EXPECT_EQ(folderNode(w, QStringLiteral("Logs")), nullptr);
        chooseFolder(w, QStringLiteral("Recycle Bin"));
        EXPECT_EQ(itemNames(w).size(), 2);

        // Emptying asks a question of its own, so a fresh answer is needed; the earlier one was
        // used up by the folder.
        answerNextQuestion(QMessageBox::Yes);
        command(w, "actEmptyRecycleBin")->trigger();
        EXPECT_TRUE(itemNames(w).isEmpty());
    });
    // Labels was never deleted by name, so an empty folder table shows that it went along with
    // Logs. The item rows are gone for good and not merely marked as deleted.
    EXPECT_TRUE(folderRows().isEmpty());
    EXPECT_TRUE(itemRows().isEmpty());
}

TEST_F(ExplorerWindow, BackspaceGoesUpOneLevelAndEscapeCloses)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}, {"Cards", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Cards"));
        QTest::keyClick(folderTree(w), Qt::Key_Backspace);
        EXPECT_EQ(folderTree(w)->currentItem()->text(0), QStringLiteral("Labels"));
        QTest::keyClick(folderTree(w), Qt::Key_Escape);
        // Waits for the window to disappear instead of testing at once, so that a close which
        // needs another turn of the event loop still counts.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.isVisible(); }));
    });
}

TEST_F(ExplorerWindow, NewReportTakesTheFirstUnusedNameAndReachesTheTableOnlyWhenSaved)
{
    layTables();
    // Report1 is taken in the root folder, so the first free name there is Report2.
    seedItems(path(), {{0, "Report1", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        // The designer window opens and is closed at once (or, where it is
        // not there, the error box says so).
        QTimer::singleShot(0, [&] {
            // The wait ends when another window has become the modal one or an error was recorded.
            // The test after it keeps an error without a designer from closing the explorer window
            // itself.
            if (QTest::qWaitFor([&] { return QApplication::activeModalWidget() != &w || !errors.isEmpty(); })
                && QApplication::activeModalWidget() != &w)
                QApplication::activeModalWidget()->close();
        });
        QTest::keyClick(folderTree(w), Qt::Key_N, Qt::ControlModifier);
        // Gives the timer a last turn in case the key returned before it ran, while the window it
        // refers to is still open.
        QTest::qWait(10);
        // The new report is already the current item but not yet in the list: until it is saved it
        // has no row. Saving through the designer's host writes the row, and the list takes it up
        // without the folder being chosen again.
        EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("Report2"));
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Report1")});
        designer->Host()->SaveReport(*report);
        EXPECT_EQ(itemNames(w), (QStringList{QStringLiteral("Report1"), QStringLiteral("Report2")}));
    });
    ASSERT_EQ(itemRows().size(), 2);
    EXPECT_EQ(itemRows()[1].value(QStringLiteral("Name")), QStringLiteral("Report2"));
}

TEST_F(ExplorerWindow, PreviewShowsAStoredReportOverItsData)
{
    layTables();
    harwick::writeContacts(path(), 40);
    harwick::addAlias(path());
    wire();
    {
        // The built report lives only inside this block. What the preview shows later has to come
        // from the text stored in the table, not from this object.
        const std::unique_ptr<TppReport> logBook = reporting::CreateLogBookReport(nullptr);
        repository().SaveTemplate({0, kReport, QStringLiteral("log Book"), -1}, logBook->SaveToText());
    }
    int pages = 0;
    QStringList texts;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, QStringLiteral("log Book"));
        // Started before the command, because actPreview returns only after the preview has
        // closed. If no preview comes up the lambda leaves early, pages stays 0 and the check for
        // at least one page fails.
        QTimer::singleShot(0, [&] {
            devices::TppPreviewWindow* preview = nullptr;
            if (!QTest::qWaitFor([&] {
                    return (preview = qobject_cast<devices::TppPreviewWindow*>(QApplication::activeModalWidget()));
                }))
                return;
            // The pages belong to the preview window, so the count and the texts are copied out
            // while it is open. Only the first page is searched.
            pages = preview->pageCount();
            for (const TppDrawCommand* c : preview->pages().page(0)->drawCommands())
                if (auto* text = qobject_cast<const TppDrawText*>(c))
                    texts.append(text->Text());
            preview->close();
        });
        command(w, "actPreview")->trigger();
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_GE(pages, 1);
    EXPECT_TRUE(texts.contains(QStringLiteral("Contacts"))) << texts.join(u'|').toStdString();
    EXPECT_TRUE(texts.contains(harwick::callsign(0))) << texts.join(u'|').toStdString();
    // The same report object serves preview and printing, and the device type tells which of the
    // two was asked for; the printing test expects "Printer" here.
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Screen"));
    EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("log Book"));
}

TEST_F(ExplorerWindow, ALabelReportAsksForItsFirstLabelAndThePreviewLeavesTheOthersEmpty)
{
    layLabelTable(10);
    const reporting::ReadyLabelReport ready = reporting::ReadyLabelReports().at(0);
    const labelstock::TppLabelStock stock = reporting::StockOf(ready);
    {
        TppReport labelReport;
        reporting::BuildQslLabelLayout(labelReport, stock);
        repository().SaveTemplate({0, kReport, ready.Name, -1}, labelReport.SaveToText());
    }
    // Empty at first, which stands for a user who cancels the question. The chooser reads this
    // variable on each call, so assigning to it later changes the second answer.
    std::optional<int> answer;
    int asked = 0;
    // Stands in for the dialog that asks for the first label. It refers to local variables of this
    // test, so it is taken out again once the window is closed; left in place, a later test could
    // call it after they are gone.
    labelstock::SetStartLabelChooser([&](const labelstock::TppLabelStock&, QWidget*) {
        ++asked;
        return answer;
    });
    QList<int> firstTops;
    bool previewed = false;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, ready.Name);
        command(w, "actPreview")->trigger();  // cancelled at the question: no preview
        // Labels are counted from 0, so 6 means the seventh label and leaves six places empty.
        answer = 6;
        // The preview makes its pages while it shows them: look once it is done.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            auto* preview = qobject_cast<devices::TppPreviewWindow*>(QApplication::activeModalWidget());
            // The timer fires on every pass of the event loop, also while pages are still being
            // made. It waits for generating() to end, and the flag keeps a further tick from
            // collecting the same labels twice before the window is gone.
            if (!preview || preview->generating() || previewed)
                return;
            previewed = true;
            for (const TppDrawCommand* c : preview->pages().page(0)->drawCommands())
                if (auto* text = qobject_cast<const TppDrawText*>(c); text && text->Text().startsWith(u'K'))
                    firstTops.append(c->rect().top());
            preview->close();
        });
        poll.start(0);
        command(w, "actPreview")->trigger();
    });
    labelstock::SetStartLabelChooser({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // Asked once for the cancelled preview and once for the one that was shown.
    EXPECT_EQ(asked, 2);
    ASSERT_TRUE(previewed);
    ASSERT_EQ(firstTops.size(), 10);
    // Label 7 (row 3) is the first printed; nothing stands in the rows above.
    EXPECT_GE(*std::min_element(firstTops.begin(), firstTops.end()), stock.LabelRect(6).top());
    // With three labels across, index 6 begins the third row and index 9 the fourth. A highest
    // call between those two tops shows that printing starts in the third row, neither earlier nor
    // one row too late.
    EXPECT_LT(*std::min_element(firstTops.begin(), firstTops.end()), stock.LabelRect(9).top());
}

TEST_F(ExplorerWindow, NewLabelReportLaysOutTheLabelsOfTheChosenStockOverTheLabelTable)
{
    layLabelTable(10);
    // A stock too small for the full layout: the nearest one, once agreed to.
    const labelstock::TppLabelStock stock = labelstock::TppLabelStockCatalogue::Default().Find(QStringLiteral("Avery"), QStringLiteral("L7651"))
                                    .value_or(labelstock::TppLabelStock{});
    ASSERT_FALSE(stock.Name().trimmed().isEmpty());
    labelstock::SetStockChooser([&](QWidget*) { return std::optional<labelstock::TppLabelStock>(stock); });
    QStringList questions;
    // Answers yes to whatever the layout asks and keeps the messages. This function and the stock
    // chooser both refer to locals, hence the two resets after the window has closed.
    reporting::UseQslLabelLayouts([&](const QString& message, bool, QWidget*) {
        questions << message;
        return true;
    });
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        // The designer window opens and is closed at once.
        QTimer::singleShot(0, [&] {
            if (QTest::qWaitFor([&] { return QApplication::activeModalWidget() != &w || !errors.isEmpty(); })
                && QApplication::activeModalWidget() != &w)
                QApplication::activeModalWidget()->close();
        });
        command(w, "actNewLabelReport")->trigger();
        QTest::qWait(10);
    });
    labelstock::SetStockChooser({});
    labelstock::SetLabelLayouter({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // One question, and it names what the small label has no room for. The component names at the
    // end confirm it: ppDBCall is on the detail band, ppDBCountry is not.
    ASSERT_EQ(questions.size(), 1);
    EXPECT_TRUE(questions[0].contains(QStringLiteral("leaves out the country line and the QSL column")));
    EXPECT_EQ(report->LabelStock(), stock.Name());
    ASSERT_NE(report->DataPipeline(), nullptr);
    EXPECT_EQ(report->DataPipeline()->Name(), QStringLiteral("QSLLabels"));
    // Its data view reads the label table, in call order.
    TppDataPipeline* data = report->DataPipeline();
    // The pipeline has to be open before its records can be counted or read. Ten records and K100
    // first show that the new report is bound to the label table and sorted.
    data->Open();
    EXPECT_EQ(data->RecordCount(), 10);
    data->First();
    EXPECT_EQ(data->GetFieldAsString(QStringLiteral("Call")), QStringLiteral("K100"));
    data->Close();
    QStringList names;
    for (TppCustomComponent* c : report->FindBand<TppDetailBand>()->Objects())
        names << c->Name();
    EXPECT_TRUE(names.contains(QStringLiteral("ppDBCall")));
    EXPECT_FALSE(names.contains(QStringLiteral("ppDBCountry")));
}

TEST_F(ExplorerWindow, AnAutoSearchIsAskedBeforeTheFirstLabelAndItsAnswerChoosesTheLabels)
{
    layLabelTable(10);
    const reporting::ReadyLabelReport ready = reporting::ReadyLabelReports().at(0);
    {
        TppReport labelReport;
        reporting::BuildQslLabelLayout(labelReport, reporting::StockOf(ready));
        auto* view = qobject_cast<TdaQueryDataView*>(labelReport.DataModule()->DataViews().first());
        ASSERT_TRUE(view && view->SQL());
        QStringList text = view->SQL()->SQLText();
        // On a string list the expression has to match a whole entry, so this finds the line that
        // begins with ORDER BY. The result is -1 if there is none, and the assertion also rules
        // out 0, where the condition would come before the SELECT.
        const qsizetype orderBy = text.indexOf(QRegularExpression(QStringLiteral("ORDER BY .*")));
        ASSERT_GT(orderBy, 0);
        // The condition must stand before ORDER BY to be valid SQL. Its placeholder takes the
        // value of the criterion added below, which names the same field and the same comparison.
        text.insert(orderBy, QStringLiteral("WHERE QSLLabels.Call >= ? "));
        view->SQL()->setSQLText(text);
        auto* from = new TdaCriteria;
        from->setTableSQLAlias(QStringLiteral("QSLLabels"));
        from->setFieldName(QStringLiteral("Call"));
        from->setOperator(model::dacoGreaterOrEqual);
        from->setValues({QStringLiteral("K100")});
        // Marks the criterion as one to ask the user about; K100 is then the value the search
        // dialog opens with.
        from->setAutoSearch(true);
        from->setMandatory(true);
        view->SQL()->AddChild(from);
        repository().SaveTemplate({0, kReport, ready.Name, -1}, labelReport.SaveToText());
    }
    QStringList asked;
    // Writes into the same list as the search dialog does, so that the list records the order of
    // the questions and not just their number.
    labelstock::SetStartLabelChooser([&](const labelstock::TppLabelStock&, QWidget*) {
        asked << QStringLiteral("first label");
        return std::optional<int>(0);
    });
    bool accept = false;
    QStringList calls;
    bool previewed = false;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, ready.Name);
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            QWidget* modal = QApplication::activeModalWidget();
            // One timer serves both windows in turn: the search dialog comes first and ends the
            // tick, and the preview is dealt with on later ticks. The value is noted before
            // anything is typed, so the list holds what the dialog offered.
            if (auto* search = qobject_cast<dataworkspace::TdaAutoSearchDialog*>(modal)) {
                asked << search->FieldLabel(0)->text() + u'=' + search->ValueEdits(0).value(0)->text();
                if (!accept) {
                    search->reject();
                    return;
                }
                search->ValueEdits(0)[0]->setText(QStringLiteral("K107"));
                search->accept();
                return;
            }
            auto* preview = qobject_cast<devices::TppPreviewWindow*>(modal);
            if (!preview || preview->generating() || previewed)
                return;
            previewed = true;
            for (const TppDrawCommand* c : preview->pages().page(0)->drawCommands())
                if (auto* text = qobject_cast<const TppDrawText*>(c); text && text->Text().startsWith(u'K'))
                    calls.append(text->Text());
            preview->close();
        });
        poll.start(0);
        command(w, "actPreview")->trigger();  // cancelled at the search: nothing more is asked
        EXPECT_FALSE(previewed);
        // Switches the timer's reply from cancel to accept for the second preview.
        accept = true;
        command(w, "actPreview")->trigger();
    });
    labelstock::SetStartLabelChooser({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    // The first entry is the cancelled search, after which no label question follows. The second
    // run offers K100 again and then asks for the first label.
    EXPECT_EQ(asked, (QStringList{"Call *=K100", "Call *=K100", "first label"}));
    ASSERT_TRUE(previewed);
    // The table holds ten calls, K100 to K109. With K107 typed in, the condition keeps the last
    // three.
    EXPECT_EQ(calls, (QStringList{"K107", "K108", "K109"}));
}

TEST_F(ExplorerWindow, PrintSendsAStoredReportOverItsDataToThePrinter)
{
    layTables();
    harwick::writeContacts(path(), 40);
    harwick::addAlias(path());
    wire();
    {
        const std::unique_ptr<TppReport> logBook = reporting::CreateLogBookReport(nullptr);
        repository().SaveTemplate({0, kReport, QStringLiteral("log Book"), -1}, logBook->SaveToText());
    }
    // The print dialog's printer is pointed at a file, as a user may choose.
    const QString pdf = path() + QStringLiteral("/printed.pdf");
    bool asked = false;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, QStringLiteral("log Book"));
        QTimer::singleShot(0, [&] {
            QPrintDialog* dialog = nullptr;
            if (!QTest::qWaitFor([&] { return (dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())); }))
                return;
            // Set as soon as the dialog is found, so that a missing dialog can be told apart from
            // a printout that came out wrong.
            asked = true;
            // The dialog's own controls: its printer list ends in "Print to File (PDF)".
            auto* printers = dialog->findChild<QComboBox*>(QStringLiteral("printers"));
            auto* fileName = dialog->findChild<QLineEdit*>(QStringLiteral("filename"));
            // Both boxes are found by the object names inside Qt's own dialog, which may not exist
            // on each platform. The dialog is rejected in that case, since leaving it open would
            // block the key press that raised it.
            if (!printers || !fileName) {
                ADD_FAILURE() << "the print dialog has no printer list or file name box";
                dialog->reject();
                return;
            }
            printers->setCurrentIndex(printers->findText(QStringLiteral("PDF"), Qt::MatchContains));
            fileName->setText(pdf);
            dialog->accept();
        });
        QTest::keyClick(itemList(w), Qt::Key_P, Qt::ControlModifier);
    });
    EXPECT_TRUE(asked);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(report->DeviceType(), QStringLiteral("Printer"));
    QProcess text;
    // Needs the pdftotext program on the search path; the dash sends the text to standard output.
    // If it cannot be started, the wait fails and the test stops here.
    text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString printed = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(printed.contains(QStringLiteral("Contacts"))) << printed.toStdString();
    // Number 39 is the last of the 40 contacts, counted from 0, so the printout holds more than
    // the beginning of the log.
    EXPECT_TRUE(printed.contains(harwick::callsign(39))) << printed.toStdString();
}

TEST_F(ExplorerWindow, PopupMenusOfferTheCommandsOfWhatWasClicked)
{
    layTables();
    seedFolders(path(), {{"Labels", 0}});
    seedItems(path(), {{1, "Four up", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("Labels"));
        // Returns the names of the enabled commands in the popup over one row. The timer fills the
        // list while the signal is being handled, so this relies on the menu holding up the emit
        // until it is closed. An empty list means that no menu came up.
        auto popupOver = [&](QTreeWidget* view, QTreeWidgetItem* at) {
            QStringList names;
            QTimer::singleShot(0, [&] {
                QMenu* menu = nullptr;
                if (!QTest::qWaitFor([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }))
                    return;
                for (QAction* a : menu->actions())
                    if (!a->isSeparator() && a->isEnabled())
                        names.append(a->objectName());
                menu->close();
            });
            // The middle of the row, in the viewport coordinates the signal uses. Emitting the
            // signal directly replaces a right click, so the handler has to find the row from this
            // point.
            const QPoint pos = view->visualItemRect(at).center();
            emit view->customContextMenuRequested(pos);
            return names;
        };
        const QStringList onFolder = popupOver(folderTree(w), folderNode(w, QStringLiteral("Labels")));
        EXPECT_TRUE(onFolder.contains(QStringLiteral("actNewFolder")));
        EXPECT_TRUE(onFolder.contains(QStringLiteral("actRename")));
        EXPECT_TRUE(onFolder.contains(QStringLiteral("actDelete")));
        EXPECT_FALSE(onFolder.contains(QStringLiteral("actOpen")));
        const QStringList onItem = popupOver(itemList(w), itemList(w)->topLevelItem(0));
        EXPECT_TRUE(onItem.contains(QStringLiteral("actOpen")));
        EXPECT_TRUE(onItem.contains(QStringLiteral("actPreview")));
        EXPECT_TRUE(onItem.contains(QStringLiteral("actPrint")));
        EXPECT_TRUE(onItem.contains(QStringLiteral("actDelete")));
    });
}

TEST_F(ExplorerWindow, EnterOpensTheReportInTheDesigner)
{
    layTables();
    TppReport stored;
    // Three columns serve as a mark that can be recognised in the report once it has been loaded
    // from the table.
    stored.setColumns(3);
    seedItems(path(), {{0, "Three columns", 1, stored.SaveToText().constData()}});
    wire();
    QString designerTitle;
    int columnsWhileDesigned = 0;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, QStringLiteral("Three columns"));
        QTimer::singleShot(0, [&] {
            if (!QTest::qWaitFor([&] { return QApplication::activeModalWidget() != &w || !errors.isEmpty(); }))
                return;
            if (QWidget* designerWindow = QApplication::activeModalWidget(); designerWindow != &w) {
                designerTitle = designerWindow->windowTitle();
                // Read while the designer is still open, to show that the stored layout was loaded
                // before the window appeared. The counter starts at 0, so a designer that never
                // opened fails the check as well.
                columnsWhileDesigned = report->Columns();
                designerWindow->close();
            }
        });
        QTest::keyClick(itemList(w), Qt::Key_Return);
        QTest::qWait(10);
    });
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(columnsWhileDesigned, 3);
    EXPECT_TRUE(designerTitle.contains(QStringLiteral("Three columns"))) << designerTitle.toStdString();
    EXPECT_EQ(explorer->CurrentItem().Name, QStringLiteral("Three columns"));
    // The template's own settings must carry the name too, not just the explorer's current item.
    EXPECT_EQ(report->Template()->DatabaseSettings()->Name(), QStringLiteral("Three columns"));
}

TEST_F(ExplorerWindow, ADataModuleIsListedAsOneAndOpeningItSaysHowItIsUsed)
{
    layTables();
    seedItems(path(), {{0, "Label query", 3, "object daDataModule1: TdaDataModule\nend\n"},
                       {0, "Labels", 1, TppReport().SaveToText().constData()}});
    wire();
    QString type;
    bool designerOpened = false;
    bool printable = true;
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        chooseItem(w, QStringLiteral("Label query"));
        type = itemList(w)->currentItem()->text(2);
        printable = w.findChild<QAction*>(QStringLiteral("actPreview"))->isEnabled();
        QTimer::singleShot(0, [&] {
            // No window is expected, so there is no condition to wait for, just a short fixed
            // time. If a designer does open it is closed, and the test fails instead of hanging.
            QTest::qWait(50);
            designerOpened = QApplication::activeModalWidget() != &w;
            if (designerOpened)
                QApplication::activeModalWidget()->close();
        });
        QTest::keyClick(itemList(w), Qt::Key_Return);
        // Longer than the 50 ms in the timer, so its check is finished while the window and the
        // local variables still exist.
        QTest::qWait(100);
    });
    EXPECT_EQ(type, "Data Module");
    EXPECT_FALSE(printable);
    EXPECT_FALSE(designerOpened);
    ASSERT_EQ(errors.size(), 1);
    EXPECT_TRUE(errors[0].contains(QStringLiteral("'Label query' is a data module"))) << errors[0].toStdString();
}

TEST_F(ExplorerWindow, APlaceAndSizeSavedByAnEarlierRunWinOverTheConfiguredOnes)
{
    layAndWire();
    inWindow([&](QDialog& w) {
        EXPECT_EQ(w.size(), QSize(600, 400));
        w.resize(700, 450);
        w.move(30, 40);
        // Lets the new size and place reach the window before it closes and they are stored.
        QTest::qWait(10);
    });
    // Changed between the two runs: the size must come from the stored settings and the title from
    // the explorer, which shows that the caption is not among the things restored.
    explorer->setFormCaption(QStringLiteral("Reports"));
    inWindow([&](QDialog& w) {
        EXPECT_EQ(w.size(), QSize(700, 450));
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Reports"));   // the caption every time
    });
    EXPECT_TRUE(QFile::exists(config.path() + QStringLiteral("/korvel/reportworkspace.ini")));
}

TEST_F(ExplorerWindow, AnUnwritableTableIsShownInTheErrorBoxAndTheListStays)
{
    layTables();
    seedItems(path(), {{0, "Four up", 1}});
    wire();
    inWindow([&](QDialog& w) {
        chooseFolder(w, QStringLiteral("All Folders"));
        // Made read-only after the folder is on display, so the list has been read without trouble
        // and the deletion is what meets the locked file.
        ASSERT_TRUE(QFile(items.Table->FilePath()).setPermissions(QFileDevice::ReadOwner));
        chooseItem(w, QStringLiteral("Four up"));
        QTest::keyClick(itemList(w), Qt::Key_Delete);
        // The whole list is compared, so exactly one message may appear, with the table's file
        // name in it.
        EXPECT_EQ(errors, QStringList{QStringLiteral("The table 'rbItem.DB' cannot be written: the file is read-only.")});
        EXPECT_EQ(itemNames(w), QStringList{QStringLiteral("Four up")});
    });
    // The row is still in the root folder and not in the bin, so the failed write left the table
    // as it was.
    EXPECT_EQ(itemRows()[0].value(QStringLiteral("FolderId")), 0);
}

}  // namespace
