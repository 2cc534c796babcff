/*
 * Builds the data module edits that change several objects as undo macros, so that one undo takes
 * back the whole edit. Views enter and leave through TdaViewPresenceCommand, and bindings to their
 * pipelines change through TdaRebindCommand. QUndoStack::push() runs a command at once, so each
 * step here already sees the report as the step before left it, and the order of the pushes
 * matters.
 */
#include "moduleedits.h"

#include "viewcommands.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace dataworkspace {
namespace {

// The context of the data module edits' undo steps.
struct ModuleText {
    Q_DECLARE_TR_FUNCTIONS(ModuleText)
};

QList<TppDataPipeline*> pipelinesOf(const QList<TdaDataView*>& views)
{
    QList<TppDataPipeline*> out;
    for (const TdaDataView* view : views)
        out += view->DataPipelines();
    return out;
}

QString shownName(const TppComponent& c)
{
    return c.UserName().isEmpty() ? c.Name() : c.UserName();
}

bool userNameUsed(const TppReport& report, const QString& name)
{
    if (const TdaDataModule* module = report.DataModule())
        for (const TdaDataView* view : module->DataViews())
            if (view->UserName().compare(name, Qt::CaseInsensitive) == 0)
                return true;
    return false;
}

// A loaded view joining views it may share names with: the view, its
// pipelines and its caption get free ones, and its SQL follows the
// pipeline's new name.
void giveFreeNames(const TppReport& report, TdaDataView& view)
{
    if (!report.IsNameUnique(view.Name()))
        view.setName(report.MakeUniqueName(QStringLiteral("daDataView")));
    auto* query = qobject_cast<TdaQueryDataView*>(&view);
    for (TppDataPipeline* pipeline : view.DataPipelines()) {
        if (report.IsNameUnique(pipeline->Name()))
            continue;
        // Kept because the SQL still refers to the pipeline by its former name and is compared
        // with it after the renaming.
        const QString old = pipeline->Name();
        pipeline->setName(report.MakeUniqueName(old));
        if (query && query->SQL() && query->SQL()->DataPipelineName().compare(old, Qt::CaseInsensitive) == 0)
            query->SQL()->setDataPipelineName(pipeline->Name());
    }
    if (!userNameUsed(report, view.UserName()))
        return;
    // With "Orders" and "Orders (2)" taken, the loop tries n = 2, then settles on "Orders (3)". A
    // view without a caption builds on its component name.
    const QString stem = view.UserName().isEmpty() ? view.Name() : view.UserName();
    for (int n = 2;; ++n)
        if (const QString name = QStringLiteral("%1 (%2)").arg(stem).arg(n); !userNameUsed(report, name)) {
            view.setUserName(name);
            return;
        }
}

// A report without a data pipeline takes the first of `pipelines`.
void adoptPipeline(QUndoStack& stack, TppReport& report, const QList<TppDataPipeline*>& pipelines)
{
    if (report.DataPipeline() || pipelines.isEmpty())
        return;
    stack.push(new TdaRebindCommand({{&report, QByteArrayLiteral("DataPipeline"), nullptr, pipelines.first()}}));
}

}  // namespace

void PushNewView(QUndoStack& stack, TppReport& report, std::unique_ptr<TdaDataView> view)
{
    // Taken before the view is moved into the command, as its pipelines are needed after the push.
    TdaDataView* added = view.get();
    stack.beginMacro(ModuleText::tr("New Data View"));
    stack.push(new TdaViewPresenceCommand(report, std::move(view), ModuleText::tr("New Data View")));
    adoptPipeline(stack, report, added->DataPipelines());
    stack.endMacro();
}

// Uses the same search as PushDeleteView(), so the names are those of the components a deletion
// would unbind.
QStringList BoundToView(TppReport& report, const TdaDataView& view)
{
    QStringList names;
    for (const TdaRebindCommand::Binding& b : BindingsTo(report, view.DataPipelines()))
        if (b.object != &report)
            names.append(shownName(*b.object));
    return names;
}

void PushDeleteView(QUndoStack& stack, TppReport& report, TdaDataView& view)
{
    // Unbinding is pushed before the removal. Undo runs a macro backwards, so the view is back in
    // the report before anything is bound to its pipelines again.
    const QList<TdaRebindCommand::Binding> bindings = BindingsTo(report, view.DataPipelines());
    stack.beginMacro(ModuleText::tr("Delete Data View"));
    if (!bindings.isEmpty())
        stack.push(new TdaRebindCommand(bindings));
    stack.push(new TdaViewPresenceCommand(report, view, ModuleText::tr("Delete Data View")));
    stack.endMacro();
}

TdaLoadOutcome PushLoadModule(QUndoStack& stack, TppReport& report, std::unique_ptr<TdaDataModule> module,
                              TdaLoadMode mode)
{
    TdaLoadOutcome outcome;
    stack.beginMacro(ModuleText::tr("Load Data Module"));
    // Stays empty when the loaded views join the present ones, since no pipeline goes then.
    QList<TppDataPipeline*> gone;
    if (mode == TdaLoadMode::Replace && report.DataModule())
        for (TdaDataView* view : report.DataModule()->DataViews()) {
            gone += view->DataPipelines();
            // The old views leave before the loaded ones are named. Their names are free by then,
            // so a loaded pipeline can keep its name and be matched with the one it replaces.
            stack.push(new TdaViewPresenceCommand(report, *view, ModuleText::tr("Delete Data View")));
        }
    QList<TdaDataView*> added;
    for (TdaDataView* view : module->DataViews()) {
        // Detached first, because the command takes ownership of the view while `module` is
        // destroyed when this function ends.
        module->RemoveChild(view);
        // Each view is in the report before the next is named, so loaded views also get names
        // distinct from one another.
        giveFreeNames(report, *view);
        added.append(view);
        stack.push(
            new TdaViewPresenceCommand(report, std::unique_ptr<TdaDataView>(view), ModuleText::tr("Add Data View")));
    }
    const QList<TppDataPipeline*> brought = pipelinesOf(added);
    // The removed pipelines are still needed here: their names decide which loaded pipeline takes
    // over each binding.
    QList<TdaRebindCommand::Binding> bindings = BindingsTo(report, gone);
    for (TdaRebindCommand::Binding& b : bindings) {
        for (TppDataPipeline* pipeline : brought)
            if (pipeline->Name().compare(b.from->Name(), Qt::CaseInsensitive) == 0)
                b.to = pipeline;
        // The report's own pipeline is the one its detail band runs on: it
        // takes a loaded one rather than none.
        if (!b.to && b.object == &report && !brought.isEmpty())
            b.to = brought.first();
        if (!b.to)
            outcome.unbound.append(shownName(*b.object));
    }
    if (!bindings.isEmpty())
        stack.push(new TdaRebindCommand(bindings));
    // Does something only when the report has no pipeline by now, for example when it had none
    // before the load.
    adoptPipeline(stack, report, brought);
    stack.endMacro();
    for (TdaDataView* view : added)
        try {
            // Opened after the macro is complete: a view that cannot open stays loaded, its
            // message is collected, and the others are still tried.
            view->OpenData();
        } catch (const EReportError& e) {
            outcome.failures.append(e.Message());
        }
    return outcome;
}

}  // namespace dataworkspace
