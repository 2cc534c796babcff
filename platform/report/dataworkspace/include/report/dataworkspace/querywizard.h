// The Query Wizard: a table of the database, its fields, search conditions,
// sort order and the view's name, turned into query choices.
#pragma once

#include "report/dataworkspace/querychoices.h"
#include "report/dataworkspace/schema.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QTableWidget;

namespace dataworkspace {

class TdaQueryWizard : public QDialog {
    Q_OBJECT

public:
    // Offers the tables of `databaseName`; EDatabaseError when it has none
    // readable or is unknown.
    explicit TdaQueryWizard(const QString& databaseName, QWidget* parent = nullptr);
    // Offers what `source` offers (offeredTables, offeredFields): with a
    // dictionary, tables and fields under their aliases, each field only
    // where its flags allow it; a condition on an automatic-search field
    // asks for its value at print.
    explicit TdaQueryWizard(const SchemaSource& source, QWidget* parent = nullptr);

    // The table's fields offered for output, in the table's order (shown
    // checked, under their aliases).
    QListWidget* FieldList() const { return m_fields; }
    QComboBox* TableBox() const { return m_table; }
    // One row per condition: field, operator, value ("a;b" for between and
    // in list), and/or, and two check boxes: auto search (ask the value at
    // each print or preview) and mandatory (a value must be given then).
    // With a dictionary its flags decide both: a field offers auto search
    // only where its AutoSearch flag is set, and Mandatory is the field's.
    QTableWidget* ConditionTable() const { return m_conditions; }
    QListWidget* SortList() const { return m_sort; }
    QLineEdit* NameEdit() const { return m_name; }

    // A condition row on `field` (its name in the table, as for AddSort);
    // false, and no row, when the field is not offered in search conditions.
    // The check boxes start from the dictionary's flags, else from the
    // arguments.
    bool AddCondition(const QString& field, model::TdaCriteriaOperator op, const QString& values,
                      model::TdaCriteriaJoin join = model::dacjAnd, bool autoSearch = false, bool mandatory = false);
    // Checks `field` in the sort list, in the given direction.
    void AddSort(const QString& field, bool ascending = true);

    // QueryChoiceError when the dictionary in use offers no field of the
    // table for output.
    QueryChoices Choices() const;
    QString ViewName() const;

private:
    void ShowTable(const QString& tableName);
    void ShowSearchFlags(int row, bool autoSearch, bool mandatory);

    SchemaSource m_source;
    TableInfo m_info;
    QList<OfferedField> m_offered;
    QComboBox* m_table;
    QListWidget* m_fields;
    QTableWidget* m_conditions;
    QListWidget* m_sort;
    QLineEdit* m_name;
};

// Where a search table has its Ask and Required check boxes.
struct SearchFlagColumns {
    int ask;
    int required;
};

// Puts the Ask and Required check boxes into row `row` of a search table.
// With `dictionaryField`, the condition's field as the data dictionary in
// use offers it, its flags decide: Ask can be checked only where its
// AutoSearch flag is set (and is, unless `autoSearch` is false), Required
// is its Mandatory flag and not the user's. Without, both are the user's,
// checked as the arguments say.
void showSearchFlags(QTableWidget& table, int row, SearchFlagColumns columns, const OfferedField* dictionaryField,
                     bool autoSearch, bool mandatory);

// The texts of the operators as the wizard offers them, in enum order.
QStringList operatorTexts();

// A condition's values as typed in one cell: between and in list take
// several, separated by ";"; blank and not blank none; the other operators
// the text as typed, ";" included.
QStringList typedValues(model::TdaCriteriaOperator op, const QString& typed);

}  // namespace dataworkspace
