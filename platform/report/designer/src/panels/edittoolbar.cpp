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

TppEditToolBar::TppEditToolBar(TppDesignDocument& document, QWidget* parent)
    : QToolBar(QStringLiteral("Edit"), parent), m_document(document)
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
    m_textAction = addWidget(m_text);
    m_pipelineAction = addWidget(m_pipeline);
    m_fieldAction = addWidget(m_field);
    m_pickAction = addWidget(m_pick);
    connect(m_text, &QLineEdit::editingFinished, this, &TppEditToolBar::textEdited);
    connect(m_pipeline, &QComboBox::activated, this, &TppEditToolBar::pipelineChosen);
    connect(m_field, &QComboBox::activated, this, &TppEditToolBar::fieldChosen);
    connect(m_pick, &QComboBox::activated, this, &TppEditToolBar::pickChosen);
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppEditToolBar::Reload);
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        if (c == m_component.data())
            Reload();
    });
    connect(&document.Report(), &TppReport::LayoutReplaced, this, &TppEditToolBar::Reload);
    // The report's pipeline has no change signal of its own.
    connect(&document.UndoStack(), &QUndoStack::indexChanged, this, [this] {
        if (m_editsReport)
            Reload();
    });
    Reload();
}

void TppEditToolBar::Reload()
{
    const QList<TppCustomComponent*> selection = m_document.Selection();
    m_component = selection.size() == 1 ? selection.first() : nullptr;
    m_kind = m_component && !m_component->DefaultPropName().isEmpty() ? m_component->DefaultPropEditType() : -1;
    m_editsReport = selection.isEmpty();
    if (m_editsReport)
        m_kind = ppEditType::DataPipeline;
    m_loading = true;
    const bool text = m_kind == ppEditType::Text || m_kind == ppEditType::Memo;
    const bool pipeline = m_kind == ppEditType::DataField || m_kind == ppEditType::DataPipeline;
    m_textAction->setVisible(text);
    m_pipelineAction->setVisible(pipeline);
    m_fieldAction->setVisible(m_kind == ppEditType::DataField);
    m_pickAction->setVisible(m_kind == ppEditType::PickList);
    if (text) {
        const QString value = m_component->property(m_component->DefaultPropName().toLatin1().constData()).toString();
        if (!m_text->hasFocus() || m_text->text() != value)
            m_text->setText(value);
    }
    if (pipeline) {
        m_pipeline->clear();
        m_pipeline->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
        const TppReport& report = m_document.Report();
        for (TppDataPipeline* p : m_editsReport ? ReportPipelines(report) : AvailablePipelines(report))
            m_pipeline->addItem(PipelineCaption(p), QVariant::fromValue<QObject*>(p));
        TppDataPipeline* current = m_editsReport ? report.DataPipeline() : m_component->DataPipeline();
        m_pipeline->setCurrentIndex(std::max(0, m_pipeline->findData(QVariant::fromValue<QObject*>(current))));
        m_pipeline->setToolTip(m_editsReport ? QStringLiteral("The report's data pipeline") : QString());
        fillFields();
    }
    if (m_kind == ppEditType::PickList) {
        QStringList values;
        m_component->ListDefaultPropValues(values);
        m_pick->clear();
        m_pick->addItems(values);
        const QVariant current = m_component->property(m_component->DefaultPropName().toLatin1().constData());
        m_pick->setCurrentIndex(current.isValid() ? ReadOrdinal(current) : -1);
        m_pick->setToolTip(m_component->DefaultPropHint());
    }
    m_loading = false;
}

void TppEditToolBar::fillFields()
{
    m_field->clear();
    if (!m_component)
        return;
    m_field->addItems(PipelineFieldNames(m_component->DataPipeline()));
    const int at = m_field->findText(m_component->DataField(), Qt::MatchFixedString);
    if (at < 0 && !m_component->DataField().isEmpty())
        m_field->addItem(m_component->DataField());
    m_field->setCurrentIndex(m_field->findText(m_component->DataField(), Qt::MatchFixedString));
}

void TppEditToolBar::textEdited()
{
    if (m_loading || !m_component)
        return;
    const QByteArray name = m_component->DefaultPropName().toLatin1();
    if (m_component->property(name.constData()).toString() != m_text->text())
        m_document.SetProperty({m_component.data()}, name, m_text->text());
}

void TppEditToolBar::pipelineChosen(int index)
{
    if (m_loading)
        return;
    auto* pipeline = qobject_cast<TppDataPipeline*>(m_pipeline->itemData(index).value<QObject*>());
    if (m_editsReport) {
        ChooseReportPipeline(m_document, pipeline);
        return;
    }
    if (!m_component)
        return;
    if (pipeline != m_component->DataPipeline())
        m_document.SetProperty({m_component.data()}, "DataPipeline", QVariant::fromValue(pipeline));
}

void TppEditToolBar::fieldChosen(int index)
{
    if (m_loading || !m_component || index < 0)
        return;
    const QString field = m_field->itemText(index);
    if (field != m_component->DataField())
        m_document.SetProperty({m_component.data()}, m_component->DefaultPropName().toLatin1(), field);
}

void TppEditToolBar::pickChosen(int index)
{
    if (m_loading || !m_component || index < 0)
        return;
    const QByteArray name = m_component->DefaultPropName().toLatin1();
    const int at = m_component->metaObject()->indexOfProperty(name.constData());
    if (at < 0)
        return;
    const QVariant value = OrdinalVariant(m_component->metaObject()->property(at), index);
    if (m_component->property(name.constData()) != value)
        m_document.SetProperty({m_component.data()}, name, value);
}
