/*
 * Lets the user choose a break field, its pipeline and the paging options, then either builds a
 * new group from them or writes them into an existing one. Choosing a pipeline refills the field
 * list, so the pipeline has to be set before the field. The report is just read to fill the
 * choices; adding a new group to it is left to the caller.
 */
#include "window/groupdialog.h"

#include "core/datasources.h"

#include "report/model/group.h"
#include "report/model/report.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>

namespace designer {

TppGroupDialog::TppGroupDialog(const TppReport& report, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(tr("Add Group"));
    auto* form = new QFormLayout(this);
    m_pipeline = new QComboBox(this);
    m_pipeline->setObjectName(QStringLiteral("groupPipeline"));
    // Pipelines are stored as QObject pointers, so findData must be given the same type and
    // readers cast back with qobject_cast.
    for (TppDataPipeline* p : AvailablePipelines(report))
        m_pipeline->addItem(PipelineCaption(p), QVariant::fromValue<QObject*>(p));
    // findData gives -1 for a pipeline that is not listed; the first entry is then shown.
    m_pipeline->setCurrentIndex(
        std::max(0, m_pipeline->findData(QVariant::fromValue<QObject*>(report.DataPipeline()))));
    m_field = new QComboBox(this);
    m_field->setObjectName(QStringLiteral("groupField"));
    m_field->setEditable(true);
    m_newPage = new QCheckBox(tr("Start a new page"), this);
    m_newPage->setObjectName(QStringLiteral("groupNewPage"));
    m_newColumn = new QCheckBox(tr("Start a new column"), this);
    m_newColumn->setObjectName(QStringLiteral("groupNewColumn"));
    m_keepTogether = new QCheckBox(tr("Keep together"), this);
    m_keepTogether->setObjectName(QStringLiteral("groupKeepTogether"));
    form->addRow(tr("Data pipeline"), m_pipeline);
    form->addRow(tr("Break on field"), m_field);
    form->addRow(m_newPage);
    form->addRow(m_newColumn);
    form->addRow(m_keepTogether);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_pipeline, &QComboBox::currentIndexChanged, this, &TppGroupDialog::fillFields);
    // The signal was connected after the pipeline was preselected, so the first fill has to be
    // called by hand.
    fillFields();
}

TppGroupDialog::TppGroupDialog(const TppReport& report, const TppGroup& group, QWidget* parent)
    : TppGroupDialog(report, parent)
{
    setWindowTitle(tr("Group Settings"));
    if (group.DataPipeline())
        m_pipeline->setCurrentIndex(std::max(0, m_pipeline->findData(QVariant::fromValue<QObject*>(group.DataPipeline()))));
    // Must follow the pipeline change, whose signal refills the list and would overwrite this
    // text. The box is editable, so a name missing from the list still shows.
    m_field->setCurrentText(group.BreakName());
    m_newPage->setChecked(group.NewPage());
    m_newColumn->setChecked(group.NewColumn());
    m_keepTogether->setChecked(group.KeepTogether());
}

// A blank field keeps the group's old break name, while the other settings are still written.
void TppGroupDialog::ApplyTo(TppGroup& group) const
{
    if (!m_field->currentText().trimmed().isEmpty())
        group.setBreakName(m_field->currentText().trimmed());
    group.setDataPipeline(qobject_cast<TppDataPipeline*>(m_pipeline->currentData().value<QObject*>()));
    group.setNewPage(m_newPage->isChecked());
    group.setNewColumn(m_newColumn->isChecked());
    group.setKeepTogether(m_keepTogether->isChecked());
}

void TppGroupDialog::fillFields()
{
    // Drops typed text too; the first of the new names then becomes current.
    m_field->clear();
    m_field->addItems(PipelineFieldNames(qobject_cast<TppDataPipeline*>(m_pipeline->currentData().value<QObject*>())));
}

std::unique_ptr<TppGroup> TppGroupDialog::MakeGroup() const
{
    // Trimmed before the test, so a field of blanks counts as none.
    const QString field = m_field->currentText().trimmed();
    if (field.isEmpty())
        return nullptr;
    auto group = std::make_unique<TppGroup>();
    group->setBreakName(field);
    group->setDataPipeline(qobject_cast<TppDataPipeline*>(m_pipeline->currentData().value<QObject*>()));
    group->setNewPage(m_newPage->isChecked());
    group->setNewColumn(m_newColumn->isChecked());
    group->setKeepTogether(m_keepTogether->isChecked());
    group->EnsureHeaderBand()->setmmHeight(6350);
    group->EnsureFooterBand()->setmmHeight(6350);
    return group;
}

}  // namespace designer
