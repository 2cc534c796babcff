/*
 * Finds the explorer window's trees and commands by object name, drives them through focus,
 * selection and synthesized input events, and reads results back from the tree items. Steps for
 * the window are armed before the modal call and run inside its event loop, because that call does
 * not return while the window is open. Helpers that cause queued work turn the event loop briefly
 * before they return.
 */
#include "explorerdriver.h"

#include "datadir.h"

#include "engine/database.h"
#include "labels/records.h"
#include "report/explorer/explorer.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <memory>
#include <string>

QTreeWidget* folderTree(QWidget& w)
{
    return w.findChild<QTreeWidget*>(QStringLiteral("folderTree"));
}

QTreeWidget* itemList(QWidget& w)
{
    return w.findChild<QTreeWidget*>(QStringLiteral("itemList"));
}

QAction* command(QWidget& w, const char* name)
{
    return w.findChild<QAction*>(QLatin1String(name));
}


// Walks the tree depth first and returns the first node whose column 0 equals the text, so of two
// folders with one name the upper one wins. Without a match the result is null, which callers must
// check.
QTreeWidgetItem* folderNode(QWidget& w, const QString& text)
{
    for (QTreeWidgetItemIterator it(folderTree(w)); *it; ++it)
        if ((*it)->text(0) == text)
            return *it;
    return nullptr;
}

QStringList itemNames(QWidget& w)
{
    QStringList names;
    for (int i = 0; i < itemList(w)->topLevelItemCount(); ++i)
        names.append(itemList(w)->topLevelItem(i)->text(0));
    return names;
}

// A question box that closed leaves no window active offscreen; a user's
// window would have the focus back.
void activate(QWidget& w)
{
    if (w.isActiveWindow())
        return;
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
}

void chooseFolder(QWidget& w, const QString& text)
{
    activate(w);
    QTreeWidgetItem* node = folderNode(w, text);
    // A fatal assertion leaves this helper only; the test that called it goes on unless it checks
    // for the failure itself.
    ASSERT_NE(node, nullptr) << text.toStdString();
    folderTree(w)->setCurrentItem(node);
    folderTree(w)->setFocus();
}

void chooseItem(QWidget& w, const QString& name)
{
    activate(w);
    QTreeWidget* list = itemList(w);
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->text(0) == name) {
            list->setFocus();
            // Selected outright: a modifier a test left pressed must not toggle it.
            list->setCurrentItem(list->topLevelItem(i), 0, QItemSelectionModel::ClearAndSelect);
            return;
        }
    ADD_FAILURE() << "no item " << name.toStdString();
}

// Types a name into the in-place editor that is open and presses Enter.
void typeIntoEditor(QWidget& view, const QString& text)
{
    // The editor that has the focus: one closed before may linger until deleted.
    QLineEdit* editor = nullptr;
    // Each poll reads the focus again, so `editor` is set and lies inside `view` once the wait
    // succeeds.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && view.isAncestorOf(editor);
    }));
    // The editor may open with the old name in it; selecting it makes the typed text replace it.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::qWait(10);
}

// Drags the view's current row onto `target` of the folder tree: the drag
// data is what the view itself hands out for the row.
void dragOnto(QTreeWidget& source, QWidget& window, const QString& target)
{
    QTreeWidget* tree = folderTree(window);
    QTreeWidgetItem* node = folderNode(window, target);
    ASSERT_NE(node, nullptr);
    // The model hands over ownership of the data. The three events below hold a bare pointer to
    // it, so it is declared before them and outlives them.
    std::unique_ptr<QMimeData> data(source.model()->mimeData(source.selectionModel()->selectedIndexes()));
    ASSERT_NE(data, nullptr);
    // The rectangle is in viewport coordinates, which is why the events go to the viewport and not
    // to the tree.
    const QPoint at = tree->visualItemRect(node).center();
    QDragEnterEvent enter(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &enter);
    QDragMoveEvent move(at, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &move);
    ASSERT_TRUE(move.isAccepted());
    QDropEvent drop(QPointF(at), Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(tree->viewport(), &drop);
    EXPECT_TRUE(drop.isAccepted());
    QTest::qWait(10);
}

// Answers the next question box with `button` and notes its text.
void answerNextQuestion(QMessageBox::StandardButton button, QString* text)
{
    // Arm this before the action that asks: the timer fires in the box's own event loop, so `text`
    // must stay valid until then.
    QTimer::singleShot(0, [button, text] {
        QMessageBox* box = nullptr;
        // A modal window that is not a message box, such as the explorer itself, keeps the wait
        // going.
        if (!QTest::qWaitFor([&] { return (box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())); }))
            return;
        if (text)
            *text = box->text();
        box->button(button)->click();
    });
}

void ExplorerWindow::inWindow(const std::function<void(QDialog&)>& steps)
{
    bool ran = false;
    whenModalShown([&](QWidget& w) {
        auto* dialog = qobject_cast<QDialog*>(&w);
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
        steps(*dialog);
        ran = true;
    });
    // The callback runs within this call. An assertion failing in it leaves only the lambda, so
    // `ran` stays false and is reported below.
    ASSERT_TRUE(explorer->Execute()) << explorer->ErrorText().toStdString();
    EXPECT_TRUE(ran);
}

void ExplorerWindow::layLabelTable(int count)
{
    layTables();
    std::vector<paradox::Record> labels;
    for (int n = 0; n < count; ++n) {
        paradox::Record r(std::size_t(labels::LabelRecord().size()));
        // The column is found by name, so its place in the label table may change. The calls count
        // from 100: three labels give K100, K101 and K102.
        for (qsizetype i = 0; i < labels::LabelRecord().size(); ++i)
            if (labels::LabelRecord()[i].Name == QLatin1String("Call"))
                r[std::size_t(i)] = "K" + std::to_string(100 + n);
        labels.push_back(std::move(r));
    }
    korvelsetup::WriteTable(path(), korvelsetup::LabelTable(), labels);
    korvelsetup::WriteTable(path(), korvelsetup::LabelInfoTable());
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), path(), QStringLiteral("PARADOX"));
    wire();
}
