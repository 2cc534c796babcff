/*
 * Lets the user pick a folder and an item name, and leaves loading or storing to the caller.
 * Choosing a folder refills the item list, choosing an item copies its name into the box, and each
 * change of the box decides whether OK is enabled. Callers use Select before running the dialog
 * and read FolderId and Name once it is accepted.
 */
#include "itemchooser.h"

#include "foldertree.h"

#include "report/repository/repository.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

using namespace repository;

namespace explorer {

TppItemChooser::TppItemChooser(TppRepository& repository, Mode mode, QWidget* parent, int itemType)
    : QDialog(parent), m_repository(repository), m_mode(mode), m_itemType(itemType)
{
    m_folders = new QTreeWidget(this);
    m_folders->setObjectName(QStringLiteral("chooserFolders"));
    m_folders->setHeaderHidden(true);
    m_items = new QListWidget(this);
    m_items->setObjectName(QStringLiteral("chooserItems"));
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("chooserName"));
    // When opening, the name comes from the list or from Select, not from typing.
    m_name->setReadOnly(mode == Mode::Open);
    m_buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);

    auto* lists = new QHBoxLayout;
    lists->addWidget(m_folders);
    lists->addWidget(m_items);
    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(tr("Name:"), this));
    nameRow->addWidget(m_name);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists);
    layout->addLayout(nameRow);
    layout->addWidget(m_buttons);
    resize(520, 360);

    // Filled before the signals are connected, so building the tree does not query items; Select
    // then makes the first choice.
    explorer::FillFolderTree(*m_folders, m_repository.Folders(), false);
    connect(m_folders, &QTreeWidget::currentItemChanged, this, &TppItemChooser::folderChosen);
    connect(m_items, &QListWidget::currentTextChanged, m_name, &QLineEdit::setText);
    connect(m_items, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(m_name, &QLineEdit::textChanged, this, &TppItemChooser::updateOk);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    updateOk();
}

// The folder must be set before the name: changing it runs folderChosen, which empties the box in
// Open mode. A folder not in the tree falls back to "All Folders", the first top-level node.
void TppItemChooser::Select(int folderId, const QString& name)
{
    QTreeWidgetItem* folder = explorer::FindFolderItem(*m_folders, folderId);
    m_folders->setCurrentItem(folder ? folder : m_folders->topLevelItem(0));
    if (!name.isEmpty())
        m_name->setText(name);
}

int TppItemChooser::FolderId() const
{
    const int id = explorer::FolderIdOf(m_folders->currentItem());
    return id == kNoFolder ? kRootFolderId : id;
}

QString TppItemChooser::Name() const
{
    return m_name->text().trimmed();
}

void TppItemChooser::folderChosen()
{
    m_items->clear();
    for (const TppItemRecord& item : m_repository.Items(FolderId()))
        if (item.ItemType == m_itemType)
            new QListWidgetItem(explorer::ItemTypeIcon(m_itemType), item.Name, m_items);
    // The old name belongs to the folder just left and may not exist in this one.
    if (m_mode == Mode::Open)
        m_name->clear();
}

// Saving accepts a name that is not blank, and the caller asks about replacing; opening also needs
// an item of that name and type in the folder. A name of spaces counts as empty, since Name trims
// it.
void TppItemChooser::updateOk()
{
    bool ok = !Name().isEmpty();
    if (ok && m_mode == Mode::Open)
        ok = m_repository.ItemNameUsed(FolderId(), m_itemType, Name());
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(ok);
}

}  // namespace explorer
