// The report explorer as the main window configures it: the pipelines over
// the folder and item tables, the designer it opens reports in, its window
// settings and options. Execute checks the settings and shows the explorer
// window; it returns when the window closes.
#pragma once

#include "report/designer/designer.h"
#include "report/model/component.h"
#include "report/model/pipeline.h"
#include "report/repository/repository.h"

#include <QFlags>
#include <QIcon>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class TppReport;

namespace explorer {
Q_NAMESPACE
class TppExplorerHost;
enum TppFolderOption { foAllowNew = 0x1, foAllowDelete = 0x2, foAllowRename = 0x4 };
Q_DECLARE_FLAGS(TppFolderOptions, TppFolderOption)
Q_FLAG_NS(TppFolderOptions)
enum TppItemOption { ioAllowDesign = 0x1, ioAllowNew = 0x2, ioAllowDelete = 0x4, ioAllowRename = 0x8 };
Q_DECLARE_FLAGS(TppItemOptions, TppItemOption)
Q_FLAG_NS(TppItemOptions)
enum TppItemAction { iaOpenToDesign, iaOpenToPreview };
Q_ENUM_NS(TppItemAction)
}  // namespace explorer
Q_DECLARE_OPERATORS_FOR_FLAGS(explorer::TppFolderOptions)
Q_DECLARE_OPERATORS_FOR_FLAGS(explorer::TppItemOptions)

class TppReportExplorer : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QString FormCaption READ FormCaption WRITE setFormCaption)
    Q_PROPERTY(int FormHeight READ FormHeight WRITE setFormHeight)
    Q_PROPERTY(int FormLeft READ FormLeft WRITE setFormLeft)
    Q_PROPERTY(designer::TppFormPosition FormPosition READ FormPosition WRITE setFormPosition)
    Q_PROPERTY(int FormTop READ FormTop WRITE setFormTop)
    Q_PROPERTY(int FormWidth READ FormWidth WRITE setFormWidth)
    Q_PROPERTY(explorer::TppFolderOptions FolderOptions READ FolderOptions WRITE setFolderOptions)
    Q_PROPERTY(explorer::TppItemOptions ItemOptions READ ItemOptions WRITE setItemOptions)
    Q_PROPERTY(explorer::TppItemAction ItemAction READ ItemAction WRITE setItemAction)
    Q_PROPERTY(bool ModalForm READ ModalForm WRITE setModalForm)
    Q_PROPERTY(bool ValidateSettings READ ValidateSettings WRITE setValidateSettings)

public:
    Q_INVOKABLE explicit TppReportExplorer(QObject* owner = nullptr);
    ~TppReportExplorer() override;

    TppDesigner* Designer() const { return m_designer; }
    void setDesigner(TppDesigner* designer) { m_designer = designer; }
    TppDataPipeline* FolderPipeline() const { return m_folderPipeline; }
    void setFolderPipeline(TppDataPipeline* p) { m_folderPipeline = p; }
    TppDataPipeline* ItemPipeline() const { return m_itemPipeline; }
    void setItemPipeline(TppDataPipeline* p) { m_itemPipeline = p; }
    repository::TppFolderFieldNames& FolderFieldNames() { return m_folderFieldNames; }
    const repository::TppFolderFieldNames& FolderFieldNames() const { return m_folderFieldNames; }
    repository::TppItemFieldNames& ItemFieldNames() { return m_itemFieldNames; }
    const repository::TppItemFieldNames& ItemFieldNames() const { return m_itemFieldNames; }

    QString FormCaption() const { return m_formCaption; }
    void setFormCaption(const QString& v) { m_formCaption = v; }
    QIcon FormIcon() const { return m_formIcon; }
    void setFormIcon(const QIcon& v) { m_formIcon = v; }
    int FormHeight() const { return m_formHeight; }
    void setFormHeight(int v) { m_formHeight = v; }
    int FormLeft() const { return m_formLeft; }
    void setFormLeft(int v) { m_formLeft = v; }
    designer::TppFormPosition FormPosition() const { return m_formPosition; }
    void setFormPosition(designer::TppFormPosition v) { m_formPosition = v; }
    int FormTop() const { return m_formTop; }
    void setFormTop(int v) { m_formTop = v; }
    int FormWidth() const { return m_formWidth; }
    void setFormWidth(int v) { m_formWidth = v; }
    explorer::TppFolderOptions FolderOptions() const { return m_folderOptions; }
    void setFolderOptions(explorer::TppFolderOptions v) { m_folderOptions = v; }
    explorer::TppItemOptions ItemOptions() const { return m_itemOptions; }
    void setItemOptions(explorer::TppItemOptions v) { m_itemOptions = v; }
    explorer::TppItemAction ItemAction() const { return m_itemAction; }
    void setItemAction(explorer::TppItemAction v) { m_itemAction = v; }
    bool ModalForm() const { return m_modalForm; }
    void setModalForm(bool v) { m_modalForm = v; }
    bool ValidateSettings() const { return m_validateSettings; }
    void setValidateSettings(bool v) { m_validateSettings = v; }

    // The launch operation: checks the settings under the hourglass cursor,
    // binds the report to the item table on the first success, then shows the
    // explorer window and returns when it closes. On failure nothing is shown
    // and ErrorText holds the first failing check's text.
    bool Execute();
    QString ErrorText() const { return m_errorText; }

    // Only the checks of Execute; answers the error text, empty when they pass.
    QString CheckSettings();

    // Where the explorer shows errors (a failed save, a refused rename);
    // unset: a stop message box.
    using ErrorPresenter = std::function<void(const QString& message, QWidget* parent)>;
    void setErrorPresenter(ErrorPresenter presenter) { m_errorPresenter = std::move(presenter); }
    void ShowError(const QString& message, QWidget* parent) const;

    // The parent of the explorer window (the main window).
    void setParentWidget(QWidget* parent) { m_parentWidget = parent; }

    // The folder, type and name of the report being worked on; the binding
    // stores the report under them.
    const repository::TppItemKey& CurrentItem() const { return m_currentItem; }
    void setCurrentItem(const repository::TppItemKey& item);
    int CurrentFolderId() const { return m_currentFolderId; }
    void setCurrentFolderId(int folderId) { m_currentFolderId = folderId; }

    // The repository over the two pipelines (valid after a successful check).
    repository::TppRepository& Repository();
    TppReport* Report() const override;
    designer::TppDesignerHost* DesignerHost() const;
    bool Bound() const { return m_bound; }

    // The explorer window while it is shown, else nullptr.
    QWidget* Window() const { return m_window; }

signals:
    // The repository changed behind the window's back (the designer saved).
    void RepositoryChanged();

private:
    QString checkPipelines();
    QString checkItemTemplateField();
    void bindOnce();
    void runWindow();

    QPointer<TppDesigner> m_designer;
    QPointer<TppDataPipeline> m_folderPipeline;
    QPointer<TppDataPipeline> m_itemPipeline;
    repository::TppFolderFieldNames m_folderFieldNames;
    repository::TppItemFieldNames m_itemFieldNames;
    QString m_formCaption = QStringLiteral("Report Explorer");
    QIcon m_formIcon;
    int m_formHeight = 400;
    int m_formLeft = 100;
    designer::TppFormPosition m_formPosition = designer::poScreenCenter;
    int m_formTop = 50;
    int m_formWidth = 600;
    explorer::TppFolderOptions m_folderOptions = explorer::foAllowNew | explorer::foAllowDelete | explorer::foAllowRename;
    explorer::TppItemOptions m_itemOptions = explorer::ioAllowDesign | explorer::ioAllowNew | explorer::ioAllowDelete | explorer::ioAllowRename;
    explorer::TppItemAction m_itemAction = explorer::iaOpenToDesign;
    bool m_modalForm = true;
    bool m_validateSettings = true;

    QString m_errorText;
    bool m_templateTextForm = true;
    bool m_bound = false;
    ErrorPresenter m_errorPresenter;
    QPointer<QWidget> m_parentWidget;
    QPointer<QWidget> m_window;
    repository::TppItemKey m_currentItem;
    int m_currentFolderId = 0;
    std::unique_ptr<repository::TppRepository> m_repository;
    std::unique_ptr<explorer::TppExplorerHost> m_host;
};
