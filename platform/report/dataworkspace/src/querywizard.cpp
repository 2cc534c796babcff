/*
 * Lets the user put together a query on one table and hands it back as QueryChoices. Picking a
 * table loads its offered fields into m_offered and refills the field, condition and sort widgets;
 * these widgets hold the user's choices until Choices reads them back. AddCondition and AddSort
 * work on the table now shown, so they must come after the table is picked, and another pick
 * discards what they set. With a data dictionary, only what it offers is listed and its flags
 * govern the search boxes.
 */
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

#include "report/dataworkspace/querybuilder.h"

#include "engine/errors.h"

namespace dataworkspace {
namespace {

// The order is that of the header labels, and the count must match the six columns the constructor
// creates.
enum Column { FieldColumn, OperatorColumn, ValueColumn, JoinColumn, AutoSearchColumn, MandatoryColumn };
// An item keeps the field's real name and its alias apart from the visible text, which may carry a
// direction suffix. Choices reads these roles and never the text.
constexpr int kFieldRole = Qt::UserRole;
constexpr int kAscendingRole = Qt::UserRole + 1;
constexpr int kShownRole = Qt::UserRole + 2;

void showDirection(QListWidgetItem* item, bool ascending)
{
    // The text is rebuilt from the stored alias each time, so repeated toggling gives "City",
    // "City (descending)", "City" and the suffix never piles up. The alias role must be set first,
    // as fieldItem does.
    const QString shown = item->data(kShownRole).toString();
    item->setData(kAscendingRole, ascending);
    item->setText(ascending ? shown : shown + QStringLiteral(" (descending)"));
}

// A list entry showing a field's alias and keeping its name.
QListWidgetItem* fieldItem(const OfferedField& f, QListWidget* list)
{
    auto* item = new QListWidgetItem(f.alias, list);
    item->setData(kFieldRole, f.field.name);
    item->setData(kShownRole, f.alias);
    return item;
}

QString fieldNameOf(const QListWidgetItem* item)
{
    return item->data(kFieldRole).toString();
}

QComboBox* comboOf(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QComboBox*>(table->cellWidget(row, column));
}

bool isChecked(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    // A cell without an item counts as unchecked.
    return item && item->checkState() == Qt::Checked;
}

}  // namespace

QStringList operatorTexts()
{
    // The position in this list is the operator's value: AddCondition selects by int(op) and
    // Choices casts the index back. The order must therefore follow TdaCriteriaOperator; a text
    // moved here would silently change the meaning of a condition.
    return {QStringLiteral("="),       QStringLiteral("<>"),      QStringLiteral("<"),
            QStringLiteral("<="),      QStringLiteral(">"),       QStringLiteral(">="),
            QStringLiteral("like"),    QStringLiteral("between"), QStringLiteral("in list"),
            QStringLiteral("blank"),   QStringLiteral("not blank")};
}

QStringList typedValues(model::TdaCriteriaOperator op, const QString& typed)
{
    // Only these two operators take several values: "10;20" becomes "10" and "20", but with "=" it
    // stays one value. Parts are not trimmed, their number is not checked here, and empty text
    // gives one blank value rather than an empty list.
    if (op == model::dacoBetween || op == model::dacoInList)
        return typed.split(u';');
    if (op == model::dacoBlank || op == model::dacoNotBlank)
        return {};
    return {typed};
}

TdaQueryWizard::TdaQueryWizard(const QString& databaseName, QWidget* parent)
    : TdaQueryWizard(SchemaSource{databaseName, nullptr}, parent)
{
}

TdaQueryWizard::TdaQueryWizard(const SchemaSource& source, QWidget* parent)
    : QDialog(parent), m_source(source), m_table(new QComboBox), m_fields(new QListWidget),
      m_conditions(new QTableWidget(0, 6)), m_sort(new QListWidget), m_name(new QLineEdit)
{
    setWindowTitle(tr("Query Wizard"));
    const QList<OfferedTable> tables = offeredTables(source);
    // An empty table box would leave ShowTable below with no name to open, so construction fails
    // here and the caller must be ready for the exception.
    if (tables.isEmpty())
        throw engine::EDatabaseError(source.dictionary
                                 ? tr("The data dictionary lists no table of the database '%1'")
                                       .arg(source.databaseName)
                                 : tr("The database '%1' holds no tables").arg(source.databaseName));
    // The box shows the alias; the table name travels as item data and is what ShowTable receives.
    for (const OfferedTable& t : tables)
        m_table->addItem(t.alias, t.tableName);
    m_conditions->setHorizontalHeaderLabels({tr("Field"), tr("Operator"), tr("Value"),
                                             QStringLiteral("And/Or"), QStringLiteral("Ask"), QStringLiteral("Required")});
    m_conditions->horizontalHeaderItem(AutoSearchColumn)
        ->setToolTip(QStringLiteral("Auto search: ask for the value each time the report prints or previews"));
    m_conditions->horizontalHeaderItem(MandatoryColumn)
        ->setToolTip(QStringLiteral("Mandatory: the report does not print until a value is given"));
    // All six columns in view: the field and the value take what the others leave.
    QHeaderView* header = m_conditions->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    header->setSectionResizeMode(FieldColumn, QHeaderView::Stretch);
    header->setSectionResizeMode(ValueColumn, QHeaderView::Stretch);

    auto* addCondition = new QPushButton(tr("Add condition"));
    auto* removeCondition = new QPushButton(tr("Remove condition"));
    connect(addCondition, &QPushButton::clicked, this, [this] {
        // A new condition starts on the first searchable field with "=" and no value. When no
        // field is searchable the button does nothing.
        for (const OfferedField& f : m_offered)
            if (f.searchable) {
                AddCondition(f.field.name, model::dacoEqual, QString());
                return;
            }
    });
    connect(removeCondition, &QPushButton::clicked, this, [this] {
        // The current row is -1 when no row is selected.
        if (m_conditions->currentRow() >= 0)
            m_conditions->removeRow(m_conditions->currentRow());
    });

    auto* form = new QFormLayout;
    form->addRow(tr("Table:"), m_table);
    form->addRow(tr("Fields:"), m_fields);
    form->addRow(tr("Search:"), m_conditions);
    auto* conditionButtons = new QHBoxLayout;
    conditionButtons->addWidget(addCondition);
    conditionButtons->addWidget(removeCondition);
    conditionButtons->addStretch();
    form->addRow(QString(), conditionButtons);
    form->addRow(tr("Sort by:"), m_sort);
    form->addRow(tr("Data view name:"), m_name);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(buttons);

    // A double click turns a sort field between ascending and descending.
    connect(m_sort, &QListWidget::itemDoubleClicked, this,
            [](QListWidgetItem* item) { showDirection(item, !item->data(kAscendingRole).toBool()); });
    // Connected only after the box is filled, since adding the first item changes the current
    // index and would call ShowTable early. The first table is loaded by the direct call that
    // follows.
    connect(m_table, &QComboBox::currentIndexChanged, this,
            [this] { ShowTable(m_table->currentData().toString()); });
    ShowTable(m_table->currentData().toString());
    resize(560, 620);
}

void TdaQueryWizard::ShowTable(const QString& tableName)
{
    // The table is read before any list is cleared, so a table that cannot be opened leaves the
    // old entries on show. From here on m_info.tableName is the name of the opened file, which
    // Choices puts into every field, condition and sort entry.
    m_info = readTable(m_source.databaseName, tableName);
    m_offered = offeredFields(m_source, m_info.tableName);
    m_fields->clear();
    m_sort->clear();
    // Conditions refer to fields of the previous table, so they cannot be carried over.
    m_conditions->setRowCount(0);
    for (const OfferedField& f : m_offered) {
        // Output fields start checked and sort fields unchecked, so an untouched dialog selects
        // everything offered for output and sorts by nothing. A field may appear in both lists, in
        // one or in neither.
        if (f.selectable)
            fieldItem(f, m_fields)->setCheckState(Qt::Checked);
        if (f.sortable) {
            QListWidgetItem* sortItem = fieldItem(f, m_sort);
            showDirection(sortItem, true);
            sortItem->setCheckState(Qt::Unchecked);
        }
    }
    // For "orders.db" the suggestion is "Query_orders". It is set anew at each change of table,
    // replacing whatever the box held.
    m_name->setText(QStringLiteral("Query_") + QFileInfo(m_info.tableName).completeBaseName());
}

bool TdaQueryWizard::AddCondition(const QString& field, model::TdaCriteriaOperator op, const QString& values,
                                  model::TdaCriteriaJoin join, bool autoSearch, bool mandatory)
{
    // A field that is not offered, or not searchable, adds no row and returns false. The values
    // text has the form a user would type, with semicolons between several values.
    const OfferedField* offered = offeredField(m_offered, field);
    if (!offered || !offered->searchable)
        return false;
    const int row = m_conditions->rowCount();
    m_conditions->insertRow(row);
    auto* fieldBox = new QComboBox;
    for (const OfferedField& f : m_offered)
        if (f.searchable)
            fieldBox->addItem(f.alias, f.field.name);
    // The lookup above ignores letter case but findData does not, so the offered spelling is
    // searched for and not the caller's.
    fieldBox->setCurrentIndex(fieldBox->findData(offered->field.name));
    auto* opBox = new QComboBox;
    opBox->addItems(operatorTexts());
    opBox->setCurrentIndex(int(op));
    auto* joinBox = new QComboBox;
    joinBox->addItems({QStringLiteral("and"), QStringLiteral("or")});
    joinBox->setCurrentIndex(join == model::dacjOr ? 1 : 0);
    m_conditions->setCellWidget(row, FieldColumn, fieldBox);
    m_conditions->setCellWidget(row, OperatorColumn, opBox);
    m_conditions->setItem(row, ValueColumn, new QTableWidgetItem(values));
    m_conditions->setCellWidget(row, JoinColumn, joinBox);
    // The flags depend on the field chosen in this row's box, so the box has to be in the table
    // already.
    ShowSearchFlags(row, autoSearch, mandatory);
    // Another field brings its own flags when the dictionary has them.
    connect(fieldBox, &QComboBox::currentIndexChanged, this, [this, fieldBox] {
        // The row is found through its box each time, because removing a condition shifts the rows
        // below it and a captured row number would then point at another condition.
        for (int r = 0; r < m_conditions->rowCount(); ++r)
            if (m_conditions->cellWidget(r, FieldColumn) == fieldBox)
                ShowSearchFlags(r, isChecked(m_conditions, r, AutoSearchColumn),
                                isChecked(m_conditions, r, MandatoryColumn));
    });
    return true;
}

void TdaQueryWizard::ShowSearchFlags(int row, bool autoSearch, bool mandatory)
{
    // Without a dictionary the flags passed in are kept, so a change of field preserves the user's
    // ticks. With one, the field's own flags decide: Ask is ticked again if the new field offers
    // auto search, even where the user had cleared it.
    const OfferedField* field = offeredField(m_offered, comboOf(m_conditions, row, FieldColumn)->currentData().toString());
    // With the dictionary a new row asks wherever its field says so.
    showSearchFlags(*m_conditions, row, {AutoSearchColumn, MandatoryColumn}, m_source.dictionary ? field : nullptr,
                    m_source.dictionary ? true : autoSearch, mandatory);
}

void showSearchFlags(QTableWidget& table, int row, SearchFlagColumns columns, const OfferedField* dictionaryField,
                     bool autoSearch, bool mandatory)
{
    // New items replace the old pair in the row; the table takes ownership of them and deletes
    // those they displace.
    auto* ask = new QTableWidgetItem;
    auto* required = new QTableWidgetItem;
    if (dictionaryField) {
        autoSearch = autoSearch && dictionaryField->autoSearch;
        // The passed value is ignored here, and a field without auto search is never mandatory. If
        // both dictionary flags are set and the user has left the search out, Ask is clear while
        // Required stays ticked and locked; Choices then drops the mandatory flag.
        mandatory = dictionaryField->autoSearch && dictionaryField->mandatory;
        // The user may leave an offered auto search out; the rest is the dictionary's.
        ask->setFlags(dictionaryField->autoSearch ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable : Qt::NoItemFlags);
        required->setFlags(Qt::NoItemFlags);
    } else {
        ask->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        required->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
    }
    ask->setCheckState(autoSearch ? Qt::Checked : Qt::Unchecked);
    required->setCheckState(mandatory ? Qt::Checked : Qt::Unchecked);
    table.setItem(row, columns.ask, ask);
    table.setItem(row, columns.required, required);
}

void TdaQueryWizard::AddSort(const QString& field, bool ascending)
{
    // A field missing from the sort list is ignored. Calls do not set the order of sorting:
    // Choices goes through the list from top to bottom, so the fields sort in list order.
    for (int i = 0; i < m_sort->count(); ++i)
        if (fieldNameOf(m_sort->item(i)).compare(field, Qt::CaseInsensitive) == 0) {
            m_sort->item(i)->setCheckState(Qt::Checked);
            showDirection(m_sort->item(i), ascending);
        }
}

QueryChoices TdaQueryWizard::Choices() const
{
    QueryChoices c;
    c.databaseName = m_source.databaseName;
    TableChoice table;
    // The name of the opened file, the same one used in the entries below, so that they all refer
    // to this table.
    table.tableName = m_info.tableName;
    // The view names the table as the dictionary does.
    if (m_source.dictionary)
        table.tableAlias = m_table->currentText();
    c.tables = {table};
    // The output alias comes from its role, and both the checked fields and the fallback below go
    // through here, so they yield entries of the same form.
    const auto output = [&](const QListWidgetItem* item) {
        c.fields.append({m_info.tableName, fieldNameOf(item), {}, item->data(kShownRole).toString()});
    };
    for (int i = 0; i < m_fields->count(); ++i)
        if (m_fields->item(i)->checkState() == Qt::Checked)
            output(m_fields->item(i));
    // No field chosen means every field, and with the dictionary in use that
    // is every field it offers for output, never the others.
    if (c.fields.isEmpty() && m_source.dictionary) {
        // m_fields was filled with selectable fields only, so taking all of it cannot bring in a
        // field the dictionary withholds.
        for (int i = 0; i < m_fields->count(); ++i)
            output(m_fields->item(i));
        // Still empty means the list has no entries at all. Passing that on would read as every
        // field of the table, so it is refused.
        if (c.fields.isEmpty())
            throw QueryChoiceError(tr("The data dictionary offers no field of '%1' for output").arg(m_table->currentText()));
    }
    for (int row = 0; row < m_conditions->rowCount(); ++row) {
        ConditionChoice cond;
        cond.tableName = m_info.tableName;
        cond.fieldName = comboOf(m_conditions, row, FieldColumn)->currentData().toString();
        // Asked for at print, and whether a value must be given there (with
        // a dictionary, as its flags set the boxes).
        cond.autoSearch = isChecked(m_conditions, row, AutoSearchColumn);
        // A value can be required only where it is asked for: Required ticked with Ask clear gives
        // false.
        cond.mandatory = cond.autoSearch && isChecked(m_conditions, row, MandatoryColumn);
        cond.op = model::TdaCriteriaOperator(comboOf(m_conditions, row, OperatorColumn)->currentIndex());
        const QTableWidgetItem* value = m_conditions->item(row, ValueColumn);
        // A missing value item reads as empty text.
        const QString typed = value ? value->text() : QString();
        // An auto search may leave its values to be asked: between then has
        // two blanks.
        if (cond.op == model::dacoBetween && cond.autoSearch && typed.isEmpty())
            cond.values = {QString(), QString()};
        else
            cond.values = typedValues(cond.op, typed);
        // Index 1 is "or", in the order AddCondition fills the box.
        cond.join = comboOf(m_conditions, row, JoinColumn)->currentIndex() == 1 ? model::dacjOr : model::dacjAnd;
        c.conditions.append(cond);
    }
    for (int i = 0; i < m_sort->count(); ++i)
        if (m_sort->item(i)->checkState() == Qt::Checked)
            c.sort.append({m_info.tableName, fieldNameOf(m_sort->item(i)),
                           m_sort->item(i)->data(kAscendingRole).toBool()});
    return c;
}

QString TdaQueryWizard::ViewName() const
{
    return m_name->text().trimmed();
}

}  // namespace dataworkspace
