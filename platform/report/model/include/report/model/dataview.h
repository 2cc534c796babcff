// The report's data module and its query data views. A query data view owns
// its pipeline and its SQL object; opening the pipeline runs the SQL through
// the engine on the database the SQL object names.
#pragma once

#include "report/model/component.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"
#include "report/model/types.h"

#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QVariantList>

#include <memory>

namespace engine {
class TQuery;
}

class TdaField : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QString Alias READ Alias WRITE setAlias)
    Q_PROPERTY(bool AutoSearch READ AutoSearch WRITE setAutoSearch)
    Q_PROPERTY(model::TdaCalcType CalcType READ CalcType WRITE setCalcType)
    Q_PROPERTY(int ChildType READ ChildType WRITE setChildType)
    Q_PROPERTY(model::TppDataType DataType READ DataType WRITE setDataType)
    Q_PROPERTY(int DisplayWidth READ DisplayWidth WRITE setDisplayWidth)
    Q_PROPERTY(QString FieldAlias READ FieldAlias WRITE setFieldAlias)
    Q_PROPERTY(int FieldLength READ FieldLength WRITE setFieldLength)
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(bool Linkable READ Linkable WRITE setLinkable)
    Q_PROPERTY(bool Mandatory READ Mandatory WRITE setMandatory)
    Q_PROPERTY(bool Searchable READ Searchable WRITE setSearchable)
    Q_PROPERTY(bool Selectable READ Selectable WRITE setSelectable)
    Q_PROPERTY(bool Sortable READ Sortable WRITE setSortable)
    Q_PROPERTY(QString SQLFieldName READ SQLFieldName WRITE setSQLFieldName)
    Q_PROPERTY(QString TableAlias READ TableAlias WRITE setTableAlias)
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)
    Q_PROPERTY(QString TableSQLAlias READ TableSQLAlias WRITE setTableSQLAlias)

public:
    Q_INVOKABLE explicit TdaField(QObject* owner = nullptr);

    QString Alias() const { return m_alias; }
    void setAlias(const QString& v) { m_alias = v; }
    bool AutoSearch() const { return m_autoSearch; }
    void setAutoSearch(bool v) { m_autoSearch = v; }
    // dacaNone for a plain column; FieldName is then the calculation's field.
    model::TdaCalcType CalcType() const { return m_calcType; }
    void setCalcType(model::TdaCalcType v) { m_calcType = v; }
    int ChildType() const { return m_childType; }
    void setChildType(int v) { m_childType = v; }
    model::TppDataType DataType() const { return m_dataType; }
    void setDataType(model::TppDataType v) { m_dataType = v; }
    int DisplayWidth() const { return m_displayWidth; }
    void setDisplayWidth(int v) { m_displayWidth = v; }
    QString FieldAlias() const { return m_fieldAlias; }
    void setFieldAlias(const QString& v) { m_fieldAlias = v; }
    int FieldLength() const { return m_fieldLength; }
    void setFieldLength(int v) { m_fieldLength = v; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v) { m_fieldName = v; }
    bool Linkable() const { return m_linkable; }
    void setLinkable(bool v) { m_linkable = v; }
    bool Mandatory() const { return m_mandatory; }
    void setMandatory(bool v) { m_mandatory = v; }
    bool Searchable() const { return m_searchable; }
    void setSearchable(bool v) { m_searchable = v; }
    bool Selectable() const { return m_selectable; }
    void setSelectable(bool v) { m_selectable = v; }
    bool Sortable() const { return m_sortable; }
    void setSortable(bool v) { m_sortable = v; }
    QString SQLFieldName() const { return m_sqlFieldName; }
    void setSQLFieldName(const QString& v) { m_sqlFieldName = v; }
    QString TableAlias() const { return m_tableAlias; }
    void setTableAlias(const QString& v) { m_tableAlias = v; }
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& v) { m_tableName = v; }
    QString TableSQLAlias() const { return m_tableSQLAlias; }
    void setTableSQLAlias(const QString& v) { m_tableSQLAlias = v; }

private:
    QString m_alias;
    bool m_autoSearch = false;
    model::TdaCalcType m_calcType = model::dacaNone;
    int m_childType = 0;
    model::TppDataType m_dataType = model::dtString;
    int m_displayWidth = 0;
    QString m_fieldAlias;
    int m_fieldLength = 0;
    QString m_fieldName;
    bool m_linkable = true;
    bool m_mandatory = false;
    bool m_searchable = true;
    bool m_selectable = true;
    bool m_sortable = true;
    QString m_sqlFieldName;
    QString m_tableAlias;
    QString m_tableName;
    QString m_tableSQLAlias;
};

class TdaTable : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QString Alias READ Alias WRITE setAlias)
    Q_PROPERTY(int ChildType READ ChildType WRITE setChildType)
    Q_PROPERTY(QStringList JoinFieldNames1 READ JoinFieldNames1 WRITE setJoinFieldNames1)
    Q_PROPERTY(QStringList JoinFieldNames2 READ JoinFieldNames2 WRITE setJoinFieldNames2)
    Q_PROPERTY(QString JoinTableSQLAlias READ JoinTableSQLAlias WRITE setJoinTableSQLAlias)
    Q_PROPERTY(model::TdaJoinType JoinType READ JoinType WRITE setJoinType)
    Q_PROPERTY(QString SQLAlias READ SQLAlias WRITE setSQLAlias)
    Q_PROPERTY(QString TableAlias READ TableAlias WRITE setTableAlias)
    Q_PROPERTY(QString TableName READ TableName WRITE setTableName)

public:
    Q_INVOKABLE explicit TdaTable(QObject* owner = nullptr);

    QString Alias() const { return m_alias; }
    void setAlias(const QString& v) { m_alias = v; }
    int ChildType() const { return m_childType; }
    void setChildType(int v) { m_childType = v; }
    // The join with an earlier table: its SQL alias, and the fields of that
    // table (1) matched pairwise with the fields of this one (2).
    QStringList JoinFieldNames1() const { return m_joinFieldNames1; }
    void setJoinFieldNames1(const QStringList& v) { m_joinFieldNames1 = v; }
    QStringList JoinFieldNames2() const { return m_joinFieldNames2; }
    void setJoinFieldNames2(const QStringList& v) { m_joinFieldNames2 = v; }
    QString JoinTableSQLAlias() const { return m_joinTableSQLAlias; }
    void setJoinTableSQLAlias(const QString& v) { m_joinTableSQLAlias = v; }
    model::TdaJoinType JoinType() const { return m_joinType; }
    void setJoinType(model::TdaJoinType v) { m_joinType = v; }
    QString SQLAlias() const { return m_sqlAlias; }
    void setSQLAlias(const QString& v) { m_sqlAlias = v; }
    QString TableAlias() const { return m_tableAlias; }
    void setTableAlias(const QString& v) { m_tableAlias = v; }
    QString TableName() const { return m_tableName; }
    void setTableName(const QString& v) { m_tableName = v; }

private:
    QString m_alias;
    int m_childType = 0;
    QStringList m_joinFieldNames1;
    QStringList m_joinFieldNames2;
    QString m_joinTableSQLAlias;
    model::TdaJoinType m_joinType = model::dajtNone;
    QString m_sqlAlias;
    QString m_tableAlias;
    QString m_tableName;
};

// A search condition: the field, the operator and the values as the user
// typed them. The values run as bound parameters of the SQL, never as text,
// converted to the field's DataType (dtNotKnown: bound as typed).
class TdaCriteria : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoSearch READ AutoSearch WRITE setAutoSearch)
    Q_PROPERTY(int CloseParentheses READ CloseParentheses WRITE setCloseParentheses)
    Q_PROPERTY(model::TppDataType DataType READ DataType WRITE setDataType)
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(model::TdaCriteriaJoin Join READ Join WRITE setJoin)
    Q_PROPERTY(bool Mandatory READ Mandatory WRITE setMandatory)
    Q_PROPERTY(int OpenParentheses READ OpenParentheses WRITE setOpenParentheses)
    Q_PROPERTY(model::TdaCriteriaOperator Operator READ Operator WRITE setOperator)
    Q_PROPERTY(QString TableSQLAlias READ TableSQLAlias WRITE setTableSQLAlias)
    Q_PROPERTY(QStringList Values READ Values WRITE setValues)

public:
    Q_INVOKABLE explicit TdaCriteria(QObject* owner = nullptr);

    bool AutoSearch() const { return m_autoSearch; }
    void setAutoSearch(bool v) { m_autoSearch = v; }
    // How many "(" open before the condition and ")" close after it.
    int CloseParentheses() const { return m_closeParentheses; }
    void setCloseParentheses(int v) { m_closeParentheses = v; }
    int OpenParentheses() const { return m_openParentheses; }
    void setOpenParentheses(int v) { m_openParentheses = v; }
    model::TppDataType DataType() const { return m_dataType; }
    void setDataType(model::TppDataType v) { m_dataType = v; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v) { m_fieldName = v; }
    model::TdaCriteriaJoin Join() const { return m_join; }
    void setJoin(model::TdaCriteriaJoin v) { m_join = v; }
    bool Mandatory() const { return m_mandatory; }
    void setMandatory(bool v) { m_mandatory = v; }
    model::TdaCriteriaOperator Operator() const { return m_operator; }
    void setOperator(model::TdaCriteriaOperator v) { m_operator = v; }
    QString TableSQLAlias() const { return m_tableSQLAlias; }
    void setTableSQLAlias(const QString& v) { m_tableSQLAlias = v; }
    QStringList Values() const { return m_values; }
    void setValues(const QStringList& v) { m_values = v; }

    // How many values the operator takes: 2 for between, all the values
    // for an in list, none for blank and not blank, else 1.
    int ValueCount() const;
    // The values as bound: the typed ones converted to DataType; EDataError
    // naming the field and the value when one does not convert.
    QVariantList BoundValues() const;

private:
    bool m_autoSearch = false;
    int m_closeParentheses = 0;
    model::TppDataType m_dataType = model::dtNotKnown;
    int m_openParentheses = 0;
    QString m_fieldName;
    model::TdaCriteriaJoin m_join = model::dacjAnd;
    bool m_mandatory = false;
    model::TdaCriteriaOperator m_operator = model::dacoEqual;
    QString m_tableSQLAlias;
    QStringList m_values;
};

// One sort field of a query data view.
class TdaOrderField : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(bool Ascending READ Ascending WRITE setAscending)
    Q_PROPERTY(QString FieldName READ FieldName WRITE setFieldName)
    Q_PROPERTY(QString TableSQLAlias READ TableSQLAlias WRITE setTableSQLAlias)

public:
    Q_INVOKABLE explicit TdaOrderField(QObject* owner = nullptr);

    bool Ascending() const { return m_ascending; }
    void setAscending(bool v) { m_ascending = v; }
    QString FieldName() const { return m_fieldName; }
    void setFieldName(const QString& v) { m_fieldName = v; }
    QString TableSQLAlias() const { return m_tableSQLAlias; }
    void setTableSQLAlias(const QString& v) { m_tableSQLAlias = v; }

private:
    bool m_ascending = true;
    QString m_fieldName;
    QString m_tableSQLAlias;
};

class TdaSQL : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(QString DataPipelineName READ DataPipelineName WRITE setDataPipelineName)
    Q_PROPERTY(QString DatabaseName READ DatabaseName WRITE setDatabaseName)
    Q_PROPERTY(model::TdaDatabaseType DatabaseType READ DatabaseType WRITE setDatabaseType)
    Q_PROPERTY(bool EditSQLAsText READ EditSQLAsText WRITE setEditSQLAsText)
    Q_PROPERTY(QColor LinkColor READ LinkColor WRITE setLinkColor)
    Q_PROPERTY(int MaxSQLFieldAliasLength READ MaxSQLFieldAliasLength WRITE setMaxSQLFieldAliasLength)
    Q_PROPERTY(QStringList SQLText READ SQLText WRITE setSQLText)
    Q_PROPERTY(model::TdaSQLType SQLType READ SQLType WRITE setSQLType)

public:
    Q_INVOKABLE explicit TdaSQL(QObject* owner = nullptr);

    QString DataPipelineName() const { return m_dataPipelineName; }
    void setDataPipelineName(const QString& v) { m_dataPipelineName = v; }
    QString DatabaseName() const { return m_databaseName; }
    void setDatabaseName(const QString& v) { m_databaseName = v; }
    model::TdaDatabaseType DatabaseType() const { return m_databaseType; }
    void setDatabaseType(model::TdaDatabaseType v) { m_databaseType = v; }
    bool EditSQLAsText() const { return m_editSQLAsText; }
    void setEditSQLAsText(bool v) { m_editSQLAsText = v; }
    QColor LinkColor() const { return m_linkColor; }
    void setLinkColor(const QColor& v) { m_linkColor = v; }
    int MaxSQLFieldAliasLength() const { return m_maxAliasLength; }
    void setMaxSQLFieldAliasLength(int v) { m_maxAliasLength = v; }
    // The SQL text, one entry per line, kept exactly (trailing blanks too).
    QStringList SQLText() const { return m_sqlText; }
    void setSQLText(const QStringList& v) { m_sqlText = v; }
    model::TdaSQLType SQLType() const { return m_sqlType; }
    void setSQLType(model::TdaSQLType v) { m_sqlType = v; }

    QList<TdaField*> Fields() const { return ChildrenOfType<TdaField>(); }
    QList<TdaTable*> Tables() const { return ChildrenOfType<TdaTable>(); }
    QList<TdaCriteria*> Criteria() const { return ChildrenOfType<TdaCriteria>(); }
    QList<TdaOrderField*> OrderFields() const { return ChildrenOfType<TdaOrderField>(); }
    // The values of the criteria in the order of their placeholders in the
    // SQL text a run uses.
    QVariantList ParamValues() const;
    // The SQL text a run uses: without the optional auto-search conditions
    // answered with no value, so an unanswered search restricts nothing.
    // Hand-edited text runs as typed, those conditions bound as empty
    // values: where they stand in it is not known.
    QStringList RunSQLText() const;
    bool CanHold(const TppComponent* child) const override;

private:
    // Per criterion, whether the run leaves it out; none when the text
    // holds no WHERE clause the criteria make.
    QList<bool> LeftOutCriteria() const;

    QString m_dataPipelineName;
    QString m_databaseName;
    model::TdaDatabaseType m_databaseType = model::dtParadox;
    bool m_editSQLAsText = false;
    QColor m_linkColor = Qt::black;
    int m_maxAliasLength = 25;
    QStringList m_sqlText;
    model::TdaSQLType m_sqlType = model::sqBDELocal;
};

class TdaDataView : public TppComponent {
    Q_OBJECT
    Q_PROPERTY(int AutoSearchTabOrder READ AutoSearchTabOrder WRITE setAutoSearchTabOrder)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int NameColumnWidth READ NameColumnWidth WRITE setNameColumnWidth)
    Q_PROPERTY(TppReport* Report READ Report WRITE setReport)
    Q_PROPERTY(int SizeColumnWidth READ SizeColumnWidth WRITE setSizeColumnWidth)
    Q_PROPERTY(int SortMode READ SortMode WRITE setSortMode)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int TypeColumnWidth READ TypeColumnWidth WRITE setTypeColumnWidth)
    Q_PROPERTY(int Width READ Width WRITE setWidth)

public:
    Q_INVOKABLE explicit TdaDataView(QObject* owner = nullptr);

    int AutoSearchTabOrder() const { return m_autoSearchTabOrder; }
    void setAutoSearchTabOrder(int v) { m_autoSearchTabOrder = v; }
    // The window of the view in the designer's data workspace, in pixels.
    int Left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    int Width() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void setHeight(int v) { m_height = v; }
    int NameColumnWidth() const { return m_nameColumnWidth; }
    void setNameColumnWidth(int v) { m_nameColumnWidth = v; }
    int SizeColumnWidth() const { return m_sizeColumnWidth; }
    void setSizeColumnWidth(int v) { m_sizeColumnWidth = v; }
    int SortMode() const { return m_sortMode; }
    void setSortMode(int v) { m_sortMode = v; }
    int TypeColumnWidth() const { return m_typeColumnWidth; }
    void setTypeColumnWidth(int v) { m_typeColumnWidth = v; }
    // The report the view belongs to (it reaches it also by its parents).
    TppReport* Report() const override;
    void setReport(TppReport* report) { m_report = report; }

    QList<TppDataPipeline*> DataPipelines() const { return ChildrenOfType<TppDataPipeline>(); }

    // Opens the view's data; EDataError saying why when it cannot.
    virtual void OpenData() {}
    virtual void CloseData() {}

private:
    int m_autoSearchTabOrder = 0;
    int m_height = 0;
    int m_left = 0;
    int m_nameColumnWidth = 0;
    QPointer<TppReport> m_report;
    int m_sizeColumnWidth = 0;
    int m_sortMode = 0;
    int m_top = 0;
    int m_typeColumnWidth = 0;
    int m_width = 0;
};

class TdaQueryDataView : public TdaDataView {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TdaQueryDataView(QObject* owner = nullptr);

    TdaSQL* SQL() const;
    bool CanHold(const TppComponent* child) const override;
};

// A query data view over the engine: its query runs the SQL text on the
// database DatabaseName names, an alias or an open TDatabase of the session.
class TdaBDEQueryDataView : public TdaQueryDataView {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TdaBDEQueryDataView(QObject* owner = nullptr);
    ~TdaBDEQueryDataView() override;

    TppChildBDEPipeline* Pipeline() const;
    engine::TQuery* Query() const { return m_query.get(); }

    // "<UserName>: database '<name>' does not exist" when DatabaseName names
    // neither; the engine's message after "<UserName>: " when the query fails.
    void OpenData() override;
    void CloseData() override;

protected:
    void ChildAdded(TppComponent* child) override;

private:
    std::unique_ptr<engine::TQuery> m_query;
    std::unique_ptr<engine::TDataSource> m_dataSource;
};

class TdaDataModule : public TppComponent {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TdaDataModule(QObject* owner = nullptr);

    QList<TdaDataView*> DataViews() const { return ChildrenOfType<TdaDataView>(); }
    bool CanHold(const TppComponent* child) const override;
};
