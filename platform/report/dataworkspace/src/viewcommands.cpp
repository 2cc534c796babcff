/*
 * Holds the undo steps that add, remove, rename, move and rebind data views and their pipelines.
 * QUndoStack calls redo() when a step is pushed, so the constructors only record the state before
 * and after and change nothing. Views, components and pipelines are held through QPointer, so a
 * step whose target has been destroyed does nothing. For a view's presence, ownership moves
 * between the command and the data module with each undo and redo.
 */
#include "viewcommands.h"

#include "report/dataworkspace/querybuilder.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QMetaProperty>

#include <functional>

namespace dataworkspace {
namespace {

// The context of the data view commands' undo steps.
struct ViewCommandText {
    Q_DECLARE_TR_FUNCTIONS(ViewCommandText)
};

// A view back in the report reads its rows again; one that cannot says so
// when it is used (preview, the Data tab's own commands).
void openQuietly(TdaDataView& view)
{
    try {
        view.OpenData();
    } catch (const EReportError&) {
    }
}

// A report error while closing must not keep the view from being taken out, so takeOut goes on
// after it.
void closeQuietly(TdaDataView& view)
{
    try {
        view.CloseData();
    } catch (const EReportError&) {
    }
}

// Visits a component before its children. The visitor must not add or remove children, as the walk
// is still going over them.
void forEachComponent(TppComponent& root, const std::function<void(TppComponent&)>& visit)
{
    visit(root);
    for (TppComponent* child : root.Children())
        forEachComponent(*child, visit);
}

}  // namespace

TdaViewPresenceCommand::TdaViewPresenceCommand(TppReport& report, std::unique_ptr<TdaDataView> view,
                                               const QString& label, QUndoCommand* parent)
    : QUndoCommand(label, parent), m_report(&report), m_view(view.get()), m_owned(std::move(view)), m_adds(true)
{
}

TdaViewPresenceCommand::TdaViewPresenceCommand(TppReport& report, TdaDataView& view, const QString& label,
                                               QUndoCommand* parent)
    : QUndoCommand(label, parent), m_report(&report), m_view(&view), m_adds(false)
{
}

TdaViewPresenceCommand::~TdaViewPresenceCommand() = default;

void TdaViewPresenceCommand::redo()
{
    m_adds ? putIn() : takeOut();
}

void TdaViewPresenceCommand::undo()
{
    m_adds ? takeOut() : putIn();
}

// m_owned is set only while the view is outside the module, so a repeated call does nothing. The
// index is -1 for a view that was never taken out, and otherwise the place takeOut noted.
void TdaViewPresenceCommand::putIn()
{
    if (!m_report || !m_owned)
        return;
    TdaDataView* view = m_owned.release();
    if (putDataView(*m_report, *view, m_index))
        m_madeModule = true;
    openQuietly(*view);
}

void TdaViewPresenceCommand::takeOut()
{
    if (!m_report || !m_view || m_owned)
        return;
    TdaDataModule* module = m_report->DataModule();
    if (!module || m_view->ParentComponent() != module)
        return;
    // The index has to be read before the child is removed, so that putIn can restore the order of
    // the views.
    m_index = int(module->Children().indexOf(m_view.data()));
    closeQuietly(*m_view);
    module->RemoveChild(m_view);
    // From here the command owns the view and deletes it if the step is dropped while the view is
    // out.
    m_owned.reset(m_view.data());
    // A module goes only if this step made it and no other view has joined it. Adding the first
    // view, undoing and redoing thus makes the module, deletes it and makes it again, while
    // deleting the last view leaves an empty module in place.
    if (m_madeModule && module->Children().isEmpty()) {
        m_report->RemoveChild(module);
        delete module;
    }
}

// The old caption is read here, so the step must be made before the view is renamed.
TdaRenameViewCommand::TdaRenameViewCommand(TdaDataView& view, const QString& name)
    : QUndoCommand(ViewCommandText::tr("Rename Data View")), m_view(&view), m_from(view.UserName()), m_to(name)
{
}

// The view and the pipelines captioned like it (the wizard names them so)
// take the new caption; the pipelines' names, which references use, stay.
static void caption(TdaDataView* view, const QString& from, const QString& to)
{
    if (!view)
        return;
    for (TppDataPipeline* pipeline : view->DataPipelines())
        if (pipeline->UserName() == from)
            pipeline->setUserName(to);
    view->setUserName(to);
}

void TdaRenameViewCommand::redo()
{
    caption(m_view, m_from, m_to);
}

void TdaRenameViewCommand::undo()
{
    caption(m_view, m_to, m_from);
}

TdaPlaceViewCommand::TdaPlaceViewCommand(TdaDataView& view, const QRect& to, bool startsDrag)
    : QUndoCommand(ViewCommandText::tr("Move Data View")), m_view(&view), m_from(PlaceOf(view)), m_to(to),
      m_startsDrag(startsDrag)
{
}

QRect TdaPlaceViewCommand::PlaceOf(const TdaDataView& view)
{
    return QRect(view.Left(), view.Top(), view.Width(), view.Height());
}

static void place(TdaDataView* view, const QRect& r)
{
    if (!view)
        return;
    view->setLeft(r.left());
    view->setTop(r.top());
    view->setWidth(r.width());
    view->setHeight(r.height());
}

void TdaPlaceViewCommand::redo()
{
    place(m_view, m_to);
}

void TdaPlaceViewCommand::undo()
{
    place(m_view, m_from);
}

// The stack offers only steps with the same id, which is what the cast relies on. The merged step
// keeps its own start and takes the newer end: moves from 0 to 10 and from 10 to 20 become one
// from 0 to 20. If the drag ends where it began, the step is marked obsolete and the stack drops
// it.
bool TdaPlaceViewCommand::mergeWith(const QUndoCommand* other)
{
    const auto* next = static_cast<const TdaPlaceViewCommand*>(other);
    if (next->m_startsDrag || next->m_view != m_view)
        return false;
    m_to = next->m_to;
    if (m_to == m_from)
        setObsolete(true);
    return true;
}

TdaRebindCommand::TdaRebindCommand(QList<Binding> bindings, QUndoCommand* parent)
    : QUndoCommand(ViewCommandText::tr("Bind Data Pipeline"), parent), m_bindings(std::move(bindings))
{
}

static void bind(TppComponent* object, const QByteArray& property, TppDataPipeline* pipeline)
{
    if (object)
        object->setProperty(property.constData(), QVariant::fromValue(pipeline));
}

void TdaRebindCommand::redo()
{
    for (const Binding& b : std::as_const(m_bindings))
        bind(b.object, b.property, b.to);
}

void TdaRebindCommand::undo()
{
    // Undone in reverse, so that if a property is listed twice its earliest value is the one left
    // standing.
    for (auto it = m_bindings.crbegin(); it != m_bindings.crend(); ++it)
        bind(it->object, it->property, it->from);
}

QList<TdaRebindCommand::Binding> BindingsTo(TppReport& report, const QList<TppDataPipeline*>& pipelines)
{
    QList<TdaRebindCommand::Binding> out;
    if (pipelines.isEmpty())
        return out;
    forEachComponent(report, [&](TppComponent& c) {
        const QMetaObject* mo = c.metaObject();
        for (int i = 0; i < mo->propertyCount(); ++i) {
            const QMetaProperty prop = mo->property(i);
            // Properties are found by type, not by name, so a component's pipeline property is
            // covered whatever it is called. Read-only ones are left out because a rebind could
            // not set them.
            if (!(prop.metaType().flags() & QMetaType::PointerToQObject) || !prop.isWritable())
                continue;
            auto* pipeline = qobject_cast<TppDataPipeline*>(prop.read(&c).value<QObject*>());
            if (pipeline && pipelines.contains(pipeline))
                out.append({&c, QByteArray(prop.name()), pipeline, nullptr});
        }
    });
    return out;
}

}  // namespace dataworkspace
