/*
 * Shows the folder tree beside the items of the selected folder and runs the commands on them.
 * Choosing a folder leads to fillItems, which lists its items and ends in updateCommands, where
 * every command is switched on or off from the folder, the selection and the options. Most changes
 * go to the repository inside guard, which turns exceptions into a message, and are followed by
 * Refresh, which rebuilds both lists; renames are instead finished in the row itself. Signals are
 * blocked while the lists are filled or corrected, so that the code's own changes are not taken
 * for the user's.
 */
#include "explorerwindow.h"

#include "dragtrees.h"
#include "foldertree.h"
#include "restore.h"
#include "windowstate.h"

#include "report/explorer/explorer.h"
#include "report/output/print.h"
#include "report/labelstock/labelpage.h"
#include "report/model/autosearch.h"
#include "report/model/report.h"

#include "engine/errors.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QScreen>
#include <QSplitter>

#include <algorithm>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

using namespace repository;

namespace explorer {

namespace {

// The order must match the header labels set in the constructor. NameColumn is 0, the column that
// also carries the item key roles.
enum Column { NameColumn, SizeColumn, TypeColumn, ModifiedColumn };
const QString kStateGroup = QStringLiteral("Explorer");

}  // namespace

// The build steps depend on each other: the tool bar and menus look up actions made by
// buildCommands, and buildMenus needs the layout that buildLayout installs. restoreState comes
// before Refresh because the tree is still empty then, and Refresh takes its folder from the one
// restoreState put into the explorer.
TppExplorerWindow::TppExplorerWindow(TppReportExplorer& explorer, QWidget* parent)
    : QDialog(parent), m_explorer(explorer)
{
    setObjectName(QStringLiteral("ReportExplorer"));
    setWindowFlag(Qt::WindowMinMaxButtonsHint);
    setSizeGripEnabled(true);
    m_folders = new TppFolderTree(this);
    m_folders->setObjectName(QStringLiteral("folderTree"));
    m_items = new TppItemList(this);
    m_items->setObjectName(QStringLiteral("itemList"));
    m_items->setHeaderLabels({tr("Name"), tr("Size"), tr("Type"),
                              tr("Modified")});
    m_items->sortByColumn(NameColumn, Qt::AscendingOrder);
    buildCommands();
    buildLayout();
    buildMenus();

    connect(m_folders, &QTreeWidget::currentItemChanged, this, [this] { fillItems(); });
    connect(m_folders, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* node) { folderRenamed(node); });
    connect(m_items, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* row) { itemRenamed(row); });
    connect(m_items, &QTreeWidget::itemSelectionChanged, this, &TppExplorerWindow::updateCommands);
    connect(m_items, &QTreeWidget::itemActivated, this, [this] { OpenSelected(); });
    connect(m_folders, &TppFolderTree::Dropped, this,
            [this](const QMimeData* data, int target) { DropOnFolder(*data, target); });
    connect(m_folders, &QWidget::customContextMenuRequested, this, &TppExplorerWindow::showFolderMenu);
    connect(m_items, &QWidget::customContextMenuRequested, this, &TppExplorerWindow::showItemMenu);
    // Only a move of focus into one of the two lists is noted. Focus going to a menu, a button or
    // another window leaves m_itemsFocused alone, so Rename and Delete still act on the list the
    // user was last in.
    m_focusWatch = connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
        if (now == m_items || now == m_folders) {
            m_itemsFocused = now == m_items;
            updateCommands();
        }
    });
    connect(&m_explorer, &TppReportExplorer::RepositoryChanged, this, &TppExplorerWindow::Refresh);

    restoreState();
    Refresh();
    m_folders->setFocus(Qt::OtherFocusReason);
}

// The base destructor deletes the trees and moves focus; the handler must not
// reach members that are already gone by then.
TppExplorerWindow::~TppExplorerWindow()
{
    disconnect(m_focusWatch);
}

// An empty name adds a separator. Other names must be ones registered by addCommand, since a
// lookup that fails yields a null action.
template <class Bar> void TppExplorerWindow::addCommandsTo(Bar* bar, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (*name)
            bar->addAction(m_commands.value(QLatin1String(name)));
        else
            bar->addSeparator();
    }
}

// The name becomes both the object name and the key in m_commands, by which menus, updateCommands
// and Command find the action. Adding the action to the window itself makes its shortcut work
// without depending on a menu or tool bar.
QAction* TppExplorerWindow::addCommand(const char* name, const QString& text, const QKeySequence& key,
                                       void (TppExplorerWindow::*slot)())
{
    auto* action = new QAction(text, this);
    action->setObjectName(QString::fromLatin1(name));
    if (!key.isEmpty())
        action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, slot);
    addAction(action);
    m_commands.insert(action->objectName(), action);
    return action;
}

void TppExplorerWindow::buildCommands()
{
    QStyle* s = style();
    addCommand("actNewFolder", tr("New &Folder"), QKeySequence(QStringLiteral("Ctrl+Shift+N")),
               &TppExplorerWindow::NewFolder)->setIcon(s->standardIcon(QStyle::SP_FileDialogNewFolder));
    addCommand("actNewReport", tr("&New Report"), QKeySequence(QStringLiteral("Ctrl+N")),
               &TppExplorerWindow::NewReport)->setIcon(ItemTypeIcon(kReport));
    addCommand("actNewLabelReport", tr("New &Label Report..."), {}, &TppExplorerWindow::NewLabelReport)
        ->setIcon(ItemTypeIcon(kReport));
    addCommand("actOpen", tr("&Open"), {}, &TppExplorerWindow::OpenSelected)
        ->setIcon(s->standardIcon(QStyle::SP_DialogOpenButton));
    addCommand("actPrint", tr("&Print..."), QKeySequence(QStringLiteral("Ctrl+P")),
               &TppExplorerWindow::PrintSelected);
    addCommand("actPreview", tr("Print Pre&view"), {}, &TppExplorerWindow::PreviewSelected)
        ->setIcon(s->standardIcon(QStyle::SP_FileDialogContentsView));
    addCommand("actRename", tr("&Rename"), QKeySequence(Qt::Key_F2), &TppExplorerWindow::RenameSelected);
    addCommand("actDelete", tr("&Delete"), QKeySequence(Qt::Key_Delete), &TppExplorerWindow::DeleteSelected)
        ->setIcon(s->standardIcon(QStyle::SP_TrashIcon));
    addCommand("actEmptyRecycleBin", tr("&Empty Recycle Bin"), {}, &TppExplorerWindow::EmptyRecycleBin);
    addCommand("actRestore", tr("Re&store"), {}, &TppExplorerWindow::RestoreSelected);
    addCommand("actUpOneLevel", tr("&Up One Level"), QKeySequence(Qt::Key_Backspace),
               &TppExplorerWindow::UpOneLevel)->setIcon(s->standardIcon(QStyle::SP_FileDialogToParent));
    addCommand("actRefresh", tr("Re&fresh"), QKeySequence(Qt::Key_F5), &TppExplorerWindow::Refresh);
    addCommand("actClose", tr("&Close"), {}, &TppExplorerWindow::reject);
    // A click on a checkable action flips its own tick first. Two slots then run in order of
    // connection: updateCommands with the old style, then SetViewStyle, which stores the new one
    // and updates again. So clicking List while it is already ticked ends with List ticked, not
    // with neither.
    QAction* list = addCommand("actViewList", tr("&List"), {}, &TppExplorerWindow::updateCommands);
    QAction* details = addCommand("actViewDetails", tr("&Details"), {}, &TppExplorerWindow::updateCommands);
    list->setCheckable(true);
    details->setCheckable(true);
    list->setIcon(s->standardIcon(QStyle::SP_FileDialogListView));
    details->setIcon(s->standardIcon(QStyle::SP_FileDialogDetailedView));
    connect(list, &QAction::triggered, this, [this] { SetViewStyle(ViewStyle::List); });
    connect(details, &QAction::triggered, this, [this] { SetViewStyle(ViewStyle::Details); });
}

void TppExplorerWindow::buildMenus()
{
    auto* bar = new QMenuBar(this);
    QMenu* file = bar->addMenu(tr("&File"));
    addCommandsTo(file, {"actNewFolder", "actNewReport", "actNewLabelReport", "", "actOpen", "actPrint", "actPreview", "",
                             "actClose"});
    QMenu* edit = bar->addMenu(tr("&Edit"));
    addCommandsTo(edit, {"actRename", "actDelete", "", "actRestore", "actEmptyRecycleBin"});
    QMenu* view = bar->addMenu(tr("&View"));
    addCommandsTo(view, {"actUpOneLevel", "", "actViewList", "actViewDetails", "", "actRefresh"});
    layout()->setMenuBar(bar);
}

void TppExplorerWindow::buildLayout()
{
    auto* tools = new QToolBar(this);
    tools->setObjectName(QStringLiteral("explorerToolBar"));
    tools->setIconSize(QSize(16, 16));
    addCommandsTo(tools, {"actUpOneLevel", "", "actNewFolder", "actNewReport", "actOpen", "actPreview", "",
                             "actDelete", "", "actViewList", "actViewDetails"});
    m_splitter = new QSplitter(this);
    m_splitter->addWidget(m_folders);
    m_splitter->addWidget(m_items);
    m_splitter->setStretchFactor(1, 3);
    m_folders->setContextMenuPolicy(Qt::CustomContextMenu);
    m_items->setContextMenuPolicy(Qt::CustomContextMenu);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(tools);
    layout->addWidget(m_splitter, 1);
}

// The caption and the icon every time; the configured place and size only
// when no earlier run saved the window's own.
void TppExplorerWindow::restoreState()
{
    setWindowTitle(m_explorer.FormCaption());
    setWindowIcon(m_explorer.FormIcon());
    const auto settings = WorkspaceSettings();
    settings->beginGroup(kStateGroup);
    const QByteArray geometry = settings->value(QStringLiteral("Geometry")).toByteArray();
    // Without a saved state the restore fails and the width is shared 3 to 7: a FormWidth of 800
    // gives the folders 240 and the items 560.
    if (!m_splitter->restoreState(settings->value(QStringLiteral("Splitter")).toByteArray()))
        m_splitter->setSizes({m_explorer.FormWidth() * 3 / 10, m_explorer.FormWidth() * 7 / 10});
    // Anything but "List", a missing value included, means Details.
    m_viewStyle = settings->value(QStringLiteral("ViewStyle")).toString() == QLatin1String("List") ? ViewStyle::List
                                                                                                      : ViewStyle::Details;
    const int folder = settings->value(QStringLiteral("Folder"), kRootFolderId).toInt();
    settings->endGroup();
    // The tree has no nodes yet, so the folder is left with the explorer for the first Refresh to
    // select.
    m_explorer.setCurrentFolderId(folder);
    SetViewStyle(m_viewStyle);
    if (!geometry.isEmpty() && restoreGeometry(geometry))
        return;
    resize(m_explorer.FormWidth(), m_explorer.FormHeight());
    if (m_explorer.FormPosition() == designer::poDesigned) {
        move(m_explorer.FormLeft(), m_explorer.FormTop());
        return;
    }
    // Centres on the parent's screen, or on the primary one without a parent. An 800 by 600 window
    // on a free area of 1920 by 1080 starting at 0,0 is moved to 560,240.
    const QScreen* screen = parentWidget() ? parentWidget()->screen() : QApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
}

void TppExplorerWindow::saveState()
{
    const auto settings = WorkspaceSettings();
    settings->beginGroup(kStateGroup);
    settings->setValue(QStringLiteral("Geometry"), saveGeometry());
    settings->setValue(QStringLiteral("Splitter"), m_splitter->saveState());
    settings->setValue(QStringLiteral("ViewStyle"),
                       m_viewStyle == ViewStyle::List ? QStringLiteral("List") : QStringLiteral("Details"));
    settings->setValue(QStringLiteral("Folder"), SelectedFolderId());
    settings->endGroup();
}

// QDialog passes accept, reject and the closing of the window through here, so one override saves
// the state for all of them. It is saved before the base class hides the dialog.
void TppExplorerWindow::done(int result)
{
    saveState();
    QDialog::done(result);
}

QTreeWidget* TppExplorerWindow::FolderTree() const { return m_folders; }
QTreeWidget* TppExplorerWindow::ItemList() const { return m_items; }
QAction* TppExplorerWindow::Command(const QString& name) const { return m_commands.value(name); }

// Falls back to the root when there is no current folder, so callers never have to deal with
// kNoFolder.
int TppExplorerWindow::SelectedFolderId() const
{
    const int id = FolderIdOf(m_folders->currentItem());
    return id == kNoFolder ? kRootFolderId : id;
}

// A folder that is no longer in the tree gives way to the first top-level node. Unless signals are
// blocked, as in Refresh, a change of the current node also refills the item list.
void TppExplorerWindow::SelectFolder(int folderId)
{
    QTreeWidgetItem* node = FindFolderItem(*m_folders, folderId);
    m_folders->setCurrentItem(node ? node : m_folders->topLevelItem(0));
}

// The keys are read out of the rows into a list of their own, so callers can go on using them
// after a refill has deleted the rows.
QList<TppItemKey> TppExplorerWindow::SelectedItems() const
{
    QList<TppItemKey> keys;
    for (const QTreeWidgetItem* row : m_items->selectedItems())
        keys.append(ItemKeyOf(row));
    return keys;
}

// Compares the stored name, ignoring case, and takes the first match. With no match the selection
// stays as it is.
void TppExplorerWindow::SelectItem(const QString& name)
{
    for (int i = 0; i < m_items->topLevelItemCount(); ++i) {
        QTreeWidgetItem* row = m_items->topLevelItem(i);
        if (row->data(0, kItemNameRole).toString().compare(name, Qt::CaseInsensitive) == 0) {
            m_items->setCurrentItem(row);
            return;
        }
    }
}

// Runs the work and shows what it throws; the result tells whether it got to its end. Nothing is
// rolled back here: steps done before the exception stay done. An early return inside the work
// still counts as success.
template <class F> bool TppExplorerWindow::guard(F&& work)
{
    try {
        work();
        return true;
    } catch (const EReportError& e) {
        m_explorer.ShowError(e.Message(), this);
    } catch (const engine::EDatabaseError& e) {
        m_explorer.ShowError(e.Message(), this);
    } catch (const std::exception& e) {
        m_explorer.ShowError(QString::fromLocal8Bit(e.what()), this);
    }
    return false;
}

// A confirmer, when set, answers in place of the message box. In the box only Yes counts, so
// closing it is a refusal.
bool TppExplorerWindow::confirm(const QString& question)
{
    if (m_confirmer)
        return m_confirmer(question);
    return QMessageBox::question(this, windowTitle(), question) == QMessageBox::Yes;
}

// Rebuilds the tree and the list from the repository and puts the folder and item selection back.
// The folder and the selected keys must be read first, as the nodes and rows that hold them are
// about to be replaced.
void TppExplorerWindow::Refresh()
{
    // On the first call the tree is empty, and the folder comes from the explorer instead.
    const int folder = m_folders->currentItem() ? SelectedFolderId() : m_explorer.CurrentFolderId();
    const QList<TppItemKey> selected = SelectedItems();
    m_filling = true;
    try {
        const QSignalBlocker block(m_folders);
        FillFolderTree(*m_folders, m_explorer.Repository().Folders(), true);
        SelectFolder(folder);
    } catch (...) {
        // The flag has to be cleared on this way out too, or folderRenamed would ignore every
        // later edit.
        m_filling = false;
        throw;
    }
    m_filling = false;
    // Called directly because the tree's signals were blocked while the folder was selected. The
    // item selection can only be restored after this, once the new rows exist.
    fillItems();
    for (const TppItemKey& key : selected)
        SelectItem(key.Name);
}

// Refills the list for the selected folder and makes that folder the explorer's current one. With
// the signals blocked, setting texts does not reach itemRenamed, and the lost selection signal is
// made up for by the updateCommands call at the end.
void TppExplorerWindow::fillItems()
{
    const int folderId = SelectedFolderId();
    m_explorer.setCurrentFolderId(folderId);
    const QSignalBlocker block(m_items);
    // With sorting on, rows would be moved about while they are being filled. Switching it back on
    // after the loop sorts once, by the column the header shows.
    m_items->setSortingEnabled(false);
    m_items->clear();
    const bool renamable = m_explorer.ItemOptions().testFlag(explorer::ioAllowRename);
    const QLocale locale;
    for (const TppItemRecord& item : m_explorer.Repository().Items(folderId)) {
        auto* row = new TppItemRow(m_items);
        row->setText(NameColumn, item.Name);
        row->setIcon(NameColumn, ItemTypeIcon(item.ItemType));
        row->setText(SizeColumn, locale.toString(item.Size));
        // The raw number is kept for sorting because the text sorts wrongly: as text "1,024" comes
        // before "980", as numbers it comes after.
        row->setData(SizeColumn, kSortRole, item.Size);
        row->setTextAlignment(SizeColumn, Qt::AlignRight | Qt::AlignVCenter);
        row->setText(TypeColumn, ItemTypeName(item.ItemType));
        if (item.Modified.isValid()) {
            row->setText(ModifiedColumn, locale.toString(item.Modified.toLocalTime(), QLocale::ShortFormat));
            row->setData(ModifiedColumn, kSortRole, item.Modified);
        } else {
            // An item without a valid date shows an empty cell but still gets a date to sort by,
            // the start of 1970, which puts it before anything modified later.
            row->setData(ModifiedColumn, kSortRole, QDateTime::fromSecsSinceEpoch(0));
        }
        // The four key fields are what ItemKeyOf reads back. The name is stored apart from the
        // visible text so that itemRenamed still knows the old name after an edit.
        row->setData(0, kItemFolderRole, item.FolderId);
        row->setData(0, kItemTypeRole, item.ItemType);
        row->setData(0, kItemNameRole, item.Name);
        row->setData(0, kItemIdRole, item.ItemId);
        // Without this flag the row cannot be edited in place, so ioAllowRename holds for edits
        // that do not come through the Rename command as well.
        if (renamable)
            row->setFlags(row->flags() | Qt::ItemIsEditable);
    }
    m_items->setSortingEnabled(true);
    updateCommands();
}

// Decides whether Rename and Delete mean items or the folder. With nothing selected in the list
// they fall to the folder, even when the list was focused last.
bool TppExplorerWindow::itemsFocused() const
{
    return m_itemsFocused && !m_items->selectedItems().isEmpty();
}

// Empty unless exactly one row is selected and it is a report, so data modules and multiple
// selections switch off Open, Print and Preview.
std::optional<TppItemKey> TppExplorerWindow::selectedReport() const
{
    const QList<TppItemKey> items = SelectedItems();
    if (items.size() != 1 || items.first().ItemType != kReport)
        return std::nullopt;
    return items.first();
}

// The one place where commands are enabled; the slots test the enabled state instead of repeating
// these rules. For example, with two items selected and focused in the Recycle Bin, Restore is on,
// Delete is on if ioAllowDelete is set, Rename is off because the count is not 1, and Open, Print
// and New are off because of the bin.
void TppExplorerWindow::updateCommands()
{
    const int folder = SelectedFolderId();
    const bool inBin = folder == kRecycleBinId;
    const bool realFolder = folder != kRootFolderId && !inBin;
    const explorer::TppFolderOptions fo = m_explorer.FolderOptions();
    const explorer::TppItemOptions io = m_explorer.ItemOptions();
    const bool report = selectedReport().has_value();
    const bool items = itemsFocused();
    auto set = [this](const char* name, bool on) { m_commands.value(QLatin1String(name))->setEnabled(on); };
    set("actNewFolder", fo.testFlag(explorer::foAllowNew) && !inBin);
    set("actNewReport", io.testFlag(explorer::ioAllowNew) && !inBin);
    set("actNewLabelReport", io.testFlag(explorer::ioAllowNew) && !inBin);
    // ioAllowDesign matters only when opening leads to the designer; otherwise Open shows the
    // report on screen and needs no such right.
    const bool designs = m_explorer.ItemAction() == explorer::iaOpenToDesign;
    set("actOpen", report && !inBin && (!designs || io.testFlag(explorer::ioAllowDesign)));
    set("actPrint", report && !inBin);
    set("actPreview", report && !inBin);
    set("actRename", items ? io.testFlag(explorer::ioAllowRename) && SelectedItems().size() == 1
                           : fo.testFlag(explorer::foAllowRename) && realFolder);
    set("actDelete", items ? io.testFlag(explorer::ioAllowDelete) : fo.testFlag(explorer::foAllowDelete) && realFolder);
    set("actEmptyRecycleBin", io.testFlag(explorer::ioAllowDelete) && inBin && m_items->topLevelItemCount() > 0);
    set("actRestore", inBin && items && !SelectedItems().isEmpty());
    set("actUpOneLevel", realFolder);
    m_commands.value(QStringLiteral("actViewList"))->setChecked(m_viewStyle == ViewStyle::List);
    m_commands.value(QStringLiteral("actViewDetails"))->setChecked(m_viewStyle == ViewStyle::Details);
}

// List view hides the header and every column but the name; Details brings them back. The final
// updateCommands moves the tick to the right menu entry.
void TppExplorerWindow::SetViewStyle(ViewStyle style)
{
    m_viewStyle = style;
    const bool details = style == ViewStyle::Details;
    m_items->setHeaderHidden(!details);
    for (int column : {SizeColumn, TypeColumn, ModifiedColumn})
        m_items->setColumnHidden(column, !details);
    if (details) {
        // The name takes what the other columns leave, so that a narrow
        // window cuts no size, type or date short.
        QHeaderView* header = m_items->header();
        header->setStretchLastSection(false);
        // Raises the smallest column width to 60 but never lowers a larger one from the style. It
        // mainly protects the stretched name column, which gets only what is left.
        header->setMinimumSectionSize(std::max(header->minimumSectionSize(), 60));
        header->setSectionResizeMode(NameColumn, QHeaderView::Stretch);
        for (int column : {SizeColumn, TypeColumn, ModifiedColumn})
            header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
    }
    updateCommands();
}

// Creates the folder under a free name at once, then opens the editor on it. The name the user
// types arrives through folderRenamed as an ordinary rename, so leaving the editor without a
// change keeps the generated name.
void TppExplorerWindow::NewFolder()
{
    if (!m_commands.value(QStringLiteral("actNewFolder"))->isEnabled())
        return;
    int created = kNoFolder;
    const int parent = SelectedFolderId();
    if (!guard([&] {
            TppRepository& repository = m_explorer.Repository();
            created = repository.NewFolder(repository.UniqueFolderName(parent), parent);
        }))
        return;
    Refresh();
    // Refresh has rebuilt the tree, so the node must be looked up by its id.
    if (QTreeWidgetItem* node = FindFolderItem(*m_folders, created)) {
        m_folders->setCurrentItem(node);
        m_folders->setFocus();
        m_folders->editItem(node, 0);
    }
}

void TppExplorerWindow::NewReport()
{
    if (!m_commands.value(QStringLiteral("actNewReport"))->isEnabled())
        return;
    guard([&] {
        TppReport* report = m_explorer.Report();
        // Thrown rather than shown directly, so that guard reports it like any other failure and
        // the rest is skipped.
        if (!report)
            throw EReportError(tr("Report property of Designer is not assigned."));
        m_explorer.DesignerHost()->NewReport(*report);
        if (m_explorer.ItemAction() == explorer::iaOpenToDesign)
            designCurrent();
    });
}

void TppExplorerWindow::NewLabelReport()
{
    if (!m_commands.value(QStringLiteral("actNewLabelReport"))->isEnabled())
        return;
    guard([&] {
        TppReport* report = m_explorer.Report();
        if (!report)
            throw EReportError(tr("Report property of Designer is not assigned."));
        const std::optional<labelstock::TppLabelStock> stock = labelstock::ChooseStock(this);
        // Both the choice of stock and the preparation can come back empty. They are asked for
        // before NewReport, so giving up at either step leaves the loaded report untouched.
        if (!stock)
            return;
        const labelstock::LabelFill fill = labelstock::PrepareLabelReport(*stock, this);
        if (!fill)
            return;
        m_explorer.DesignerHost()->NewReport(*report);
        fill(*report);
        if (m_explorer.ItemAction() == explorer::iaOpenToDesign)
            designCurrent();
    });
}

void TppExplorerWindow::designCurrent()
{
    TppDesigner* designer = m_explorer.Designer();
    // bindOnce sets the host only at the first launch; setting it here makes sure the designer
    // works with the explorer's host each time it is shown.
    designer->setHost(m_explorer.DesignerHost());
    designer->ShowModal(this);
}

void TppExplorerWindow::OpenSelected()
{
    // A data module has no layout to design or print; it is used from a
    // report's Data tab.
    if (const QList<TppItemKey> chosen = SelectedItems(); chosen.size() == 1 && chosen.first().ItemType == kDataModule) {
        m_explorer.ShowError(tr("'%1' is a data module, not a report. Open a report and load it on the "
                                "designer's Data tab with Load Data Module...")
                                 .arg(chosen.first().Name),
                             this);
        return;
    }
    // Activating a row calls this slot without going through the action, so the action's enabled
    // state has to be tested here as well.
    const std::optional<TppItemKey> item = selectedReport();
    if (!item || !m_commands.value(QStringLiteral("actOpen"))->isEnabled())
        return;
    openItem(*item);
}

// Depending on ItemAction, either shows the report on screen through printItem or loads it and
// opens the designer. After the designer the lists are rebuilt, whether or not the work went
// through.
void TppExplorerWindow::openItem(const TppItemKey& item)
{
    if (m_explorer.ItemAction() != explorer::iaOpenToDesign) {
        printItem(item, QStringLiteral("Screen"));
        return;
    }
    guard([&] {
        loadIntoReport(item);
        designCurrent();
    });
    Refresh();
}

// Loads the stored template into the designer's report, then makes the item current. That order
// matters: if loading throws, the current folder and item still name the earlier report. Setting
// the current item also puts its name into the template's database settings.
void TppExplorerWindow::loadIntoReport(const TppItemKey& item)
{
    TppReport* report = m_explorer.Report();
    if (!report)
        throw EReportError(tr("Report property of Designer is not assigned."));
    report->LoadFromBytes(m_explorer.Repository().LoadTemplate({item.FolderId, kReport, item.Name, item.ItemId}));
    m_explorer.setCurrentFolderId(item.FolderId);
    m_explorer.setCurrentItem({item.FolderId, kReport, item.Name, -1});
}

// Shared by Print and Preview, which differ only in the device, "Printer" or "Screen". It loads
// the item into the same report the designer uses, so that item becomes the current one.
void TppExplorerWindow::printItem(const TppItemKey& item, const QString& device)
{
    guard([&] {
        loadIntoReport(item);
        TppReport* report = m_explorer.Report();
        report->setDeviceType(device);
        // The auto-search values first, then, for a label report, the first
        // label of a partly used sheet.
        const TppAutoSearchAnswer answer(*report);
        // Refusing the auto-search values also skips the question about the start label, and
        // either refusal ends without printing or a message.
        if (answer.Accepted() && labelstock::AskStartLabel(*report, this))
            output::print(*report, this);
    });
}

void TppExplorerWindow::PrintSelected()
{
    if (const std::optional<TppItemKey> item = selectedReport(); item && m_commands.value(QStringLiteral("actPrint"))->isEnabled())
        printItem(*item, QStringLiteral("Printer"));
}

void TppExplorerWindow::PreviewSelected()
{
    if (const std::optional<TppItemKey> item = selectedReport(); item && m_commands.value(QStringLiteral("actPreview"))->isEnabled())
        printItem(*item, QStringLiteral("Screen"));
}

// Only opens the editor in place. The repository is changed later, when the edit raises
// itemChanged and folderRenamed or itemRenamed takes over. An enabled command for items means
// exactly one is selected, so first() has a row to return.
void TppExplorerWindow::RenameSelected()
{
    if (!m_commands.value(QStringLiteral("actRename"))->isEnabled())
        return;
    if (itemsFocused()) {
        m_items->editItem(m_items->selectedItems().first(), NameColumn);
        return;
    }
    if (QTreeWidgetItem* node = m_folders->currentItem())
        m_folders->editItem(node, 0);
}

// The rename is done or refused in place: the lists are not rebuilt under
// the editor that is closing.
void TppExplorerWindow::folderRenamed(QTreeWidgetItem* node)
{
    if (m_filling)
        return;
    const int id = FolderIdOf(node);
    const QString name = node->text(0).trimmed();
    const QString old = node->data(0, kFolderNameRole).toString();
    // The texts set below would raise itemChanged again and bring the code back into this method.
    const QSignalBlocker block(m_folders);
    // The edit is compared after trimming. With "Sales" stored, typing " Sales " counts as no
    // change, and the last line puts the stored name back without the spaces. A rename that throws
    // ends there too.
    if (name != old && guard([&] { m_explorer.Repository().RenameFolder(id, name); })) {
        node->setText(0, name);
        node->setData(0, kFolderNameRole, name);
        if (node->parent())
            node->parent()->sortChildren(0, Qt::AscendingOrder);
        return;
    }
    node->setText(0, old);
}

// The cell already holds the new text, so the old name comes from the key roles, which change only
// once the repository has accepted the rename.
void TppExplorerWindow::itemRenamed(QTreeWidgetItem* row)
{
    const TppItemKey key = ItemKeyOf(row);
    const QString name = row->text(NameColumn).trimmed();
    const QSignalBlocker block(m_items);
    if (name != key.Name && guard([&] { m_explorer.Repository().RenameItem(key, name); })) {
        row->setText(NameColumn, name);
        row->setData(0, kItemNameRole, name);
        // When the renamed item is the current one, the explorer is told the new name and passes
        // it on to the template's database settings, which would otherwise keep the old one. Case
        // is ignored in the match.
        const TppItemKey& current = m_explorer.CurrentItem();
        if (current.FolderId == key.FolderId && current.ItemType == key.ItemType
            && current.Name.compare(key.Name, Qt::CaseInsensitive) == 0)
            m_explorer.setCurrentItem({key.FolderId, key.ItemType, name, -1});
        return;
    }
    row->setText(NameColumn, key.Name);
}

// Items deleted from an ordinary folder go to the Recycle Bin without a question; in the bin
// itself the user is asked first. Deleting a folder always asks.
void TppExplorerWindow::DeleteSelected()
{
    if (!m_commands.value(QStringLiteral("actDelete"))->isEnabled())
        return;
    if (itemsFocused()) {
        const QList<TppItemKey> items = SelectedItems();
        if (SelectedFolderId() == kRecycleBinId
            && !confirm(tr("Delete the %1 selected item(s) for good?").arg(items.size())))
            return;
        // One guard spans the whole loop, so the first failure stops it. Each item is noted right
        // after its own deletion, which keeps the notes correct for those already done.
        guard([&] {
            for (const TppItemKey& item : items) {
                m_explorer.Repository().DeleteItem(item);
                noteDeleted(item);
            }
        });
        Refresh();
        return;
    }
    const int folder = SelectedFolderId();
    const QString name = m_folders->currentItem()->text(0);
    if (!confirm(tr("Delete the folder '%1'? Its reports go to the Recycle Bin.").arg(name)))
        return;
    // Read before the deletion, because Refresh replaces the nodes. The parent is selected
    // afterwards, since Refresh cannot find the deleted folder again and would end on the first
    // node.
    const int parent = FolderIdOf(m_folders->currentItem()->parent());
    guard([&] { m_explorer.Repository().DeleteFolder(folder); });
    Refresh();
    SelectFolder(parent == kNoFolder ? kRootFolderId : parent);
}

// Deleted from a folder, the item goes to the Recycle Bin: the folder is
// remembered for Restore. Deleted in the bin, it is gone for good.
void TppExplorerWindow::noteDeleted(const TppItemKey& item)
{
    if (item.FolderId == kRecycleBinId)
        explorer::ForgetDeletedFrom(item);
    else
        explorer::RememberDeletedFrom(item, item.FolderId);
}

// Moves each selected item to the folder RestoreTarget picks from the remembered one and the set
// of folders that exist now. The set is read once, before the first move.
void TppExplorerWindow::RestoreSelected()
{
    if (!m_commands.value(QStringLiteral("actRestore"))->isEnabled())
        return;
    TppRepository& repository = m_explorer.Repository();
    QSet<int> folders;
    int target = kRootFolderId;
    guard([&] {
        for (const TppFolderRecord& f : repository.Folders())
            folders.insert(f.FolderId);
        auto ask = [this](const QString& question) { return confirm(question); };
        for (const TppItemKey& item : SelectedItems()) {
            target = explorer::RestoreTarget(explorer::DeletedFrom(item), folders);
            // The remembered folder is dropped only when the item really moved, so after a refused
            // move a later Restore can still use it.
            if (repository.MoveItem(item, target, ask))
                explorer::ForgetDeletedFrom(item);
        }
    });
    Refresh();
    // The folder the (last) item went back to, so the user sees it there.
    SelectFolder(target);
}

void TppExplorerWindow::EmptyRecycleBin()
{
    if (!m_commands.value(QStringLiteral("actEmptyRecycleBin"))->isEnabled())
        return;
    if (!confirm(tr("Delete every item in the Recycle Bin for good?")))
        return;
    guard([&] { m_explorer.Repository().EmptyRecycleBin(); });
    Refresh();
}

// A top-level node has no parent, and the call then does nothing.
void TppExplorerWindow::UpOneLevel()
{
    QTreeWidgetItem* node = m_folders->currentItem();
    if (node && node->parent())
        m_folders->setCurrentItem(node->parent());
}

// A drag carries either one folder or a list of items, and the folder is tried first. Dropping on
// the Recycle Bin counts as deleting: a folder needs a confirmation, and each item moved there has
// its old folder remembered for Restore.
void TppExplorerWindow::DropOnFolder(const QMimeData& data, int targetFolderId)
{
    TppRepository& repository = m_explorer.Repository();
    auto ask = [this](const QString& question) { return confirm(question); };
    if (const std::optional<int> folder = FolderFromMime(data)) {
        if (targetFolderId == kRecycleBinId
            && !confirm(tr("Delete the folder? Its reports go to the Recycle Bin.")))
            return;
        guard([&] { repository.MoveFolder(*folder, targetFolderId, ask); });
    } else {
        guard([&] {
            for (const TppItemKey& item : ItemsFromMime(data))
                if (repository.MoveItem(item, targetFolderId, ask) && targetFolderId == kRecycleBinId)
                    explorer::RememberDeletedFrom(item, item.FolderId);
        });
    }
    // Put off until control is back in the event loop, because this runs inside the tree's drop
    // handling and Refresh would delete nodes still in use there. The drag data itself is read
    // completely before this point.
    QTimer::singleShot(0, this, &TppExplorerWindow::Refresh);
}

void TppExplorerWindow::showFolderMenu(const QPoint& at)
{
    if (QTreeWidgetItem* node = m_folders->itemAt(at))
        m_folders->setCurrentItem(node);
    // A right click need not move the focus, so the side is set by hand. Rename and Delete in this
    // menu then mean the folder even if items are selected.
    m_itemsFocused = false;
    updateCommands();
    QMenu menu(this);
    addCommandsTo(&menu, {"actNewFolder", "actNewReport", "actNewLabelReport", "", "actRename", "actDelete", "actEmptyRecycleBin"});
    menu.exec(m_folders->viewport()->mapToGlobal(at));
}

void TppExplorerWindow::showItemMenu(const QPoint& at)
{
    QTreeWidgetItem* row = m_items->itemAt(at);
    // A click on a row that is already selected keeps the whole selection, so the menu can act on
    // several items. Any other row becomes the current one first.
    if (row && !row->isSelected())
        m_items->setCurrentItem(row);
    // A click on the empty area below the rows turns to the folder: Rename and Delete then apply
    // to it, and Restore is off.
    m_itemsFocused = row != nullptr;
    updateCommands();
    QMenu menu(this);
    addCommandsTo(&menu, {"actOpen", "actPreview", "actPrint", "", "actRename", "actDelete", "actRestore", "",
                             "actNewReport", "actNewFolder"});
    menu.exec(m_items->viewport()->mapToGlobal(at));
}

}  // namespace explorer
