/*
 * Runs the report explorer as a component: checks its settings, ties the designer and its report
 * to the item table, and opens the window. Execute is the way in, and its order matters, because
 * CheckSettings also finds out whether templates are stored as text or binary, which bindOnce then
 * hands to the report's template. The repository is built on first use and kept until the next
 * Execute drops it. The current item is shared with the window, and its name is passed on to the
 * template's database settings once the binding is made.
 */
#include "report/explorer/explorer.h"

#include "explorerwindow.h"
#include "host.h"

#include "report/dictionary/dictionary.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QApplication>
#include <QGuiApplication>
#include <QMessageBox>

namespace {

// The hourglass while the checks run; the normal cursor on every way out.
class WaitCursor {
public:
    // Qt keeps override cursors on a stack, so this push needs exactly one matching pop. That is
    // why copying is deleted below: a copy's destructor would pop a second time.
    WaitCursor() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QGuiApplication::restoreOverrideCursor(); }
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

// Opens the pipeline; false when that fails or leaves it closed.
bool opens(TppDataPipeline& pipeline)
{
    // A pipeline that is already open is left as it is. An exception from Open becomes a plain
    // false, so the caller can report the pipeline by name.
    try {
        if (!pipeline.Active())
            pipeline.Open();
    } catch (const std::exception&) {
        return false;
    }
    return pipeline.Active();
}

}  // namespace

TppReportExplorer::TppReportExplorer(QObject* owner)
    : TppComponent(owner)
{
}

TppReportExplorer::~TppReportExplorer() = default;

TppReport* TppReportExplorer::Report() const
{
    return m_designer ? m_designer->Report() : nullptr;
}

// Returns the first problem found, or an empty string, and keeps the same text in m_errorText. The
// order is needed: the designer is tested before its report and dictionary are reached, and the
// pipelines are open before their fields are looked at. With m_validateSettings off, none of this
// runs.
QString TppReportExplorer::CheckSettings()
{
    WaitCursor wait;
    m_errorText.clear();
    if (!m_validateSettings)
        return {};
    if (!m_designer)
        return m_errorText = tr("Designer property is not assigned.");
    if (!m_designer->Report())
        return m_errorText = tr("Report property of Designer is not assigned.");
    // The run's settings: switching the dictionary on in Data Settings brings
    // its check into the next launch.
    if (const TppDataDictionary* dictionary = m_designer->DictionaryInUse()) {
        m_errorText = dictionary->CheckSettings();
        if (!m_errorText.isEmpty())
            return m_errorText;
    }
    if (!m_itemPipeline)
        return m_errorText = tr("ItemPipeline property is not assigned.");
    m_errorText = checkPipelines();
    if (m_errorText.isEmpty())
        m_errorText = checkItemTemplateField();
    return m_errorText;
}

QString TppReportExplorer::checkPipelines()
{
    // Not among the configured checks, but a folder list without a pipeline
    // could not be shown at all.
    if (!m_folderPipeline)
        return tr("FolderPipeline property is not assigned.");
    if (!opens(*m_folderPipeline))
        return tr("FolderPipeline: '%1' could not be opened.").arg(m_folderPipeline->Name());
    if (!opens(*m_itemPipeline))
        return tr("ItemPipeline: '%1' could not be opened.").arg(m_itemPipeline->Name());
    const QStringList folderFields = m_folderPipeline->FieldNames();
    const auto& f = m_folderFieldNames;
    // Pairs each setting's name with the field name configured for it, so the message can give
    // both: if Name is set to "Title" and no such field exists, it reads "FolderPipeline Name
    // field: 'Title' could not be found." Case is ignored in the comparison.
    for (const auto& [setting, name] : {std::pair{QStringLiteral("FolderId"), f.FolderId},
                                        {QStringLiteral("Name"), f.Name},
                                        {QStringLiteral("ParentId"), f.ParentId}})
        if (!folderFields.contains(name, Qt::CaseInsensitive))
            return tr("FolderPipeline %1 field: '%2' could not be found.").arg(setting, name);
    const QStringList itemFields = m_itemPipeline->FieldNames();
    const auto& i = m_itemFieldNames;
    for (const auto& [setting, name] : {std::pair{QStringLiteral("Name"), i.Name},
                                        {QStringLiteral("FolderId"), i.FolderId},
                                        {QStringLiteral("Modified"), i.Modified},
                                        {QStringLiteral("Size"), i.Size},
                                        {QStringLiteral("Template"), i.Template},
                                        {QStringLiteral("ItemId"), i.ItemId},
                                        {QStringLiteral("Deleted"), i.Deleted}})
        if (!itemFields.contains(name, Qt::CaseInsensitive))
            return tr("ItemPipeline %1 field: '%2' could not be found.").arg(setting, name);
    return {};
}

// Does more than check: it records in m_templateTextForm whether the field holds text, which
// bindOnce turns into ftASCII or ftBinary. It runs after checkPipelines has found the field.
QString TppReportExplorer::checkItemTemplateField()
{
    switch (m_itemPipeline->GetFieldDataType(m_itemFieldNames.Template)) {
    case model::dtMemo:
        m_templateTextForm = true;
        return {};
    case model::dtBLOB:
        m_templateTextForm = false;
        return {};
    default:
        return tr("ItemPipeline Template field: '%1' is not a memo or blob field.")
            .arg(m_itemFieldNames.Template);
    }
}

// False means the settings were refused and the reason is in m_errorText. True means the window
// was shown: already closed again if modal, still open if not.
bool TppReportExplorer::Execute()
{
    if (!CheckSettings().isEmpty())
        return false;
    // The pipelines and field names may have changed since the last launch.
    m_repository.reset();
    bindOnce();
    runWindow();
    return true;
}

repository::TppRepository& TppReportExplorer::Repository()
{
    if (!m_repository)
        m_repository = std::make_unique<repository::TppRepository>(m_folderPipeline, m_itemPipeline, m_folderFieldNames,
                                                       m_itemFieldNames);
    return *m_repository;
}

designer::TppDesignerHost* TppReportExplorer::DesignerHost() const
{
    return m_host.get();
}

void TppReportExplorer::setCurrentItem(const repository::TppItemKey& item)
{
    // Before bindOnce has run only the member is set; bindOnce then passes the name on itself.
    m_currentItem = item;
    if (m_bound && Report())
        Report()->Template()->DatabaseSettings()->setName(item.Name);
}

void TppReportExplorer::bindOnce()
{
    // A second pass would connect Closed again, and each closing of the designer would then
    // announce RepositoryChanged twice.
    if (m_bound)
        return;
    m_bound = true;
    m_host = std::make_unique<explorer::TppExplorerHost>(*this);
    if (TppReport* report = Report()) {
        report->setSaveAsTemplate(true);
        TppTemplate* stored = report->Template();
        stored->setSaveTo(model::stDatabase);
        stored->setFormat(m_templateTextForm ? model::ftASCII : model::ftBinary);
        TppTemplateDatabaseSettings* settings = stored->DatabaseSettings();
        settings->setDataPipeline(m_itemPipeline);
        settings->setNameField(m_itemFieldNames.Name);
        settings->setTemplateField(m_itemFieldNames.Template);
        settings->setName(m_currentItem.Name);
        // A save of the template keys on folder, type and name, not the name alone.
        stored->setDatabaseSaver([this](TppReport& r) { m_host->SaveReport(r); });
    }
    if (m_designer) {
        m_designer->setHost(m_host.get());
        connect(m_designer, &TppDesigner::Closed, this, &TppReportExplorer::RepositoryChanged);
    }
}

void TppReportExplorer::runWindow()
{
    auto* window = new explorer::TppExplorerWindow(*this, m_parentWidget);
    // The window deletes itself when closed, so nothing here frees it after exec or show.
    window->setAttribute(Qt::WA_DeleteOnClose);
    m_window = window;
    if (m_modalForm) {
        window->exec();
        return;
    }
    window->show();
}

void TppReportExplorer::ShowError(const QString& message, QWidget* parent) const
{
    if (m_errorPresenter) {
        m_errorPresenter(message, parent);
        return;
    }
    QMessageBox::critical(parent, QApplication::applicationName(), message);
}
