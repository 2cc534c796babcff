/*
 * Shows and edits one property shared by the selection, or the report's pipeline when nothing is
 * selected. Reload works out the edited components and the kind of editor from the document, then
 * shows and fills the matching boxes; it runs on selection changes, on changes to an edited
 * component and when the layout is replaced. User input reaches the slots, which write through the
 * document. While m_loading is set the slots return at once, so filling a box is not taken for an
 * edit.
 */
#include "panels/edittoolbar.h"

#include "core/datasources.h"
#include "core/document.h"
#include "core/snapshot.h"

#include "report/model/customcomponent.h"
#include "report/model/report.h"
#include "report/model/types.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMetaProperty>
#include <QUndoStack>

namespace designer {

TppEditToolBar::TppEditToolBar(TppDesignDocument& document, QWidget* parent)
    : QToolBar(tr("Edit"), parent), m_document(document)
{
    setObjectName(QStringLiteral("editToolBar"));
    m_text = new QLineEdit(this);
    m_text->setObjectName(QStringLiteral("editText"));
    m_text->setMinimumWidth(200);
    m_pipeline = new QComboBox(this);
    m_pipeline->setObjectName(QStringLiteral("editPipeline"));
    m_pipeline->setMinimumWidth(120);
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("editField"));
    m_field->setMinimumWidth(120);
    m_pick = new QComboBox(this);
    m_pick->setObjectName(QStringLiteral("editPickList"));
    m_pick->setMinimumWidth(140);
    // A data view's name such as "Query_QSLLabels" shows whole: the boxes
    // grow with their longest entry, each time the selection fills them.
    for (QComboBox* box : {m_pipeline, m_field, m_pick})
        box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // A widget placed in a toolbar is shown and hidden through the action addWidget returns, not
    // through the widget itself, so the actions are kept for Reload.
    m_textAction = addWidget(m_text);
    m_pipelineAction = addWidget(m_pipeline);
    m_fieldAction = addWidget(m_field);
    m_pickAction = addWidget(m_pick);
    connect(m_text, &QLineEdit::editingFinished, this, &TppEditToolBar::textEdited);
    // activated is emitted for a user's choice only, not when Reload sets the current index.
    connect(m_pipeline, &QComboBox::activated, this, &TppEditToolBar::pipelineChosen);
    connect(m_field, &QComboBox::activated, this, &TppEditToolBar::fieldChosen);
    connect(m_pick, &QComboBox::activated, this, &TppEditToolBar::pickChosen);
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppEditToolBar::Reload);
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        for (const auto& edited : std::as_const(m_components))
            if (c == edited.data()) {
                // Reload rebuilds m_components, the list being walked here, so the loop must be
                // left straight after it.
                Reload();
                return;
            }
    });
    connect(&document.Report(), &TppReport::LayoutReplaced, this, &TppEditToolBar::Reload);
    // The report's pipeline has no change signal of its own.
    connect(&document.UndoStack(), &QUndoStack::indexChanged, this, [this] {
        if (m_editsReport)
            Reload();
    });
    // As tall with no editor shown as with one, so the design below does not
    // jump each time the selection changes.
    setMinimumHeight(sizeHint().height());
    // Comes after the height is taken, because it hides the editors that don't apply.
    Reload();
}

namespace {

QStringList pickValues(TppCustomComponent* c)
{
    QStringList values;
    c->ListDefaultPropValues(values);
    return values;
}

// The selection edits one property in one way: same name, kind and type,
// and for a pick list the same entries.
bool editedAlike(const QList<TppCustomComponent*>& selection)
{
    // The selection must not be empty: the first component is the standard the others are compared
    // with.
    const TppCustomComponent* first = selection.first();
    const QByteArray name = first->DefaultPropName().toLatin1();
    const int at = first->metaObject()->indexOfProperty(name.constData());
    for (TppCustomComponent* c : selection) {
        // The index is looked up for each component, as classes can hold the same property at
        // different places. A property missing from all of them counts as alike, one missing from
        // some does not.
        const int index = c->metaObject()->indexOfProperty(name.constData());
        if (c->DefaultPropName() != first->DefaultPropName() || c->DefaultPropEditType() != first->DefaultPropEditType()
            || (index < 0) != (at < 0)
            || (index >= 0 && c->metaObject()->property(index).metaType() != first->metaObject()->property(at).metaType()))
            return false;
        // The order of the entries counts as well, since a choice is written as its index: with
        // "A, B" against "B, A", index 0 would mean two different things.
        if (first->DefaultPropEditType() == model::EditType::PickList
            && pickValues(c) != pickValues(selection.first()))
            return false;
    }
    return true;
}

}  // namespace

// Components deleted since the last Reload have turned null in the list and are left out.
QList<TppComponent*> TppEditToolBar::targets() const
{
    QList<TppComponent*> out;
    for (const auto& c : m_components)
        if (c)
            out.append(c);
    return out;
}

// Compares each component with the first, so a single component, or none, is never mixed.
bool TppEditToolBar::mixed(const char* name) const
{
    for (const auto& c : m_components)
        if (c && m_component && c->property(name) != m_component->property(name))
            return true;
    return false;
}

void TppEditToolBar::Reload()
{
    const QList<TppCustomComponent*> selection = m_document.Selection();
    m_components.clear();
    if (!selection.isEmpty() && editedAlike(selection))
        for (TppCustomComponent* c : selection)
            m_components.append(c);
    m_component = m_components.isEmpty() ? nullptr : m_components.first();
    // -1 hides every editor: the selection has nothing to edit in common, or its default property
    // has no name. An empty selection is then switched to the report's pipeline.
    m_kind = m_component && !m_component->DefaultPropName().isEmpty() ? m_component->DefaultPropEditType() : -1;
    m_editsReport = selection.isEmpty();
    if (m_editsReport)
        m_kind = model::EditType::DataPipeline;
    const QByteArray name = m_component ? m_component->DefaultPropName().toLatin1() : QByteArray();
    // The field list follows the pipeline's fields as they change.
    disconnect(m_fieldsWatch);
    // The watch on the pipeline shown before has just been dropped, so only the current one can
    // refill the list.
    if (m_kind == model::EditType::DataField && m_component->DataPipeline())
        m_fieldsWatch = connect(m_component->DataPipeline(), &TppDataPipeline::FieldsChanged, this, [this] {
            m_loading = true;
            fillFields();
            m_loading = false;
        });
    m_loading = true;
    const bool text = m_kind == model::EditType::Text || m_kind == model::EditType::Memo;
    const bool pipeline = m_kind == model::EditType::DataField || m_kind == model::EditType::DataPipeline;
    m_textAction->setVisible(text);
    m_pipelineAction->setVisible(pipeline);
    m_fieldAction->setVisible(m_kind == model::EditType::DataField);
    m_pickAction->setVisible(m_kind == model::EditType::PickList);
    if (text) {
        const QString value = mixed(name.constData()) ? QString() : m_component->property(name.constData()).toString();
        // Text that already matches is left alone while the user is in the box, which keeps the
        // cursor in place. Setting it also clears the modified flag that textEdited relies on.
        if (!m_text->hasFocus() || m_text->text() != value)
            m_text->setText(value);
    }
    if (pipeline) {
        m_pipeline->clear();
        // The blank entry at index 0 carries a null pointer and stands for no pipeline. Data is
        // stored as QObject* throughout, so findData compares like with like.
        m_pipeline->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
        const TppReport& report = m_document.Report();
        for (TppDataPipeline* p : m_editsReport ? ReportPipelines(report) : AvailablePipelines(report))
            m_pipeline->addItem(PipelineCaption(p), QVariant::fromValue<QObject*>(p));
        // findData gives -1 for a pipeline that is not listed, and max turns that into the blank
        // entry 0. A selection with differing pipelines gets -1 itself, which leaves no entry
        // current.
        if (m_editsReport)
            m_pipeline->setCurrentIndex(
                std::max(0, m_pipeline->findData(QVariant::fromValue<QObject*>(report.DataPipeline()))));
        else
            m_pipeline->setCurrentIndex(
                mixed("DataPipeline")
                    ? -1
                    : std::max(0, m_pipeline->findData(QVariant::fromValue<QObject*>(m_component->DataPipeline()))));
        m_pipeline->setToolTip(m_editsReport ? tr("The report's data pipeline") : QString());
        fillFields();
    }
    if (m_kind == model::EditType::PickList) {
        m_pick->clear();
        m_pick->addItems(pickValues(m_component));
        const QVariant current = m_component->property(name.constData());
        // The property's ordinal serves directly as the index, so the entries have to come in
        // ordinal order: ordinal 2 selects the third. No entry is selected where the components
        // differ.
        m_pick->setCurrentIndex(current.isValid() && !mixed(name.constData()) ? ReadOrdinal(current) : -1);
        m_pick->setToolTip(m_component->DefaultPropHint());
    }
    m_loading = false;
}

// Callers set m_loading around this. The box ends up empty and disabled while the report is edited
// or the pipelines differ.
void TppEditToolBar::fillFields()
{
    m_field->clear();
    // Fields are offered for one pipeline only.
    m_field->setEnabled(m_component && !mixed("DataPipeline"));
    if (!m_field->isEnabled())
        return;
    m_field->addItems(PipelineFieldNames(m_component->DataPipeline()));
    if (mixed("DataField")) {
        m_field->setCurrentIndex(-1);
        return;
    }
    // The match ignores case, so "custno" finds "CustNo". A name the pipeline doesn't list is
    // added below, so that the component's present value still shows.
    const int at = m_field->findText(m_component->DataField(), Qt::MatchFixedString);
    if (at < 0 && !m_component->DataField().isEmpty())
        m_field->addItem(m_component->DataField());
    m_field->setCurrentIndex(m_field->findText(m_component->DataField(), Qt::MatchFixedString));
}

// One differing component is enough to write to all of them in a single call. If all have the
// value already, nothing is written and no undo step appears.
void TppEditToolBar::write(const QByteArray& name, const QVariant& value)
{
    for (TppComponent* c : targets())
        if (c->property(name.constData()) != value) {
            m_document.SetProperty(targets(), name, value);
            return;
        }
}

// editingFinished also comes when the box merely loses focus, so it does not prove that anything
// was typed.
void TppEditToolBar::textEdited()
{
    if (m_loading || !m_component)
        return;
    const QByteArray name = m_component->DefaultPropName().toLatin1();
    // A blank over differing texts that was not typed in writes nothing.
    if (mixed(name.constData()) && !m_text->isModified())
        return;
    write(name, m_text->text());
}

void TppEditToolBar::pipelineChosen(int index)
{
    if (m_loading || index < 0)
        return;
    auto* pipeline = qobject_cast<TppDataPipeline*>(m_pipeline->itemData(index).value<QObject*>());
    // No component is being edited in this case, so the choice goes to the report rather than
    // through write.
    if (m_editsReport) {
        ChooseReportPipeline(m_document, pipeline);
        return;
    }
    if (m_component)
        write("DataPipeline", QVariant::fromValue(pipeline));
}

void TppEditToolBar::fieldChosen(int index)
{
    if (m_loading || !m_component || index < 0)
        return;
    write(m_component->DefaultPropName().toLatin1(), m_field->itemText(index));
}

void TppEditToolBar::pickChosen(int index)
{
    if (m_loading || !m_component || index < 0)
        return;
    const QByteArray name = m_component->DefaultPropName().toLatin1();
    const int at = m_component->metaObject()->indexOfProperty(name.constData());
    if (at < 0)
        return;
    // Turns the index into a value of the property's own type. The first component's property
    // serves for all, because editedAlike has made sure the types agree.
    write(name, OrdinalVariant(m_component->metaObject()->property(at), index));
}

}  // namespace designer
