/*
 * Shows the model's editors in the second column of a table and keeps them in step with the
 * document. Reload has the model rebuild its rows, and the model's reset then brings placeEditors
 * to put the new editors in the view. Lesser changes go through scheduleRefresh, which gathers
 * them into one later refresh of the existing rows. Both paths renew the watch on the selection's
 * pipelines when these may have changed.
 */
#include "panels/propertypanel.h"

#include "panels/properties/model.h"
#include "panels/properties/registry.h"

#include "core/document.h"

#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QTableView>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

namespace designer {

TppInspector::TppInspector(TppDesignDocument& document, QWidget* parent)
    : QWidget(parent), m_document(document),
      m_model(new TppInspectorModel(document, TppEditorRegistry::Standard(), this))
{
    setObjectName(QStringLiteral("inspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_view = new QTableView(this);
    m_view->setModel(m_model);
    m_view->horizontalHeader()->setStretchLastSection(true);
    m_view->verticalHeader()->hide();
    // The editors stand in the cells all the time, so the view must not open any of its own.
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_view);
    m_advanced = new QCheckBox(tr("Show advanced properties"), this);
    m_advanced->setObjectName(QStringLiteral("showAdvanced"));
    layout->addWidget(m_advanced);
    connect(m_advanced, &QCheckBox::toggled, this, &TppInspector::Reload);
    // Connected before the first Reload below, so that the first rows get their editors too.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TppInspector::placeEditors);
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppInspector::Reload);
    connect(&document.UndoStack(), &QUndoStack::indexChanged, this, &TppInspector::scheduleRefresh);
    // Reload replaces the rows and the editors they own, so it waits for the event loop: the
    // change may have come from one of those editors, still in the middle of its signal.
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        // The report's unit shows in the geometry rows: build them afresh.
        if (c == &m_document.Report())
            QTimer::singleShot(0, this, &TppInspector::Reload);
        else if (m_model->Objects().contains(c))
            scheduleRefresh();
    });
    Reload();
}

void TppInspector::ShowAdvanced(bool on)
{
    // The box signals only a real change, and that signal runs Reload; setting the state it
    // already has rebuilds nothing.
    m_advanced->setChecked(on);
}

void TppInspector::Reload()
{
    QList<TppComponent*> objects;
    for (TppCustomComponent* c : m_document.Selection())
        objects.append(c);
    m_model->Show(objects, m_advanced->isChecked());
    watchPipelines();
}

void TppInspector::placeEditors()
{
    for (int r = 0; r < m_model->rowCount(); ++r)
        m_view->setIndexWidget(m_model->index(r, 1), m_model->EditorAt(r));
    // Measured after the editors are placed, since the row heights take the editors' size hints
    // into account.
    m_view->resizeColumnToContents(0);
    m_view->resizeRowsToContents();
}

// The field lists follow the pipelines' fields as they change.
void TppInspector::watchPipelines()
{
    // The old connections go first; otherwise pipelines no longer selected would still cause
    // reads, and repeated calls would connect the same pipeline twice.
    for (const QMetaObject::Connection& c : std::as_const(m_fieldsWatch))
        disconnect(c);
    m_fieldsWatch.clear();
    QList<TppDataPipeline*> watched;
    // Each pipeline is connected once, however many components share it: three components on
    // pipelines A, A and B give two connections.
    for (TppCustomComponent* c : m_document.Selection())
        if (TppDataPipeline* p = c->DataPipeline(); p && !watched.contains(p)) {
            watched.append(p);
            m_fieldsWatch.append(connect(p, &TppDataPipeline::FieldsChanged, this, [this] {
                QTimer::singleShot(0, this, [this] { m_model->Reread("DataField"); });
            }));
        }
}

void TppInspector::scheduleRefresh()
{
    // One edit may move the undo index and change several components; the first call queues the
    // refresh and the others return here.
    if (m_pending)
        return;
    m_pending = true;
    // Not while an editor's own signal is being delivered.
    QTimer::singleShot(0, this, [this] {
        // Cleared before the refresh, so a change made while it runs can queue another.
        m_pending = false;
        refresh();
    });
}

void TppInspector::refresh()
{
    m_lastRefreshed = m_model->Refresh();
    // A changed pipeline brings other fields.
    if (m_lastRefreshed.contains(QStringLiteral("DataPipeline"))) {
        // The field's own value may be the same as before, in which case Refresh would have left
        // its editor with the old pipeline's fields.
        m_model->Reread("DataField");
        watchPipelines();
    }
}

int TppInspector::RowOf(const QString& path) const
{
    return m_model->RowOf(path);
}

QWidget* TppInspector::EditorOf(const QString& path) const
{
    return m_model->EditorAt(m_model->RowOf(path));
}

bool TppInspector::Mixed(const QString& path) const
{
    return m_model->Mixed(m_model->RowOf(path));
}

}  // namespace designer
