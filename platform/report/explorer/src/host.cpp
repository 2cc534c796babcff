/*
 * Carries out the designer's file commands against the explorer's repository. The explorer's
 * current item is the state they share: saving a report writes under it, while opening, starting
 * or saving under another name moves it. Saving or loading a data module leaves it as it is, so
 * the report being edited keeps its own place.
 */
#include "host.h"

#include "itemchooser.h"

#include "report/explorer/explorer.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QMessageBox>

using namespace repository;

namespace explorer {

// Writes under the current item, whatever that is, so a caller that wants another target must set
// it first, as SaveReportAs does. The repository decides whether the text or the binary form is
// stored.
void TppExplorerHost::SaveReport(TppReport& report)
{
    const TppItemKey& item = m_explorer.CurrentItem();
    TppRepository& repository = m_explorer.Repository();
    repository.SaveTemplate(item, repository.TemplateIsText() ? report.SaveToText() : report.SaveToBinary());
    // Sent after the store, so a listener that reads the repository again finds the new state.
    emit m_explorer.RepositoryChanged();
}

// Asks the repository by folder, type and name, because the current item may be one that NewReport
// merely named and nothing has been stored under yet.
bool TppExplorerHost::ReportStored() const
{
    const TppItemKey& item = m_explorer.CurrentItem();
    return m_explorer.Repository().ItemNameUsed(item.FolderId, item.ItemType, item.Name);
}

namespace {

// Asks for a folder and a name for an item of `current`'s type until the
// user picks a free one or agrees to replace; nullopt when cancelled.
// Storing again under `current` itself needs no question when it is the
// item being edited.
std::optional<TppItemKey> chooseSaveTarget(TppRepository& repository, const TppItemKey& current, bool editing,
                                           const QString& title, QWidget* parent)
{
    // One dialog serves all rounds of the loop, so after a refused replacement it opens again with
    // the folder and name the user had chosen.
    TppItemChooser chooser(repository, TppItemChooser::Mode::Save, parent, current.ItemType);
    chooser.setWindowTitle(title);
    // The chooser's tree has no Recycle Bin, so an item lying there is offered the root instead.
    chooser.Select(current.FolderId == kRecycleBinId ? kRootFolderId : current.FolderId, current.Name);
    for (;;) {
        if (chooser.exec() != QDialog::Accepted)
            return std::nullopt;
        // The target is known by folder, type and name; -1 stands for no ItemId.
        const TppItemKey chosen{chooser.FolderId(), current.ItemType, chooser.Name(), -1};
        // While "Sales" in folder 3 is being edited, choosing "sales" in folder 3 is the same item
        // and raises no question; choosing it in folder 4 does if the name is used there. The type
        // needs no comparison, as it is copied from `current`.
        const bool sameItem = editing && chosen.FolderId == current.FolderId
                              && chosen.Name.compare(current.Name, Qt::CaseInsensitive) == 0;
        if (!sameItem && repository.ItemNameUsed(chosen.FolderId, chosen.ItemType, chosen.Name)
            && QMessageBox::question(parent, title,
                                     QCoreApplication::translate(
                                         "TppExplorerHost", "A %1 named '%2' already exists in this folder. Replace it?")
                                         .arg(ItemTypeName(chosen.ItemType).toLower(), chosen.Name))
                   != QMessageBox::Yes)
            continue;
        return chosen;
    }
}

}  // namespace

bool TppExplorerHost::SaveReportAs(TppReport& report, QWidget* parent)
{
    const std::optional<TppItemKey> chosen =
        chooseSaveTarget(m_explorer.Repository(), m_explorer.CurrentItem(), true,
                         QCoreApplication::translate("TppExplorerHost", "Save Report As"), parent);
    if (!chosen)
        return false;
    // The current item must move before SaveReport runs, since that call takes its target from it.
    // A cancelled dialog has returned by now with nothing changed.
    m_explorer.setCurrentFolderId(chosen->FolderId);
    m_explorer.setCurrentItem(*chosen);
    SaveReport(report);
    return true;
}

bool TppExplorerHost::KeepsDataModules() const
{
    return m_explorer.Repository().HasItemType();
}

// `stored` is called once a target is settled, so cancelling produces no bytes and leaves the
// repository untouched. It is told which form the repository keeps.
bool TppExplorerHost::SaveDataModule(const std::function<QByteArray(bool textForm)>& stored, QWidget* parent)
{
    TppRepository& repository = m_explorer.Repository();
    const int folderId = m_explorer.CurrentItem().FolderId;
    // Offered under the report's own name, so the pair is easy to find again.
    const TppItemKey proposal{folderId, kDataModule, m_explorer.CurrentItem().Name, -1};
    // Passing false for `editing` makes a name already in use raise the question even when it is
    // the proposed one, because the proposal is just a suggestion and not the item being edited.
    const std::optional<TppItemKey> chosen =
        chooseSaveTarget(repository, proposal, false, QCoreApplication::translate("TppExplorerHost", "Save Data Module"),
                         parent);
    if (!chosen)
        return false;
    repository.SaveTemplate(*chosen, stored(repository.TemplateIsText()));
    emit m_explorer.RepositoryChanged();
    return true;
}

// Cancelling gives nullopt, which a caller can tell from a module whose stored bytes are empty.
std::optional<QByteArray> TppExplorerHost::LoadDataModule(QWidget* parent)
{
    TppRepository& repository = m_explorer.Repository();
    TppItemChooser chooser(repository, TppItemChooser::Mode::Open, parent, kDataModule);
    chooser.setWindowTitle(QCoreApplication::translate("TppExplorerHost", "Load Data Module"));
    chooser.Select(m_explorer.CurrentFolderId(), {});
    if (chooser.exec() != QDialog::Accepted)
        return std::nullopt;
    return repository.LoadTemplate({chooser.FolderId(), kDataModule, chooser.Name(), -1});
}

bool TppExplorerHost::OpenReport(TppReport& report, QWidget* parent)
{
    TppRepository& repository = m_explorer.Repository();
    TppItemChooser chooser(repository, TppItemChooser::Mode::Open, parent);
    chooser.setWindowTitle(QCoreApplication::translate("TppExplorerHost", "Open Report"));
    chooser.Select(m_explorer.CurrentFolderId(), {});
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const TppItemKey chosen{chooser.FolderId(), kReport, chooser.Name(), -1};
    // Loaded before the current item moves: if reading or loading throws, the explorer still
    // points at the earlier item and a later save does not land on the chosen one.
    report.LoadFromBytes(repository.LoadTemplate(chosen));
    m_explorer.setCurrentFolderId(chosen.FolderId);
    m_explorer.setCurrentItem(chosen);
    return true;
}

// Stores nothing: the report gets a folder and a name here, and its record comes with the first
// save. A new report is not placed in the Recycle Bin, so the root takes its place.
void TppExplorerHost::NewReport(TppReport& report)
{
    int folderId = m_explorer.CurrentFolderId();
    if (folderId == kRecycleBinId)
        folderId = kRootFolderId;
    // Asked for before the layout is cleared, so an error from the repository leaves the open
    // report intact.
    const QString name = m_explorer.Repository().UniqueItemName(folderId, kReport);
    report.ClearLayout();
    m_explorer.setCurrentFolderId(folderId);
    m_explorer.setCurrentItem({folderId, kReport, name, -1});
}

QString TppExplorerHost::ReportName() const
{
    return m_explorer.CurrentItem().Name;
}

}  // namespace explorer
