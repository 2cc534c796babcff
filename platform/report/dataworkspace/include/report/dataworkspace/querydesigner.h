// The Query Designer: an existing query data view's tables and joins,
// output fields, calculations, search conditions, sort order and SQL text,
// each on its own tab. The widgets are the state; Edit() reads them.
#pragma once

#include "report/dataworkspace/queryedit.h"
#include "report/dataworkspace/schema.h"

#include <QDialog>
#include <QHash>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;
class TppDataDictionary;

namespace dataworkspace {

class TdaQueryDesigner : public QDialog {
    Q_OBJECT

public:
    enum Tab { TablesTab, FieldsTab, CalcsTab, SearchTab, SortTab, SQLTab };

    // Shows `edit`; the SQL may be typed by hand only when `allowEditSQL`.
    // With `dictionary` the tables and fields are offered as it says (under
    // their aliases, each field where its flags allow it).
    TdaQueryDesigner(const QueryEdit& edit, bool allowEditSQL, QWidget* parent = nullptr,
                     const TppDataDictionary* dictionary = nullptr);

    // Tries OK's change; the message to show when it failed, else empty.
    void SetApply(std::function<QString(const QueryEdit&)> apply) { m_apply = std::move(apply); }
    void accept() override;

    QueryEdit Edit() const;

    QTabWidget* Tabs() const { return m_tabs; }
    // Table, join, joined to, join fields ("Call=Call; Band=Band").
    QTableWidget* TableGrid() const { return m_tables; }
    QComboBox* NewTableBox() const { return m_newTable; }
    // One checkable row per field of every table, in output order; alias.
    QTableWidget* FieldGrid() const { return m_fields; }
    // Function, field, alias.
    QTableWidget* CalcGrid() const { return m_calcs; }
    // "(", field, operator, value ("a;b" for between and in list), ")", and/or,
    // ask at print (auto search), required; with a dictionary the last two
    // follow its flags as in the Query Wizard.
    QTableWidget* SearchGrid() const { return m_search; }
    // Field, direction.
    QTableWidget* SortGrid() const { return m_sort; }
    QPlainTextEdit* SQLEdit() const { return m_sqlText; }
    QCheckBox* EditSQLBox() const { return m_editSQL; }
    // The last failure of OK or of making the SQL text.
    QLabel* ErrorLabel() const { return m_error; }

    void AddTable(const QString& tableName, model::TdaJoinType join = model::dajtInner, const QString& joinTo = {},
                  const QString& joinFields = {});
    void RemoveTable(int row);
    // Moves the field row `row` up (-1) or down (+1).
    void MoveField(int row, int by);
    void AddCalc(model::TdaCalcType calc, const QString& tableName, const QString& fieldName, const QString& alias = {});
    void AddCondition(const ConditionChoice& condition);
    void AddSort(const QString& tableName, const QString& fieldName, bool ascending = true);

private:
    QWidget* page(QWidget* content);
    void buildTablesTab();
    void buildFieldsTab();
    void buildListTab(QTableWidget* grid, const QString& addText, const std::function<void()>& add);
    void buildSQLTab();
    enum Use { ForOutput, ForSearch, ForSort };
    const QList<OfferedField>* offeredOf(const QString& tableName);
    // The offered fields of every table for `use`, `fieldName` current (and
    // there even when not offered, so a stored choice is kept).
    QComboBox* fieldBox(Use use, const QString& tableName, const QString& fieldName);
    QPair<QString, QString> firstField(Use use);
    // The search row's field box, its Ask and Required boxes following the
    // field's dictionary flags as the wizard's do.
    void setSearchField(int row, const QString& tableName, const QString& fieldName, bool autoSearch, bool mandatory);
    void showSearchFlags(int row, bool autoSearch, bool mandatory);
    void refreshFields();
    void showSQL();
    void setHandEdited(bool edited);
    QueryChoices choices() const;

    SchemaSource m_source;
    bool m_allowEditSQL;
    QHash<QString, QList<OfferedField>> m_offered;
    QTabWidget* m_tabs;
    QTableWidget* m_tables;
    QComboBox* m_newTable;
    QTableWidget* m_fields;
    QTableWidget* m_calcs;
    QTableWidget* m_search;
    QTableWidget* m_sort;
    QPlainTextEdit* m_sqlText;
    QCheckBox* m_editSQL;
    QLabel* m_error;
    QList<QWidget*> m_choicePages;
    QList<QLabel*> m_notes;
    std::function<QString(const QueryEdit&)> m_apply;
};

// The texts of the calculations as the designer offers them, in enum order
// from dacaSum.
QStringList calcTexts();

}  // namespace dataworkspace
