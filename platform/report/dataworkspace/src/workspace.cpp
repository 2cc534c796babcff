#include "report/dataworkspace/workspace.h"

#include "fieldlist.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/errors.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace dw {
namespace {

const char* const kViewProperty = "dataView";

QString titleOf(const TdaDataView& view)
{
    return view.UserName().isEmpty() ? view.Name() : view.UserName();
}

}  // namespace

TdaDataWorkspace::TdaDataWorkspace(TppReport* report, std::function<QString()> databaseName, QWidget* parent)
    : QWidget(parent), m_report(report), m_databaseName(std::move(databaseName)), m_area(new QMdiArea)
{
    auto* newButton = new QPushButton(QStringLiteral("New..."));
    newButton->setObjectName(QStringLiteral("newDataView"));
    auto* renameButton = new QPushButton(QStringLiteral("Rename..."));
    renameButton->setObjectName(QStringLiteral("renameDataView"));
    auto* deleteButton = new QPushButton(QStringLiteral("Delete"));
    deleteButton->setObjectName(QStringLiteral("deleteDataView"));
    connect(newButton, &QPushButton::clicked, this, &TdaDataWorkspace::NewDataView);
    connect(renameButton, &QPushButton::clicked, this, &TdaDataWorkspace::AskRename);
    connect(deleteButton, &QPushButton::clicked, this, [this] {
        if (TdaDataView* view = CurrentView())
            DeleteDataView(view);
    });
    auto* bar = new QHBoxLayout;
    bar->addWidget(newButton);
    bar->addWidget(renameButton);
    bar->addWidget(deleteButton);
    bar->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_area, 1);
    Refresh();
}

QMdiSubWindow* TdaDataWorkspace::WindowOf(const TdaDataView* view) const
{
    for (QMdiSubWindow* window : m_area->subWindowList())
        if (window->property(kViewProperty).value<QObject*>() == view)
            return window;
    return nullptr;
}

void TdaDataWorkspace::Refresh()
{
    for (QMdiSubWindow* window : m_area->subWindowList()) {
        window->removeEventFilter(this);
        m_area->removeSubWindow(window);
        delete window;
    }
    const TdaDataModule* module = m_report ? m_report->DataModule() : nullptr;
    if (!module)
        return;
    for (TdaDataView* view : module->DataViews()) {
        auto* window = m_area->addSubWindow(new TdaFieldList(*view));
        window->setWindowTitle(titleOf(*view));
        window->setProperty(kViewProperty, QVariant::fromValue<QObject*>(view));
        if (view->Width() > 0 && view->Height() > 0)
            window->setGeometry(view->Left(), view->Top(), view->Width(), view->Height());
        window->installEventFilter(this);
        window->show();
    }
}

bool TdaDataWorkspace::eventFilter(QObject* watched, QEvent* event)
{
    auto* window = qobject_cast<QMdiSubWindow*>(watched);
    if (window && (event->type() == QEvent::Move || event->type() == QEvent::Resize)) {
        // The view keeps the window's place and size, as stored with the report.
        if (auto* view = qobject_cast<TdaDataView*>(window->property(kViewProperty).value<QObject*>())) {
            const QRect g = window->geometry();
            view->setLeft(g.left());
            view->setTop(g.top());
            view->setWidth(g.width());
            view->setHeight(g.height());
        }
    }
    return QWidget::eventFilter(watched, event);
}

TdaDataView* TdaDataWorkspace::CurrentView() const
{
    QMdiSubWindow* window = m_area->activeSubWindow();
    if (!window && !m_area->subWindowList().isEmpty())
        window = m_area->subWindowList().first();
    return window ? qobject_cast<TdaDataView*>(window->property(kViewProperty).value<QObject*>()) : nullptr;
}

void TdaDataWorkspace::ShowError(const QString& text)
{
    QMessageBox::warning(this, QStringLiteral("Data"), text);
}

SchemaSource TdaDataWorkspace::Source() const
{
    return {m_databaseName ? m_databaseName() : QString(), m_dictionary ? m_dictionary() : nullptr};
}

void TdaDataWorkspace::NewDataView()
{
    if (!m_report)
        return;
    try {
        TdaQueryWizard wizard(Source(), this);
        if (wizard.exec() != QDialog::Accepted)
            return;
        createQueryDataView(*m_report, wizard.ViewName(), wizard.Choices());
    } catch (const QueryChoiceError& e) {
        ShowError(e.why());
        return;
    } catch (const EDatabaseError& e) {
        ShowError(e.Message());
        return;
    } catch (const EReportError& e) {
        ShowError(e.Message());
        return;
    }
    Refresh();
}

void TdaDataWorkspace::AskRename()
{
    TdaDataView* view = CurrentView();
    if (!view)
        return;
    bool ok = false;
    const QString name = QInputDialog::getText(this, QStringLiteral("Rename Data View"), QStringLiteral("Name:"),
                                               QLineEdit::Normal, titleOf(*view), &ok);
    if (ok)
        RenameDataView(view, name);
}

void TdaDataWorkspace::RenameDataView(TdaDataView* view, const QString& name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        ShowError(QStringLiteral("The data view needs a name"));
        return;
    }
    for (const TdaDataView* other : m_report->DataModule()->DataViews())
        if (other != view && other->UserName().compare(trimmed, Qt::CaseInsensitive) == 0) {
            ShowError(QStringLiteral("A data view named '%1' exists already").arg(trimmed));
            return;
        }
    view->setUserName(trimmed);
    if (QMdiSubWindow* window = WindowOf(view))
        window->setWindowTitle(trimmed);
}

void TdaDataWorkspace::DeleteDataView(TdaDataView* view)
{
    TdaDataModule* module = m_report ? m_report->DataModule() : nullptr;
    if (!module || !module->DataViews().contains(view))
        return;
    if (QMdiSubWindow* window = WindowOf(view)) {
        window->removeEventFilter(this);
        m_area->removeSubWindow(window);
        delete window;
    }
    view->CloseData();
    module->RemoveChild(view);
    delete view;
}

}  // namespace dw
