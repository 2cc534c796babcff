/*
 * Builds the report designer's main window and ties its parts together around one document. The
 * Design tab holds the scene, view and rulers; the Preview tab generates the report's pages
 * whenever it is entered; the Data tab starts as an empty page with a layout. The palette arms the
 * surface tool, which reports back when a component is placed. Undo, selection and modified
 * signals from the document lead to updateActions, which enables the menu actions by name. Closing
 * goes through ConfirmDiscard, which can save first or refuse.
 */
#include "window/designerwindow.h"

#include "core/document.h"
#include "panels/edittoolbar.h"
#include "panels/formattoolbar.h"
#include "panels/propertypanel.h"
#include "panels/palettebar.h"
#include "panels/popuppresenter.h"
#include "surface/scene.h"
#include "surface/tool.h"
#include "surface/view.h"

#include "report/designer/designer.h"
#include "report/draw/errors.h"
#include "report/devices/previewwindow.h"
#include "report/output/print.h"
#include "report/model/band.h"
#include "report/model/report.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>
#include <QUndoStack>
#include <QVBoxLayout>

#include <exception>

namespace designer {

// The order matters: the scene needs the document, the Design tab needs the scene, and the menus
// must exist before the first updateActions at the end.
TppDesignerWindow::TppDesignerWindow(TppDesigner& designer, TppReport& report, QWidget* parent)
    : QMainWindow(parent)
    , m_designer(designer)
    , m_report(report)
    , m_document(std::make_unique<TppDesignDocument>(report))
    , m_prompts(TppDesignerPrompts::Interactive())
{
    setObjectName(QStringLiteral("ReportDesigner"));
    m_scene = new TppDesignScene(*m_document, this);
    m_tabs = new QTabWidget(this);
    m_tabs->setObjectName(QStringLiteral("designerTabs"));
    // A field dragged from the Data tab is carried over the tab bar to the design.
    m_tabs->tabBar()->setChangeCurrentOnDrag(true);
    m_tabs->tabBar()->setAcceptDrops(true);
    setCentralWidget(m_tabs);
    buildDesignTab();
    m_preview = new devices::TppPreviewWindow(m_tabs);
    m_tabs->addTab(m_preview, tr("Preview"));
    // In a tab, the preview's Close goes back to the design.
    for (QToolButton* button : m_preview->findChildren<QToolButton*>())
        if (button->text() == devices::TppPreviewWindow::tr("Close")) {
            button->disconnect(m_preview);
            connect(button, &QToolButton::clicked, this, [this] { m_tabs->setCurrentIndex(0); });
        }
    m_dataPage = new QWidget(m_tabs);
    m_dataPage->setObjectName(QStringLiteral("dataPage"));
    new QVBoxLayout(m_dataPage);
    m_tabs->addTab(m_dataPage, tr("Data"));
    // Connected after the tabs were added, so filling the tab widget does not generate a preview.
    // Each later visit to the Preview tab generates the pages anew, which picks up changes made in
    // the design.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (m_tabs->widget(index) == m_preview)
            ShowPreview();
        else if (index == 0 && m_editBar)
            m_editBar->Reload();  // views made in the Data tab are offered
    });

    m_palettes = new TppPaletteBars(this);
    connect(m_palettes, &TppPaletteBars::Armed, this, [this](const QString& cls) { m_scene->Tool().Arm(cls); });
    // A placement releases the palette, so an armed class is good for one component.
    connect(&m_scene->Tool(), &TppSurfaceTool::Placed, this, [this] { m_palettes->Disarm(); });
    connect(&m_scene->Tool(), &TppSurfaceTool::ContextMenuRequested, this, &TppDesignerWindow::showComponentMenu);
    addToolBarBreak();
    m_editBar = new TppEditToolBar(*m_document, this);
    addToolBar(Qt::TopToolBarArea, m_editBar);
    addToolBarBreak();
    m_formatBar = new TppFormatToolBar(*m_document, this);
    addToolBar(Qt::TopToolBarArea, m_formatBar);
    m_inspector = new TppInspector(*m_document, this);
    auto* dock = new QDockWidget(tr("Object Inspector"), this);
    dock->setObjectName(QStringLiteral("inspectorDock"));
    dock->setWidget(m_inspector);
    addDockWidget(Qt::RightDockWidgetArea, dock);

    buildMenus();
    connect(&m_document->UndoStack(), &QUndoStack::indexChanged, this, &TppDesignerWindow::updateActions);
    connect(m_document.get(), &TppDesignDocument::SelectionChanged, this, &TppDesignerWindow::updateActions);
    connect(m_document.get(), &TppDesignDocument::ModifiedChanged, this, &TppDesignerWindow::updateActions);
    // A replaced layout can bring another name with it, so the title is renewed as well as the
    // actions.
    connect(&m_report, &TppReport::LayoutReplaced, this, [this] {
        UpdateTitle();
        updateActions();
    });
    statusBar();
    UpdateTitle();
    updateActions();
}

// Members are destroyed after this body but before QObject deletes the window's children. The
// scene is such a child and works on the document, so without the explicit delete it would outlive
// it.
TppDesignerWindow::~TppDesignerWindow()
{
    // Nothing here may hear the document's last signals, and the scene's
    // items, the components' design controls, go before it.
    QObject::disconnect(&m_document->UndoStack(), nullptr, nullptr, nullptr);
    QObject::disconnect(m_document.get(), nullptr, nullptr, nullptr);
    delete m_scene;
    m_scene = nullptr;
}

// Must be the first tab added: the preview's Close button, a cancelled preview and the reload of
// the edit toolbar all take the design to be index 0.
void TppDesignerWindow::buildDesignTab()
{
    auto* page = new QWidget(m_tabs);
    page->setObjectName(QStringLiteral("designPage"));
    auto* grid = new QGridLayout(page);
    grid->setContentsMargins(0, 0, 0, 0);
    // With no margins or spacing the rulers lie directly against the view, the horizontal one
    // starting at the view's left edge and the vertical one at its top.
    grid->setSpacing(0);
    m_view = new TppDesignView(m_scene, page);
    auto* top = new TppRuler(Qt::Horizontal, m_view, m_scene, page);
    auto* left = new TppRuler(Qt::Vertical, m_view, m_scene, page);
    top->setObjectName(QStringLiteral("horizontalRuler"));
    left->setObjectName(QStringLiteral("verticalRuler"));
    grid->addWidget(top, 0, 1);
    grid->addWidget(left, 1, 0);
    grid->addWidget(m_view, 1, 1);
    m_tabs->addTab(page, tr("Design"));
}

// A host's name takes precedence over the template. Without a host, a template saved to a database
// goes by the name in its database settings, and any other by its file name.
QString TppDesignerWindow::ReportName() const
{
    if (TppDesignerHost* host = m_designer.Host())
        return host->ReportName();
    const TppTemplate* t = m_report.Template();
    if (t->SaveTo() == model::stDatabase)
        return t->DatabaseSettings()->Name();
    return t->FileName();
}

void TppDesignerWindow::UpdateTitle()
{
    setWindowTitle(m_designer.Caption() + QStringLiteral(": ") + ReportName());
}

// The name serves both as the object name and as the key in m_actions, so it must be unique; a
// second action of the same name would replace the first there. The command is moved into the
// connection and lives as long as that does.
QAction* TppDesignerWindow::addAction(QMenu* menu, const QString& name, const QString& text, const QKeySequence& keys,
                                      std::function<void()> run)
{
    QAction* a = menu->addAction(text);
    a->setObjectName(name);
    if (!keys.isEmpty())
        a->setShortcut(keys);
    connect(a, &QAction::triggered, this, [this, run = std::move(run)] {
        // An exception must not escape into Qt's event loop, so a failing command ends in a
        // message and the window carries on. Only exceptions derived from std::exception are
        // caught.
        try {
            run();
        } catch (const std::exception& e) {
            reportError(QString::fromUtf8(e.what()));
        }
    });
    m_actions.insert(name, a);
    return a;
}

// With no ShowError prompt set, the message is dropped silently.
void TppDesignerWindow::reportError(const QString& message)
{
    if (m_prompts.ShowError)
        m_prompts.ShowError(this, message);
}

void TppDesignerWindow::buildMenus()
{
    buildFileMenu();
    buildEditMenu();
    buildArrangeMenu();
    buildViewMenu();
    buildReportMenu();
}

// Actions are found by name, and a name without an action is skipped. With two components
// selected, aligning and matching sizes are enabled but spacing is not: two components have a
// single gap, so there is nothing to even out until a third is selected.
void TppDesignerWindow::updateActions()
{
    const bool any = !m_document->Selection().isEmpty();
    const int count = int(m_document->Selection().size());
    for (const char* name : {"actionCut", "actionCopy", "actionDelete", "actionBringToFront", "actionSendToBack",
                             "actionCentreAcross", "actionCentreDown"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(any);
    for (const char* name : {"actionAlignLefts", "actionAlignCentres", "actionAlignRights", "actionAlignTops",
                             "actionAlignMiddles", "actionAlignBottoms", "actionSameWidth", "actionSameHeight"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(count >= 2);
    for (const char* name : {"actionSpaceAcross", "actionSpaceDown"})
        if (QAction* a = Action(QString::fromLatin1(name)))
            a->setEnabled(count >= 3);
    if (QAction* a = Action(QStringLiteral("actionSave")))
        a->setEnabled(m_document->Modified());
}

void TppDesignerWindow::showComponentMenu(TppCustomComponent* component, const QPoint& screenPos)
{
    // exec blocks until the menu closes, and the menu is freed when the function returns.
    std::unique_ptr<QMenu> menu = BuildComponentMenu(*m_document, component, this);
    menu->exec(screenPos);
}

void TppDesignerWindow::ShowPreview()
{
    try {
        m_preview->setPages(output::generatePages(m_report));
        output::showClipNotice(*m_preview, m_report);
    } catch (const draw::Cancelled&) {
        // Cancelled at the auto-search question: nothing to preview.
        m_preview->setPages(TppPageList());
        // Leads back into the currentChanged handler, this time for the design tab, so the edit
        // toolbar reloads too.
        m_tabs->setCurrentIndex(0);
    } catch (const std::exception& e) {
        // Pages from an earlier preview are cleared, so they cannot be taken for the current
        // report. Unlike a cancel, an error leaves the user on the Preview tab.
        m_preview->setPages(TppPageList());
        reportError(QString::fromUtf8(e.what()));
    }
}

// True means the caller may go on and drop the document's changes. An unmodified document passes
// without a question, and with no AskSave prompt set the changes are discarded unasked.
bool TppDesignerWindow::ConfirmDiscard()
{
    if (!m_document->Modified())
        return true;
    const TppDesignerPrompts::Answer answer =
        m_prompts.AskSave ? m_prompts.AskSave(this, ReportName()) : TppDesignerPrompts::Discard;
    if (answer == TppDesignerPrompts::Cancel)
        return false;
    if (answer == TppDesignerPrompts::Save)
        return Save();
    return true;
}

void TppDesignerWindow::closeEvent(QCloseEvent* event)
{
    // Ignoring the event is what keeps the window open.
    if (!ConfirmDiscard()) {
        event->ignore();
        return;
    }
    event->accept();
}

}  // namespace designer
