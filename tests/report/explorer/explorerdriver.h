// Driving the explorer window offscreen as a user would: choosing folders
// and items, typing into the in-place editor, dragging, answering questions;
// and the fixture that launches the window over a laid repository.
#pragma once

#include "fixture.h"

#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>

class QAction;
class QDialog;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

QTreeWidget* folderTree(QWidget& w);
QTreeWidget* itemList(QWidget& w);
QAction* command(QWidget& w, const char* name);
QTreeWidgetItem* folderNode(QWidget& w, const QString& text);
QStringList itemNames(QWidget& w);
// A question box that closed leaves no window active offscreen; a user's
// window would have the focus back.
void activate(QWidget& w);
void chooseFolder(QWidget& w, const QString& text);
void chooseItem(QWidget& w, const QString& name);
// Types a name into the in-place editor that is open and presses Enter.
void typeIntoEditor(QWidget& view, const QString& text);
// Drags the view's current row onto `target` of the folder tree: the drag
// data is what the view itself hands out for the row.
void dragOnto(QTreeWidget& source, QWidget& window, const QString& target);
// Answers the next question box with `button` and notes its text.
void answerNextQuestion(QMessageBox::StandardButton button, QString* text = nullptr);

class ExplorerWindow : public RepositoryTest {
public:
    // Launches the explorer and runs `steps` in its window, then closes it.
    void inWindow(const std::function<void(QDialog&)>& steps);
    // The repository, and a label table of `count` calls K100, K101, ...
    // under the alias, wired.
    void layLabelTable(int count);
    QList<QVariantMap> folderRows() const { return records(QStringLiteral("rbFolder.db")); }
    QList<QVariantMap> itemRows() const { return records(QStringLiteral("rbItem.DB")); }
};
