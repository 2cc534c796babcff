// The designer window: menus, tool bars, the Design, Preview and Data tabs,
// and the wiring between the document, the surface and the panels. It holds
// no editing rules of its own.
#pragma once

#include "window/prompts.h"

#include "core/geometry.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

#include <memory>

class QAction;
class QTabWidget;
class TppBand;
class TppCustomComponent;
class TppDesigner;
class TppGroup;
namespace devices {
class TppPreviewWindow;
}
class TppReport;

namespace designer {

class TppDesignDocument;
class TppDesignScene;
class TppDesignView;
class TppEditToolBar;
class TppFormatToolBar;
class TppInspector;
class TppPaletteBars;

class TppDesignerWindow : public QMainWindow {
    Q_OBJECT

public:
    TppDesignerWindow(TppDesigner& designer, TppReport& report, QWidget* parent = nullptr);
    ~TppDesignerWindow() override;

    TppDesignDocument& Document() const { return *m_document; }
    TppDesignScene& Scene() const { return *m_scene; }
    TppDesignView& View() const { return *m_view; }
    TppPaletteBars& Palettes() const { return *m_palettes; }
    TppEditToolBar& EditToolBar() const { return *m_editBar; }
    TppFormatToolBar& FormatToolBar() const { return *m_formatBar; }
    TppInspector& Inspector() const { return *m_inspector; }
    QTabWidget& Tabs() const { return *m_tabs; }
    devices::TppPreviewWindow& Preview() const { return *m_preview; }
    // The Data tab's page; the data workspace puts its widget in its layout.
    QWidget& DataPage() const { return *m_dataPage; }
    // A menu or tool bar command by its object name ("actionSave", ...).
    QAction* Action(const QString& name) const { return m_actions.value(name); }

    void SetPrompts(TppDesignerPrompts prompts) { m_prompts = std::move(prompts); }
    QString ReportName() const;
    void UpdateTitle();

    // Edit commands (also the menus').
    void CopySelection();
    void CutSelection();
    void Paste();
    void DeleteSelection();
    void BringToFront();
    void SendToBack();
    void Arrange(designer::Align how);
    // File commands.
    bool Save();
    bool SaveAs();
    bool SaveToFile(const QString& fileName = {});
    bool LoadFromFile(const QString& fileName = {});
    void NewReport();
    // A new report with its page set up from a label stock the user chooses.
    void NewLabelReport();
    void OpenReport();
    // Asks to save a changed report; false when the user cancels.
    bool ConfirmDiscard();
    void ShowPreview();
    // Adds or removes a band of the class as one undo step.
    void ToggleBand(const QMetaObject& bandClass, bool present);
    void EditColumns();
    // A new group on a data field, with its header and footer bands.
    void AddGroup();
    void EditGroup(TppGroup* group);
    void EditPageSetup();
    void SetUnits(int units);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QAction* addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                       std::function<void()> run);
    void buildDesignTab();
    void buildMenus();
    void buildFileMenu();
    void buildEditMenu();
    void buildArrangeMenu();
    void buildViewMenu();
    void buildReportMenu();
    void updateActions();
    void showComponentMenu(TppCustomComponent* component, const QPoint& screenPos);
    TppBand* pasteTarget() const;
    void reportError(const QString& message);

    TppDesigner& m_designer;
    TppReport& m_report;
    std::unique_ptr<TppDesignDocument> m_document;
    TppDesignScene* m_scene = nullptr;
    TppDesignView* m_view = nullptr;
    TppPaletteBars* m_palettes = nullptr;
    TppEditToolBar* m_editBar = nullptr;
    TppFormatToolBar* m_formatBar = nullptr;
    TppInspector* m_inspector = nullptr;
    QTabWidget* m_tabs = nullptr;
    devices::TppPreviewWindow* m_preview = nullptr;
    QWidget* m_dataPage = nullptr;
    QHash<QString, QAction*> m_actions;
    TppDesignerPrompts m_prompts;
};

}  // namespace designer
