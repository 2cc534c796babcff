#include "host.h"

#include "itemchooser.h"

#include "report/explorer/explorer.h"
#include "report/model/report.h"

#include <QMessageBox>

using namespace repository;

void TppExplorerHost::SaveReport(TppReport& report)
{
    const TppItemKey& item = m_explorer.CurrentItem();
    TppRepository& repository = m_explorer.Repository();
    repository.SaveTemplate(item, repository.TemplateIsText() ? report.SaveToText() : report.SaveToBinary());
    emit m_explorer.RepositoryChanged();
}

bool TppExplorerHost::SaveReportAs(TppReport& report, QWidget* parent)
{
    TppRepository& repository = m_explorer.Repository();
    const TppItemKey current = m_explorer.CurrentItem();
    TppItemChooser chooser(repository, TppItemChooser::Mode::Save, parent);
    chooser.setWindowTitle(QStringLiteral("Save Report As"));
    chooser.Select(current.FolderId == kRecycleBinId ? kRootFolderId : current.FolderId, current.Name);
    for (;;) {
        if (chooser.exec() != QDialog::Accepted)
            return false;
        const TppItemKey chosen{chooser.FolderId(), current.ItemType, chooser.Name(), -1};
        const bool sameItem = chosen.FolderId == current.FolderId
                              && chosen.Name.compare(current.Name, Qt::CaseInsensitive) == 0;
        if (!sameItem && repository.ItemNameUsed(chosen.FolderId, chosen.ItemType, chosen.Name)
            && QMessageBox::question(parent, chooser.windowTitle(),
                                     QStringLiteral("A report named '%1' already exists in this folder. Replace it?")
                                         .arg(chosen.Name))
                   != QMessageBox::Yes)
            continue;
        m_explorer.setCurrentFolderId(chosen.FolderId);
        m_explorer.setCurrentItem(chosen);
        SaveReport(report);
        return true;
    }
}

bool TppExplorerHost::OpenReport(TppReport& report, QWidget* parent)
{
    TppRepository& repository = m_explorer.Repository();
    TppItemChooser chooser(repository, TppItemChooser::Mode::Open, parent);
    chooser.setWindowTitle(QStringLiteral("Open Report"));
    chooser.Select(m_explorer.CurrentFolderId(), {});
    if (chooser.exec() != QDialog::Accepted)
        return false;
    const TppItemKey chosen{chooser.FolderId(), kReport, chooser.Name(), -1};
    report.LoadFromBytes(repository.LoadTemplate(chosen));
    m_explorer.setCurrentFolderId(chosen.FolderId);
    m_explorer.setCurrentItem(chosen);
    return true;
}

void TppExplorerHost::NewReport(TppReport& report)
{
    int folderId = m_explorer.CurrentFolderId();
    if (folderId == kRecycleBinId)
        folderId = kRootFolderId;
    const QString name = m_explorer.Repository().UniqueItemName(folderId, kReport);
    report.ClearLayout();
    m_explorer.setCurrentFolderId(folderId);
    m_explorer.setCurrentItem({folderId, kReport, name, -1});
}

QString TppExplorerHost::ReportName() const
{
    return m_explorer.CurrentItem().Name;
}
