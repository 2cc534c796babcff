// The explorer window: the folder tree and the item list of the selected
// folder, with the commands of the menu bar, the toolbar and the popup
// menus. It holds no data rules: the repository and the designer do the work.
#pragma once

#include "report/querywatch/querywatch.h"
#include "report/repository/repository.h"

#include <QDialog>
#include <QHash>

#include <functional>
#include <initializer_list>
#include <optional>

class QAction;
class QMenu;
class QMimeData;
class QSplitter;
class QTreeWidget;
class QTreeWidgetItem;
class TppReportExplorer;

namespace explorer {

class TppFolderTree;
class TppItemList;

class TppExplorerWindow : public QDialog {
    Q_OBJECT
public:
    TppExplorerWindow(TppReportExplorer& explorer, QWidget* parent = nullptr);
    ~TppExplorerWindow() override;

    enum class ViewStyle { List, Details };

    QTreeWidget* FolderTree() const;
    QTreeWidget* ItemList() const;
    // The window's commands by their object names ("actNewFolder", ...).
    QAction* Command(const QString& name) const;

    int SelectedFolderId() const;
    void SelectFolder(int folderId);
    QList<repository::TppItemKey> SelectedItems() const;
    void SelectItem(const QString& name);
    ViewStyle CurrentViewStyle() const { return m_viewStyle; }

    // Asked before a merge, a replace or a deletion for good; unset: a
    // question box.
    using Confirmer = std::function<bool(const QString& question)>;
    void setConfirmer(Confirmer confirmer) { m_confirmer = std::move(confirmer); }

    void Refresh();
    void NewFolder();
    void NewReport();
    // A new report with its page set up from a label stock the user chooses.
    void NewLabelReport();
    void OpenSelected();
    void PrintSelected();
    void PreviewSelected();
    void RenameSelected();
    void DeleteSelected();
    void EmptyRecycleBin();
    // The selected items of the Recycle Bin back to the folder each was
    // deleted from, or to "All Folders" when that folder is gone.
    void RestoreSelected();
    void UpOneLevel();
    void SetViewStyle(ViewStyle style);
    // What a drop of `data` onto the folder does.
    void DropOnFolder(const QMimeData& data, int targetFolderId);

protected:
    void done(int result) override;

private:
    void noteDeleted(const repository::TppItemKey& item);
    template <class Bar> void addCommandsTo(Bar* bar, std::initializer_list<const char*> names);
    void buildCommands();
    void buildMenus();
    void buildLayout();
    void restoreState();
    void saveState();
    QAction* addCommand(const char* name, const QString& text, const QKeySequence& key,
                        void (TppExplorerWindow::*slot)());
    void fillItems();
    void updateCommands();
    bool itemsFocused() const;
    bool confirm(const QString& question);
    template <class F> bool guard(F&& work);
    void folderRenamed(QTreeWidgetItem* node);
    void itemRenamed(QTreeWidgetItem* row);
    void showFolderMenu(const QPoint& at);
    void showItemMenu(const QPoint& at);
    void openItem(const repository::TppItemKey& item);
    void loadIntoReport(const repository::TppItemKey& item);
    void printItem(const repository::TppItemKey& item, const QString& device);
    void designCurrent();
    std::optional<repository::TppItemKey> selectedReport() const;

    TppReportExplorer& m_explorer;
    // A query of the workspace that runs long can be cancelled while the
    // window is open.
    report::TppQueryWatch m_queryWatch;
    explorer::TppFolderTree* m_folders;
    explorer::TppItemList* m_items;
    QSplitter* m_splitter;
    QHash<QString, QAction*> m_commands;
    ViewStyle m_viewStyle = ViewStyle::Details;
    Confirmer m_confirmer;
    bool m_itemsFocused = false;
    bool m_filling = false;
    QMetaObject::Connection m_focusWatch;
};

}  // namespace explorer
