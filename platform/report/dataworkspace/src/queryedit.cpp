/*
 * Turns an edited query into one undoable change of a data view. The edit is built into a spare
 * SQL object and run once outside the view; the result, together with the pipeline fields, is kept
 * as a TdaViewState of component trees. A second state records the view as it stands, and the undo
 * command swaps either one in by closing the view, replacing its children and reopening it. The
 * trial run comes before the command exists, so a query that fails there leaves both view and undo
 * stack untouched.
 */
#include "report/dataworkspace/queryedit.h"

#include "report/dataworkspace/querybuilder.h"

#include "pipelinefields.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/pipeline.h"
#include "report/model/streaming.h"
#include "report/model/templatetree.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/query.h"

#include <QCoreApplication>
#include <QUndoStack>

namespace dataworkspace {
namespace {

// Pipeline fields from the columns the query really returns, for SQL whose
// columns only the engine knows.
void addQueryFields(TppDataPipeline& pipeline, const engine::TQuery& query)
{
    int position = 0;
    for (const engine::TField* column : query.Fields()) {
        auto* field = new TppField;
        field->setFieldName(column->FieldName());
        field->setFieldAlias(column->FieldName());
        field->setFieldLength(column->Size());
        field->setDisplayWidth(column->Size());
        field->setDataType(ppDataTypeOf(int(column->DataType())));
        field->setPosition(position++);
        pipeline.AddChild(field);
    }
}

QString labelOf(const TdaBDEQueryDataView& view)
{
    return view.UserName().isEmpty() ? view.Name() : view.UserName();
}

}  // namespace

QueryEdit queryEditOf(const TdaBDEQueryDataView& view)
{
    QueryEdit edit;
    if (const TdaSQL* sql = view.SQL()) {
        edit.choices = choicesOf(*sql);
        edit.editedSQL = sql->EditSQLAsText();
        edit.sqlText = sql->SQLText();
    }
    return edit;
}

TdaViewState::TdaViewState(TdaViewState&&) noexcept = default;
TdaViewState& TdaViewState::operator=(TdaViewState&&) noexcept = default;
TdaViewState::~TdaViewState() = default;

TdaViewState TdaViewState::of(const TdaBDEQueryDataView& view)
{
    // A state holds trees and no pointers into the view, because restoreTo deletes the very
    // objects the state was taken from. A view without an SQL object or pipeline leaves that part
    // empty.
    TdaViewState state;
    if (const TdaSQL* sql = view.SQL())
        state.m_sql = ComponentToTree(*sql);
    if (const TppChildBDEPipeline* pipeline = view.Pipeline())
        for (const TppField* field : pipeline->ChildrenOfType<TppField>())
            state.m_fields.push_back(ComponentToTree(*field));
    return state;
}

void TdaViewState::restoreTo(TdaBDEQueryDataView& view) const
{
    try {
        view.CloseData();
    } catch (const EDataError&) {
        // A query that cannot close is dropped with its SQL object below.
    }
    // The new SQL object takes the old one's place among the children: removed from index 2, it
    // goes back in at 2. With no old object the index stays at the child count, which appends.
    int index = int(view.Children().size());
    if (TdaSQL* old = view.SQL()) {
        index = int(view.Children().indexOf(old));
        view.RemoveChild(old);
        delete old;
    }
    // No tree means the view had no SQL object when the state was taken, so the old one is removed
    // and nothing replaces it.
    if (m_sql) {
        std::unique_ptr<TppComponent> sql = TreeToComponent(*m_sql);
        view.InsertChild(index, sql.release());
    }
    if (TppChildBDEPipeline* pipeline = view.Pipeline()) {
        for (TppField* field : pipeline->ChildrenOfType<TppField>()) {
            pipeline->RemoveChild(field);
            delete field;
        }
        for (const auto& node : m_fields)
            pipeline->AddChild(TreeToComponent(*node).release());
    }
    try {
        view.OpenData();
    } catch (const EDataError&) {
        // The layout never goes because of a data error; preview shows it.
    }
}

TdaViewState stateFor(const TdaBDEQueryDataView& view, const QueryEdit& edit)
{
    // Work goes on in a copy made through a tree, so the view keeps its own SQL object whatever
    // throws below. A view without one starts from a blank TdaSQL.
    std::unique_ptr<TdaSQL> sql;
    if (const TdaSQL* current = view.SQL())
        sql.reset(qobject_cast<TdaSQL*>(TreeToComponent(*ComponentToTree(*current)).release()));
    if (!sql)
        sql = std::make_unique<TdaSQL>();
    if (!edit.editedSQL) {
        buildSQL(*sql, edit.choices);
    } else {
        // Entries that no longer build (a view stored with hand-edited SQL
        // only) stay as they are; the text is what runs.
        try {
            buildSQL(*sql, edit.choices);
        } catch (const QueryChoiceError&) {
        } catch (const engine::EDatabaseError&) {
        }
        // Set after the build so that the user's text has the last word over anything built from
        // the choices.
        sql->setEditSQLAsText(true);
        sql->setSQLText(edit.sqlText);
    }

    // The query runs once on its own first: a bad text, a missing table or
    // a locked file stops here with the engine's message.
    engine::TQuery query;
    query.setObjectName(labelOf(view));
    QVariantList params;
    try {
        // A parameter that gives no value is reported as a fault in the choices, while engine
        // errors from Open pass through unchanged.
        params = sql->ParamValues();
    } catch (const EDataError& e) {
        throw QueryChoiceError(e.Message());
    }
    query.SetDatabaseName(sql->DatabaseName());
    query.SetSQL(sql->RunSQLText());
    query.SetParams(params);
    query.Open();

    TdaViewState state;
    state.m_sql = ComponentToTree(*sql);
    TppChildBDEPipeline fields;
    // Hand-edited text may return columns the choices do not describe, so its fields are read from
    // the running query and must be collected before Close.
    if (edit.editedSQL)
        addQueryFields(fields, query);
    else
        addPipelineFields(fields, *sql);
    query.Close();
    for (const TppField* field : fields.ChildrenOfType<TppField>())
        state.m_fields.push_back(ComponentToTree(*field));
    return state;
}

TdaQueryEditCommand::TdaQueryEditCommand(TdaBDEQueryDataView& view, TdaViewState before, TdaViewState after,
                                         std::function<void()> changed)
    : QUndoCommand(QCoreApplication::translate("TdaQueryEditCommand", "Query Designer")), m_view(&view), m_before(std::move(before)), m_after(std::move(after)),
      m_changed(std::move(changed))
{
}

void TdaQueryEditCommand::redo()
{
    if (!m_view)
        return;
    m_after.restoreTo(*m_view);
    if (m_changed)
        m_changed();
}

void TdaQueryEditCommand::undo()
{
    if (!m_view)
        return;
    m_before.restoreTo(*m_view);
    if (m_changed)
        m_changed();
}

void applyQueryEdit(TdaBDEQueryDataView& view, const QueryEdit& edit, QUndoStack* stack, std::function<void()> changed)
{
    TdaViewState after = stateFor(view, edit);
    // The before state is read here, while the view is still unchanged.
    auto command = std::make_unique<TdaQueryEditCommand>(view, TdaViewState::of(view), std::move(after), std::move(changed));
    if (stack) {
        // Pushing hands the command to the stack and runs redo at once, so redo must not be called
        // here as well. Without a stack the edit is applied just the same, but the command dies
        // with this function and there is no undo.
        stack->push(command.release());
    } else {
        command->redo();
    }
}

}  // namespace dataworkspace
