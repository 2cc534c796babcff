#include "report/dataworkspace/querywizard.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include "engine/errors.h"

namespace dw {
namespace {

enum Column { FieldColumn, OperatorColumn, ValueColumn, JoinColumn };
constexpr int kFieldRole = Qt::UserRole;
constexpr int kAscendingRole = Qt::UserRole + 1;

void showDirection(QListWidgetItem* item, bool ascending)
{
    const QString field = item->data(kFieldRole).toString();
    item->setData(kAscendingRole, ascending);
    item->setText(ascending ? field : field + QStringLiteral(" (descending)"));
}

QComboBox* comboOf(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QComboBox*>(table->cellWidget(row, column));
}

}  // namespace

QStringList operatorTexts()
{
    return {QStringLiteral("="),       QStringLiteral("<>"),      QStringLiteral("<"),
            QStringLiteral("<="),      QStringLiteral(">"),       QStringLiteral(">="),
            QStringLiteral("like"),    QStringLiteral("between"), QStringLiteral("in list"),
            QStringLiteral("blank"),   QStringLiteral("not blank")};
}

QStringList typedValues(ppm::TdaCriteriaOperator op, const QString& typed)
{
    if (op == ppm::dacoBetween || op == ppm::dacoInList)
        return typed.split(u';');
    if (op == ppm::dacoBlank || op == ppm::dacoNotBlank)
        return {};
    return {typed};
}

TdaQueryWizard::TdaQueryWizard(const QString& databaseName, QWidget* parent)
    : QDialog(parent), m_database(databaseName), m_table(new QComboBox), m_fields(new QListWidget),
      m_conditions(new QTableWidget(0, 4)), m_sort(new QListWidget), m_name(new QLineEdit)
{
    setWindowTitle(QStringLiteral("Query Wizard"));
    const QStringList tables = tableNames(databaseName);
    if (tables.isEmpty())
        throw EDatabaseError(QStringLiteral("The database '%1' holds no tables").arg(databaseName));
    m_table->addItems(tables);
    m_conditions->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Operator"), QStringLiteral("Value"),
                                             QStringLiteral("And/Or")});
    m_conditions->horizontalHeader()->setStretchLastSection(true);

    auto* addCondition = new QPushButton(QStringLiteral("Add condition"));
    auto* removeCondition = new QPushButton(QStringLiteral("Remove condition"));
    connect(addCondition, &QPushButton::clicked, this, [this] {
        if (!m_info.fields.isEmpty())
            AddCondition(m_info.fields.first().name, ppm::dacoEqual, QString());
    });
    connect(removeCondition, &QPushButton::clicked, this, [this] {
        if (m_conditions->currentRow() >= 0)
            m_conditions->removeRow(m_conditions->currentRow());
    });

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Table:"), m_table);
    form->addRow(QStringLiteral("Fields:"), m_fields);
    form->addRow(QStringLiteral("Search:"), m_conditions);
    auto* conditionButtons = new QHBoxLayout;
    conditionButtons->addWidget(addCondition);
    conditionButtons->addWidget(removeCondition);
    conditionButtons->addStretch();
    form->addRow(QString(), conditionButtons);
    form->addRow(QStringLiteral("Sort by:"), m_sort);
    form->addRow(QStringLiteral("Data view name:"), m_name);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // A double click turns a sort field between ascending and descending.
    connect(m_sort, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem* item) { showDirection(item, !item->data(kAscendingRole).toBool()); });
    connect(m_table, &QComboBox::currentTextChanged, this, &TdaQueryWizard::ShowTable);
    ShowTable(m_table->currentText());
    resize(560, 620);
}

void TdaQueryWizard::ShowTable(const QString& tableName)
{
    m_info = readTable(m_database, tableName);
    m_fields->clear();
    m_sort->clear();
    m_conditions->setRowCount(0);
    for (const FieldInfo& f : m_info.fields) {
        auto* item = new QListWidgetItem(f.name, m_fields);
        item->setCheckState(Qt::Checked);
        auto* sortItem = new QListWidgetItem(m_sort);
        sortItem->setData(kFieldRole, f.name);
        showDirection(sortItem, true);
        sortItem->setCheckState(Qt::Unchecked);
    }
    m_name->setText(QStringLiteral("Query_") + QFileInfo(m_info.tableName).completeBaseName());
}

void TdaQueryWizard::AddCondition(const QString& field, ppm::TdaCriteriaOperator op, const QString& values,
                                  ppm::TdaCriteriaJoin join)
{
    const int row = m_conditions->rowCount();
    m_conditions->insertRow(row);
    auto* fieldBox = new QComboBox;
    for (const FieldInfo& f : m_info.fields)
        fieldBox->addItem(f.name);
    fieldBox->setCurrentText(field);
    auto* opBox = new QComboBox;
    opBox->addItems(operatorTexts());
    opBox->setCurrentIndex(int(op));
    auto* joinBox = new QComboBox;
    joinBox->addItems({QStringLiteral("and"), QStringLiteral("or")});
    joinBox->setCurrentIndex(join == ppm::dacjOr ? 1 : 0);
    m_conditions->setCellWidget(row, FieldColumn, fieldBox);
    m_conditions->setCellWidget(row, OperatorColumn, opBox);
    m_conditions->setItem(row, ValueColumn, new QTableWidgetItem(values));
    m_conditions->setCellWidget(row, JoinColumn, joinBox);
}

void TdaQueryWizard::AddSort(const QString& field, bool ascending)
{
    for (int i = 0; i < m_sort->count(); ++i)
        if (m_sort->item(i)->data(kFieldRole).toString().compare(field, Qt::CaseInsensitive) == 0) {
            m_sort->item(i)->setCheckState(Qt::Checked);
            showDirection(m_sort->item(i), ascending);
        }
}

QueryChoices TdaQueryWizard::Choices() const
{
    QueryChoices c;
    c.databaseName = m_database;
    TableChoice table;
    table.tableName = m_info.tableName;
    c.tables = {table};
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->checkState() == Qt::Checked)
            c.fields.append({m_info.tableName, m_fields->item(i)->text(), {}});
    for (int row = 0; row < m_conditions->rowCount(); ++row) {
        ConditionChoice cond;
        cond.tableName = m_info.tableName;
        cond.fieldName = comboOf(m_conditions, row, FieldColumn)->currentText();
        cond.op = ppm::TdaCriteriaOperator(comboOf(m_conditions, row, OperatorColumn)->currentIndex());
        const QTableWidgetItem* value = m_conditions->item(row, ValueColumn);
        const QString typed = value ? value->text() : QString();
        cond.values = typedValues(cond.op, typed);
        cond.join = comboOf(m_conditions, row, JoinColumn)->currentIndex() == 1 ? ppm::dacjOr : ppm::dacjAnd;
        c.conditions.append(cond);
    }
    for (int i = 0; i < m_sort->count(); ++i)
        if (m_sort->item(i)->checkState() == Qt::Checked)
            c.sort.append({m_info.tableName, m_sort->item(i)->data(kFieldRole).toString(),
                           m_sort->item(i)->data(kAscendingRole).toBool()});
    return c;
}

QString TdaQueryWizard::ViewName() const
{
    return m_name->text().trimmed();
}

}  // namespace dw
