/*
 * Builds a dialog that edits a query as rows in table widgets, one tab per kind of choice, plus a
 * tab showing the resulting SQL. The widgets hold the working state: the constructor fills them
 * from a QueryEdit, and choices() reads them back into a QueryChoices, from which the SQL text is
 * made. The tables come first, since the fields offered elsewhere depend on them; adding or
 * removing a table runs refreshFields(), which brings the other lists into line. When the SQL is
 * edited by hand, the choice pages are disabled and the typed text is returned beside the choices.
 * Errors from reading tables or building SQL appear in one label under the tabs.
 */
#include "report/dataworkspace/querydesigner.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"

#include "engine/errors.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace dataworkspace {
namespace {

// The values are column indexes, so their order must match the header lists the constructor passes
// to grid().
enum TableColumn { TableName, JoinType, JoinTo, JoinFields };
enum SearchColumn { OpenColumn, FieldColumn, OperatorColumn, ValueColumn, CloseColumn, AndOrColumn, AskColumn, RequiredColumn };
// Data kept on items without a column of its own. The table, field and shown-name roles sit on
// column 0 of the field list; the alias role sits on the name cell of the table list.
constexpr int kTableRole = Qt::UserRole;
constexpr int kFieldRole = Qt::UserRole + 1;
constexpr int kTableAliasRole = Qt::UserRole + 4;
constexpr int kShownRole = Qt::UserRole + 5;

QTableWidget* grid(const QStringList& headers)
{
    auto* table = new QTableWidget(0, int(headers.size()));
    table->setHorizontalHeaderLabels(headers);
    table->horizontalHeader()->setStretchLastSection(true);
    table->horizontalHeader()->setDefaultSectionSize(170);
    table->verticalHeader()->hide();
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    return table;
}

// The one-argument setSectionResizeMode sets all sections at once, so it has to run before the
// stretched columns are given their own mode.
void fitColumns(QTableWidget* table, std::initializer_list<int> stretched)
{
    QHeaderView* header = table->horizontalHeader();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(QHeaderView::ResizeToContents);
    for (int column : stretched)
        header->setSectionResizeMode(column, QHeaderView::Stretch);
}

// Gives null when the cell has no widget or a widget of another type. The first row of the table
// list has no join boxes, so callers must skip it.
QComboBox* comboAt(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QComboBox*>(table->cellWidget(row, column));
}

QSpinBox* spinAt(const QTableWidget* table, int row, int column)
{
    return qobject_cast<QSpinBox*>(table->cellWidget(row, column));
}

// A cell that never got an item reads as empty text, the same as a blank one.
QString textAt(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item ? item->text().trimmed() : QString();
}

// A missing item counts as unchecked.
bool isChecked(const QTableWidget* table, int row, int column)
{
    const QTableWidgetItem* item = table->item(row, column);
    return item && item->checkState() == Qt::Checked;
}

// Drops the directory and the last suffix for display: "data/orders.db" becomes "orders", and
// "a.b.db" becomes "a.b". The full name stays in the item data.
QString baseName(const QString& tableName)
{
    return QFileInfo(tableName).completeBaseName();
}

// The (table, field) a field box row stands for.
QPair<QString, QString> chosenField(const QComboBox* box)
{
    // A null box, an empty box or data of another shape gives a pair of empty strings, which
    // refreshFields() then treats as a removed table.
    const QStringList pair = box ? box->currentData().toStringList() : QStringList();
    return pair.size() == 2 ? QPair<QString, QString>{pair[0], pair[1]} : QPair<QString, QString>{};
}

// The range also limits stored counts: setValue(12) leaves the box at 9.
QSpinBox* parenthesesBox(int count)
{
    auto* box = new QSpinBox;
    box->setRange(0, 9);
    box->setValue(count);
    return box;
}

// Writes the pairs in the form joinFieldsOf() reads: (CustNo, CustNo) and (Year, FiscalYear)
// become "CustNo=CustNo; Year=FiscalYear".
QString joinFieldsText(const QList<QPair<QString, QString>>& pairs)
{
    QStringList parts;
    for (const auto& [left, right] : pairs)
        parts << left + u'=' + right;
    return parts.join(QStringLiteral("; "));
}

// A part without "=" names a field that is called the same on both sides, so "CustNo;
// Year=FiscalYear" gives (CustNo, CustNo) and (Year, FiscalYear). Blank parts, as after a trailing
// semicolon, are dropped.
QList<QPair<QString, QString>> joinFieldsOf(const QString& text)
{
    QList<QPair<QString, QString>> pairs;
    for (const QString& part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype at = part.indexOf(u'=');
        if (at > 0)
            pairs.append({part.left(at).trimmed(), part.mid(at + 1).trimmed()});
        else if (!part.trimmed().isEmpty())
            pairs.append({part.trimmed(), part.trimmed()});
    }
    return pairs;
}

// The context object bounds the connection's life: once it is destroyed, a click no longer runs an
// action that captured it.
QPushButton* button(const QString& text, QObject* context, const std::function<void()>& action)
{
    auto* b = new QPushButton(text);
    QObject::connect(b, &QPushButton::clicked, context, action);
    return b;
}

}  // namespace

// The position in this list is the offset from dacaSum, which AddCalc() and choices() use to
// convert both ways. The order must therefore follow TdaCalcType.
QStringList calcTexts()
{
    return {QStringLiteral("sum"), QStringLiteral("count"), QStringLiteral("min"), QStringLiteral("max"), QStringLiteral("avg")};
}

// The order of the body matters: the tabs are built before rows are added, tables before the rows
// that offer their fields, and signals are connected once the stored state is in place.
TdaQueryDesigner::TdaQueryDesigner(const QueryEdit& edit, bool allowEditSQL, QWidget* parent,
                                   const TppDataDictionary* dictionary)
    : QDialog(parent), m_source{edit.choices.databaseName, dictionary}, m_allowEditSQL(allowEditSQL), m_tabs(new QTabWidget),
      m_tables(grid({tr("Table"), tr("Join"), tr("Joined to"),
                     tr("On fields (this table's field=its field)")})),
      m_newTable(new QComboBox), m_fields(grid({tr("Field"), tr("Column name")})),
      m_calcs(grid({tr("Calculation"), tr("Field"), tr("Column name")})),
      m_search(grid({QStringLiteral("("), tr("Field"), tr("Operator"), tr("Value"),
                     QStringLiteral(")"), tr("And/Or"), tr("Ask"), tr("Required")})),
      m_sort(grid({tr("Field"), tr("Direction")})), m_sqlText(new QPlainTextEdit),
      m_editSQL(new QCheckBox(QStringLiteral("Edit SQL as text"))), m_error(new QLabel)
{
    setWindowTitle(tr("Query Designer"));
    m_error->setObjectName(QStringLiteral("queryDesignerError"));
    m_error->setWordWrap(true);
    m_error->setStyleSheet(QStringLiteral("color: #a00000"));
    // A database that can't list its tables must not stop the dialog from opening, so the message
    // goes to the label and the box of new tables stays as far as it was filled.
    try {
        for (const OfferedTable& t : offeredTables(m_source))
            m_newTable->addItem(t.alias, t.tableName);
    } catch (const engine::EDatabaseError& e) {
        m_error->setText(e.Message());
    }
    // Every heading whole: the narrow columns fit their contents, the wide
    // ones share the rest.
    fitColumns(m_tables, {JoinFields});
    fitColumns(m_search, {FieldColumn, ValueColumn});
    buildTablesTab();
    buildFieldsTab();
    // A new calculation starts as a count of the first field that can be output. If no table
    // offers one, the button adds nothing.
    buildListTab(m_calcs, tr("Calcs"), [this] {
        if (const auto [table, field] = firstField(ForOutput); !field.isEmpty())
            AddCalc(model::dacaCount, table, field);
    });
    buildListTab(m_search, tr("Search"), [this] {
        ConditionChoice c;
        std::tie(c.tableName, c.fieldName) = firstField(ForSearch);
        c.values = QStringList{QString()};
        // Without the dictionary a new row asks nothing until Ask is ticked;
        // with it, as in the wizard, it asks where its field says so.
        c.autoSearch = m_source.dictionary != nullptr;
        if (!c.fieldName.isEmpty())
            AddCondition(c);
    });
    buildListTab(m_sort, tr("Sort"), [this] {
        if (const auto [table, field] = firstField(ForSort); !field.isEmpty())
            AddSort(table, field);
    });
    buildSQLTab();

    // The choices, table by table, then what depends on the tables' fields.
    for (qsizetype i = 0; i < edit.choices.tables.size(); ++i) {
        // AddTable() appends exactly one row, so choice i lands in row i and the alias can be
        // attached by index. The alias has no column; it is carried on the name item so that
        // choices() can return it.
        const TableChoice& t = edit.choices.tables[i];
        AddTable(t.tableName, t.joinType, t.joinTo, joinFieldsText(t.joinFields));
        m_tables->item(int(i), TableName)->setData(kTableAliasRole, t.tableAlias);
    }
    // Calculated fields go to their own list; the plain ones are collected here because their
    // order still has to be applied to the field rows.
    QList<FieldChoice> plain;
    for (const FieldChoice& f : edit.choices.fields)
        if (f.calc == model::dacaNone)
            plain.append(f);
        else
            AddCalc(f.calc, f.tableName, f.fieldName, f.alias);
    // An empty field list means all fields, so every row is checked. A list holding only
    // calculations isn't empty and leaves the rows unchecked.
    const bool all = edit.choices.fields.isEmpty();
    for (int row = 0; row < m_fields->rowCount(); ++row)
        m_fields->item(row, 0)->setCheckState(all ? Qt::Checked : Qt::Unchecked);
    // The chosen fields first, in their order.
    for (qsizetype i = 0; i < plain.size(); ++i)
        for (int row = int(i); row < m_fields->rowCount(); ++row) {
            // Rows before i already hold earlier choices, so the search starts at i. With rows A,
            // B, C and choices C, A: C is swapped up twice to give C, A, B, then A is found at row
            // 1 and stays there.
            QTableWidgetItem* item = m_fields->item(row, 0);
            if (item->data(kTableRole).toString().compare(plain[i].tableName, Qt::CaseInsensitive) == 0 &&
                item->data(kFieldRole).toString().compare(plain[i].fieldName, Qt::CaseInsensitive) == 0) {
                // Each step passes the current row and then lowers it, so the loop ends with the
                // field at row i. Adjacent swaps keep the other rows in their relative order.
                while (row > int(i))
                    MoveField(row--, -1);
                m_fields->item(int(i), 0)->setCheckState(Qt::Checked);
                m_fields->item(int(i), 1)->setText(plain[i].alias);
                // The name the query was stored with replaces the one refreshFields() took from
                // the offered field.
                if (!plain[i].shownAs.isEmpty())
                    m_fields->item(int(i), 0)->setData(kShownRole, plain[i].shownAs);
                break;
            }
        }
    for (const ConditionChoice& c : edit.choices.conditions)
        AddCondition(c);
    for (const SortChoice& s : edit.choices.sort)
        AddSort(s.tableName, s.fieldName, s.ascending);

    // Ticking the box before toggled is connected keeps setHandEdited() from running on its own;
    // the direct call below runs it once, for either state, and shows the generated SQL when the
    // text isn't edited.
    m_editSQL->setChecked(edit.editedSQL);
    if (edit.editedSQL)
        m_sqlText->setPlainText(edit.sqlText.join(u'\n'));
    setHandEdited(edit.editedSQL);
    connect(m_editSQL, &QCheckBox::toggled, this, &TdaQueryDesigner::setHandEdited);
    // The generated text is rebuilt on entering the SQL tab, not at each change to a row. SQLTab
    // must equal the position at which buildSQLTab() adds its page.
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (index == SQLTab)
            showSQL();
    });

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    connect(buttons, &QDialogButtonBox::accepted, this, &TdaQueryDesigner::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_tabs, 1);
    layout->addWidget(m_error);
    layout->addWidget(buttons);
    resize(720, 520);
}

// The note sits beside the content, not inside it, because setHandEdited() disables the content
// while the note explains why. Both are recorded in lists for that method to go through.
QWidget* TdaQueryDesigner::page(QWidget* content)
{
    auto* note = new QLabel(QStringLiteral("The SQL is edited by hand on the SQL tab, so these choices do not change it. "
                                           "Clear \"Edit SQL as text\" there to use them again."));
    note->setWordWrap(true);
    note->setVisible(false);
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);
    layout->addWidget(note);
    layout->addWidget(content, 1);
    m_choicePages << content;
    m_notes << note;
    return widget;
}

void TdaQueryDesigner::buildTablesTab()
{
    auto* content = new QWidget;
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Table:")));
    bar->addWidget(m_newTable, 1);
    // A further table starts as an inner join to the first one, with the join fields left for the
    // user to type. The first table gets no join at all.
    bar->addWidget(button(tr("Add table"), this, [this] {
        if (const QString table = m_newTable->currentData().toString(); !table.isEmpty())
            AddTable(table, model::dajtInner, m_tables->rowCount() ? textAt(m_tables, 0, TableName) : QString());
    }));
    bar->addWidget(button(tr("Remove table"), this, [this] { RemoveTable(m_tables->currentRow()); }));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins({});
    layout->addWidget(m_tables, 1);
    layout->addLayout(bar);
    m_tabs->addTab(page(content), tr("Tables"));
}

void TdaQueryDesigner::buildFieldsTab()
{
    auto* content = new QWidget;
    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(tr("Checked fields are output in this order; none checked: all fields.")), 1);
    // With no current row, currentRow() is -1, which MoveField() ignores.
    bar->addWidget(button(tr("Up"), this, [this] { MoveField(m_fields->currentRow(), -1); }));
    bar->addWidget(button(tr("Down"), this, [this] { MoveField(m_fields->currentRow(), +1); }));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins({});
    layout->addWidget(m_fields, 1);
    layout->addLayout(bar);
    m_tabs->addTab(page(content), tr("Fields"));
}

void TdaQueryDesigner::buildListTab(QTableWidget* list, const QString& title, const std::function<void()>& add)
{
    auto* content = new QWidget;
    auto* bar = new QHBoxLayout;
    bar->addStretch(1);
    bar->addWidget(button(tr("Add"), this, add));
    bar->addWidget(button(tr("Remove"), this, [list] {
        if (list->currentRow() >= 0)
            list->removeRow(list->currentRow());
    }));
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins({});
    if (list == m_calcs)
        layout->addWidget(new QLabel(tr("With a calculation the checked fields group the rows.")));
    layout->addWidget(list, 1);
    layout->addLayout(bar);
    m_tabs->addTab(page(content), title);
}

// This page doesn't go through page(), so it stays enabled during hand editing and the box that
// ends hand editing can be reached.
void TdaQueryDesigner::buildSQLTab()
{
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    m_sqlText->setReadOnly(true);
    m_sqlText->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_sqlText->setFont(QFont(QStringLiteral("Monospace")));
    // Reverting to the choices is allowed even where typing SQL is not.
    m_editSQL->setEnabled(m_allowEditSQL);
    layout->addWidget(m_editSQL);
    layout->addWidget(m_sqlText, 1);
    m_tabs->addTab(content, QStringLiteral("SQL"));
}

// Looks the table up in a cache keyed by its lower-case name and reads the fields on first use. A
// failed read sets the error label, returns null and isn't cached, so the next call tries again.
// The pointer refers to the cache entry; callers finish with it before asking for another table.
const QList<OfferedField>* TdaQueryDesigner::offeredOf(const QString& tableName)
{
    const QString key = tableName.toLower();
    if (!m_offered.contains(key)) {
        try {
            m_offered.insert(key, offeredFields(m_source, tableName));
        } catch (const engine::EDatabaseError& e) {
            m_error->setText(e.Message());
            return nullptr;
        }
    }
    return &m_offered[key];
}

namespace {

// Takes the numeric value of Use: 0 tests selectable, 1 searchable, and other values sortable. The
// order of the enumerators in Use must agree with this.
bool offeredFor(const OfferedField& f, int use)
{
    return use == 0 ? f.selectable : use == 1 ? f.searchable : f.sortable;
}

}  // namespace

// Goes through the tables in row order and takes the first field allowed for this use. Tables
// whose fields can't be read are passed over; an empty pair means nothing was found.
QPair<QString, QString> TdaQueryDesigner::firstField(Use use)
{
    for (int row = 0; row < m_tables->rowCount(); ++row) {
        const QString table = textAt(m_tables, row, TableName);
        if (const QList<OfferedField>* fields = offeredOf(table))
            for (const OfferedField& f : *fields)
                if (offeredFor(f, use))
                    return {table, f.field.name};
    }
    return {};
}

QComboBox* TdaQueryDesigner::fieldBox(Use use, const QString& tableName, const QString& fieldName)
{
    auto* box = new QComboBox;
    // The use is stored on the box so that refreshFields() can rebuild it with the same filter.
    box->setProperty("use", int(use));
    for (int row = 0; row < m_tables->rowCount(); ++row) {
        const QString table = textAt(m_tables, row, TableName);
        // The user sees the alias, while the item data holds the real table and field names that
        // chosenField() reads back.
        if (const QList<OfferedField>* fields = offeredOf(table))
            for (const OfferedField& f : *fields)
                if (offeredFor(f, use))
                    box->addItem(baseName(table) + u'.' + f.alias, QStringList{table, f.field.name});
    }
    if (!fieldName.isEmpty()) {
        const int at = box->findData(QStringList{tableName, fieldName});
        if (at >= 0) {
            box->setCurrentIndex(at);
        } else {
            // Matched without regard to letter case, else kept as stored.
            for (int i = 0; i < box->count(); ++i) {
                const QStringList pair = box->itemData(i).toStringList();
                if (pair[0].compare(tableName, Qt::CaseInsensitive) == 0 && pair[1].compare(fieldName, Qt::CaseInsensitive) == 0) {
                    box->setCurrentIndex(i);
                    return box;
                }
            }
            // Without this extra entry the box would stand on its first field, and choices() would
            // return a field the query never named.
            box->addItem(baseName(tableName) + u'.' + fieldName, QStringList{tableName, fieldName});
            box->setCurrentIndex(box->count() - 1);
        }
    }
    return box;
}

// Join cells exist from the second row on, and choices() relies on that. The "Joined to" box
// offers just the tables above this one, so a join refers back to a table already in the list.
void TdaQueryDesigner::AddTable(const QString& tableName, model::TdaJoinType join, const QString& joinTo, const QString& joinFields)
{
    const int row = m_tables->rowCount();
    m_tables->insertRow(row);
    auto* name = new QTableWidgetItem(tableName);
    // The name cell is the key for looking up fields and for matching rows in refreshFields(), so
    // it must not be edited in place.
    name->setFlags(name->flags() & ~Qt::ItemIsEditable);
    m_tables->setItem(row, TableName, name);
    if (row > 0) {
        auto* joinBox = new QComboBox;
        joinBox->addItems({QStringLiteral("inner"), QStringLiteral("left outer")});
        joinBox->setCurrentIndex(join == model::dajtLeftOuter ? 1 : 0);
        auto* toBox = new QComboBox;
        for (int earlier = 0; earlier < row; ++earlier)
            toBox->addItem(textAt(m_tables, earlier, TableName));
        // MatchFixedString ignores letter case. A name that isn't found gives -1, which max()
        // turns into 0, the first table.
        if (!joinTo.isEmpty())
            toBox->setCurrentIndex(std::max(0, toBox->findText(joinTo, Qt::MatchFixedString)));
        m_tables->setCellWidget(row, JoinType, joinBox);
        m_tables->setCellWidget(row, JoinTo, toBox);
        m_tables->setItem(row, JoinFields, new QTableWidgetItem(joinFields));
    }
    refreshFields();
}

void TdaQueryDesigner::RemoveTable(int row)
{
    if (row < 0 || row >= m_tables->rowCount())
        return;
    // The field, calculation, search and sort rows that used this table are removed by
    // refreshFields() below.
    m_tables->removeRow(row);
    // The first table joins nothing.
    if (row == 0 && m_tables->rowCount() > 0) {
        m_tables->removeCellWidget(0, JoinType);
        m_tables->removeCellWidget(0, JoinTo);
        // Setting a null item deletes the old join text, so the new first row is like one made by
        // AddTable().
        m_tables->setItem(0, JoinFields, nullptr);
    }
    refreshFields();
}

// Brings the lists into line with the current tables. Rows of tables still present keep their
// order, check marks and typed names; names are compared in lower case.
void TdaQueryDesigner::refreshFields()
{
    QStringList present;
    for (int row = 0; row < m_tables->rowCount(); ++row)
        present << textAt(m_tables, row, TableName).toLower();
    const auto gone = [&present](const QString& table) { return !present.contains(table.toLower()); };

    // Field rows of removed tables go; the new tables' fields are added unchecked.
    QSet<QString> listed;
    // Going from the last row up keeps the remaining indexes valid when a row is removed.
    for (int row = m_fields->rowCount() - 1; row >= 0; --row) {
        const QString table = m_fields->item(row, 0)->data(kTableRole).toString();
        if (gone(table))
            m_fields->removeRow(row);
        else
            listed.insert(table.toLower());
    }
    for (int t = 0; t < m_tables->rowCount(); ++t) {
        const QString table = textAt(m_tables, t, TableName);
        // A table that already has rows isn't added again, which preserves the user's edits and
        // also keeps a table joined to itself from listing its fields twice.
        const QList<OfferedField>* offered = listed.contains(table.toLower()) ? nullptr : offeredOf(table);
        for (const OfferedField& f : offered ? *offered : QList<OfferedField>()) {
            if (!f.selectable)
                continue;
            const int row = m_fields->rowCount();
            m_fields->insertRow(row);
            auto* item = new QTableWidgetItem(baseName(table) + u'.' + f.alias);
            item->setFlags((item->flags() | Qt::ItemIsUserCheckable) & ~Qt::ItemIsEditable);
            item->setCheckState(Qt::Unchecked);
            item->setData(kTableRole, table);
            item->setData(kFieldRole, f.field.name);
            // The shown name is kept just where it differs from the field name; empty means there
            // is nothing special to show.
            item->setData(kShownRole, f.alias == f.field.name ? QString() : f.alias);
            m_fields->setItem(row, 0, item);
            // The constructor writes the column name into this cell without testing for null, so
            // the item must exist even when blank.
            m_fields->setItem(row, 1, new QTableWidgetItem);
        }
        listed.insert(table.toLower());
    }

    // Rows naming a removed table go; the others offer the fields of all.
    const QList<QPair<QTableWidget*, int>> lists = {{m_calcs, 1}, {m_search, FieldColumn}, {m_sort, 0}};
    for (const auto& [list, column] : lists)
        for (int row = list->rowCount() - 1; row >= 0; --row) {
            // The chosen field and the check marks are read from the old widgets before the new
            // box takes their place. Search rows go through setSearchField() because their box
            // also needs its signal connected again.
            const auto [table, field] = chosenField(comboAt(list, row, column));
            if (gone(table))
                list->removeRow(row);
            else if (list == m_search)
                setSearchField(row, table, field, isChecked(m_search, row, AskColumn), isChecked(m_search, row, RequiredColumn));
            else
                list->setCellWidget(row, column, fieldBox(Use(comboAt(list, row, column)->property("use").toInt()), table, field));
        }
}

// Swaps the row with the one by steps away; a move past either end does nothing. Check state and
// role data travel with the items.
void TdaQueryDesigner::MoveField(int row, int by)
{
    const int to = row + by;
    if (row < 0 || to < 0 || row >= m_fields->rowCount() || to >= m_fields->rowCount())
        return;
    for (int column = 0; column < m_fields->columnCount(); ++column) {
        // takeItem() releases ownership, so putting the other item into the cell doesn't delete
        // this one.
        QTableWidgetItem* a = m_fields->takeItem(row, column);
        QTableWidgetItem* b = m_fields->takeItem(to, column);
        m_fields->setItem(row, column, b);
        m_fields->setItem(to, column, a);
    }
    // The current row follows the field, so pressing Up or Down again moves the same one further.
    m_fields->setCurrentCell(to, 0);
}

void TdaQueryDesigner::AddCalc(model::TdaCalcType calc, const QString& tableName, const QString& fieldName, const QString& alias)
{
    const int row = m_calcs->rowCount();
    m_calcs->insertRow(row);
    auto* kind = new QComboBox;
    kind->addItems(calcTexts());
    // The index is the distance from dacaSum. A value below it, such as one for no calculation,
    // would go negative and is raised to 0, "sum".
    kind->setCurrentIndex(std::max(0, int(calc) - int(model::dacaSum)));
    m_calcs->setCellWidget(row, 0, kind);
    m_calcs->setCellWidget(row, 1, fieldBox(ForOutput, tableName, fieldName));
    m_calcs->setItem(row, 2, new QTableWidgetItem(alias));
}

void TdaQueryDesigner::AddCondition(const ConditionChoice& c)
{
    const int row = m_search->rowCount();
    m_search->insertRow(row);
    auto* op = new QComboBox;
    op->addItems(operatorTexts());
    // The operator's enum value is used directly as the index, and choices() casts it back, so
    // operatorTexts() must keep the enum's order.
    op->setCurrentIndex(int(c.op));
    auto* join = new QComboBox;
    join->addItems({QStringLiteral("and"), QStringLiteral("or")});
    join->setCurrentIndex(c.join == model::dacjOr ? 1 : 0);
    // Several values share one cell, separated by semicolons: 10 and 20 show as "10;20".
    auto* value = new QTableWidgetItem(c.values.join(u';'));
    m_search->setCellWidget(row, OpenColumn, parenthesesBox(c.openParentheses));
    m_search->setCellWidget(row, OperatorColumn, op);
    m_search->setItem(row, ValueColumn, value);
    m_search->setCellWidget(row, CloseColumn, parenthesesBox(c.closeParentheses));
    m_search->setCellWidget(row, AndOrColumn, join);
    setSearchField(row, c.tableName, c.fieldName, c.autoSearch, c.mandatory);
}

// Used both for a new row and to replace the box of an existing one. The box is connected after
// its field is selected, so the initial selection doesn't trigger the handler.
void TdaQueryDesigner::setSearchField(int row, const QString& tableName, const QString& fieldName, bool autoSearch,
                                      bool mandatory)
{
    QComboBox* box = fieldBox(ForSearch, tableName, fieldName);
    m_search->setCellWidget(row, FieldColumn, box);
    showSearchFlags(row, autoSearch, mandatory);
    // Another field brings its own flags when the dictionary has them, and
    // leaves Ask and Required as they were when it has none.
    connect(box, &QComboBox::currentIndexChanged, this, [this, box] {
        // The row is found by its box, since row numbers change: after row 0 is removed, a
        // condition from row 2 is in row 1, and a captured number would update the wrong one.
        for (int r = 0; r < m_search->rowCount(); ++r)
            if (m_search->cellWidget(r, FieldColumn) == box)
                showSearchFlags(r, m_source.dictionary != nullptr || isChecked(m_search, r, AskColumn),
                                isChecked(m_search, r, RequiredColumn));
    });
}

// Reads the field from the row's box, so that box must already be in place. Without a dictionary
// the field stays null and the passed flags are all there is to go on.
void TdaQueryDesigner::showSearchFlags(int row, bool autoSearch, bool mandatory)
{
    const OfferedField* field = nullptr;
    if (m_source.dictionary) {
        const auto [table, name] = chosenField(comboAt(m_search, row, FieldColumn));
        if (const QList<OfferedField>* fields = offeredOf(table))
            field = offeredField(*fields, name);
    }
    // The qualifier is needed: inside this method the plain name finds the member and hides the
    // free function.
    dataworkspace::showSearchFlags(*m_search, row, {AskColumn, RequiredColumn}, field, autoSearch, mandatory);
}

void TdaQueryDesigner::AddSort(const QString& tableName, const QString& fieldName, bool ascending)
{
    const int row = m_sort->rowCount();
    m_sort->insertRow(row);
    auto* direction = new QComboBox;
    direction->addItems({QStringLiteral("ascending"), QStringLiteral("descending")});
    direction->setCurrentIndex(ascending ? 0 : 1);
    m_sort->setCellWidget(row, 0, fieldBox(ForSort, tableName, fieldName));
    m_sort->setCellWidget(row, 1, direction);
}

// Reads the widgets back in row order, as the inverse of the constructor and the Add methods.
// Checked fields come first and calculations after them, whatever order they were loaded in.
QueryChoices TdaQueryDesigner::choices() const
{
    QueryChoices c;
    c.databaseName = m_source.databaseName;
    for (int row = 0; row < m_tables->rowCount(); ++row) {
        TableChoice t;
        t.tableName = textAt(m_tables, row, TableName);
        t.tableAlias = m_tables->item(row, TableName)->data(kTableAliasRole).toString();
        // The first row has no join boxes, so reading them there would dereference null.
        if (row > 0) {
            t.joinType = comboAt(m_tables, row, JoinType)->currentIndex() == 1 ? model::dajtLeftOuter : model::dajtInner;
            t.joinTo = comboAt(m_tables, row, JoinTo)->currentText();
            t.joinFields = joinFieldsOf(textAt(m_tables, row, JoinFields));
        }
        c.tables.append(t);
    }
    for (int row = 0; row < m_fields->rowCount(); ++row) {
        const QTableWidgetItem* item = m_fields->item(row, 0);
        if (item->checkState() == Qt::Checked)
            c.fields.append({item->data(kTableRole).toString(), item->data(kFieldRole).toString(), textAt(m_fields, row, 1),
                             item->data(kShownRole).toString()});
    }
    for (int row = 0; row < m_calcs->rowCount(); ++row) {
        const auto [table, field] = chosenField(comboAt(m_calcs, row, 1));
        // Undoes the offset from AddCalc(): index 0 is dacaSum again.
        const auto calc = model::TdaCalcType(int(model::dacaSum) + comboAt(m_calcs, row, 0)->currentIndex());
        c.fields.append({table, field, textAt(m_calcs, row, 2), {}, calc});
    }
    for (int row = 0; row < m_search->rowCount(); ++row) {
        ConditionChoice cond;
        std::tie(cond.tableName, cond.fieldName) = chosenField(comboAt(m_search, row, FieldColumn));
        cond.op = model::TdaCriteriaOperator(comboAt(m_search, row, OperatorColumn)->currentIndex());
        const QTableWidgetItem* value = m_search->item(row, ValueColumn);
        const QString typed = value ? value->text() : QString();
        // A "between" that asks at run time and has no typed text still needs a place for both
        // bounds, so it gets two empty values. In other cases typedValues() decides how the text
        // is split for the operator.
        cond.values = cond.op == model::dacoBetween && isChecked(m_search, row, AskColumn) && typed.isEmpty() ? QStringList{QString(), QString()}
                                                                                         : typedValues(cond.op, typed);
        cond.join = comboAt(m_search, row, AndOrColumn)->currentIndex() == 1 ? model::dacjOr : model::dacjAnd;
        cond.openParentheses = spinAt(m_search, row, OpenColumn)->value();
        cond.closeParentheses = spinAt(m_search, row, CloseColumn)->value();
        cond.autoSearch = isChecked(m_search, row, AskColumn);
        // Only an asked value can be required.
        cond.mandatory = cond.autoSearch && isChecked(m_search, row, RequiredColumn);
        c.conditions.append(cond);
    }
    for (int row = 0; row < m_sort->rowCount(); ++row) {
        const auto [table, field] = chosenField(comboAt(m_sort, row, 0));
        c.sort.append({table, field, comboAt(m_sort, row, 1)->currentIndex() == 0});
    }
    return c;
}

// The choices are returned even when the SQL is edited by hand, so they can be taken up again
// later. The text is filled in just for edited SQL, split at the line breaks the constructor
// joined with.
QueryEdit TdaQueryDesigner::Edit() const
{
    QueryEdit edit;
    edit.choices = choices();
    edit.editedSQL = m_editSQL->isChecked();
    if (edit.editedSQL)
        edit.sqlText = m_sqlText->toPlainText().split(u'\n');
    return edit;
}

// Must not run over hand-edited text, hence the early return. When the choices can't be turned
// into SQL, the old text is cleared so that it doesn't stand beside an error as if it belonged to
// the present choices.
void TdaQueryDesigner::showSQL()
{
    if (m_editSQL->isChecked())
        return;
    try {
        m_sqlText->setPlainText(sqlTextOf(choices()).join(u'\n'));
        m_error->clear();
    } catch (const QueryChoiceError& e) {
        m_sqlText->clear();
        m_error->setText(e.why());
    } catch (const engine::EDatabaseError& e) {
        m_sqlText->clear();
        m_error->setText(e.Message());
    }
}

// Switching on leaves the generated SQL in place as a starting text. Switching off calls
// showSQL(), which replaces what was typed with SQL made from the choices.
void TdaQueryDesigner::setHandEdited(bool edited)
{
    m_sqlText->setReadOnly(!edited);
    for (QWidget* content : m_choicePages)
        content->setEnabled(!edited);
    for (QLabel* note : m_notes)
        note->setVisible(edited);
    // Where typing SQL isn't allowed, the box stays enabled as long as the text is edited, so it
    // can be cleared; after that it is disabled and can't be ticked again.
    m_editSQL->setEnabled(m_allowEditSQL || edited);
    if (!edited)
        showSQL();
}

// If m_apply is set, it gets the finished edit first. A non-empty answer is the reason for
// refusal: it is shown and the dialog stays open with the user's work intact. An empty answer, or
// no m_apply, closes the dialog as accepted.
void TdaQueryDesigner::accept()
{
    if (m_apply) {
        const QString why = m_apply(Edit());
        if (!why.isEmpty()) {
            m_error->setText(why);
            return;
        }
    }
    QDialog::accept();
}

}  // namespace dataworkspace
