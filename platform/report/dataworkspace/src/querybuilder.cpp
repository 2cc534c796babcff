/*
 * Turns query choices into a checked query, its SQL text and a data view that runs it, and reads
 * the choices back from a stored TdaSQL. check() validates everything against the real tables
 * first; only then do buildSQL() and addEntries() write to the TdaSQL, and addPipelineFields()
 * derives the pipeline's fields from those entries. The checked fields, conditions and sort
 * entries point into the query's table list, so that list must not grow or be copied apart once it
 * is filled. buildQueryDataView() makes a view outside the report, and putDataView() puts it in.
 */
#include "report/dataworkspace/querybuilder.h"

#include "pipelinefields.h"
#include "sqltext.h"

#include "report/model/criteriavalue.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

#include <memory>

namespace dataworkspace {
namespace {

// The context of the messages about a query's choices.
struct QueryText {
    Q_DECLARE_TR_FUNCTIONS(QueryText)
};

// The first character must be an ASCII letter or "_", so an empty name or one starting with a
// digit fails.
bool isPlainIdentifier(const QString& name)
{
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    return plain.match(name).hasMatch();
}

// The table's base name as an identifier: letters, digits and "_" only.
QString sqlAliasFor(const QString& tableName, const QList<CheckedTable>& taken)
{
    // "2004 Sales.DB" gives "2004_Sales", then "T2004_Sales" because an identifier cannot start
    // with a digit. If that is taken, the loop below returns "T2004_Sales_2".
    QString base = QFileInfo(tableName).completeBaseName();
    base.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    if (base.isEmpty() || base[0].isDigit())
        base.prepend(u'T');
    QString alias = base;
    for (int n = 2;; ++n) {
        bool used = false;
        // Compared without regard to case, as choicesOf() also looks aliases up in lower case.
        for (const CheckedTable& t : taken)
            used = used || t.sqlAlias.compare(alias, Qt::CaseInsensitive) == 0;
        if (!used)
            return alias;
        alias = base + u'_' + QString::number(n);
    }
}

// The pointer goes into query.tables and holds only while that list keeps its storage. An unknown
// name throws, so callers need no null check.
const CheckedTable* tableOf(const CheckedQuery& query, const QString& tableName)
{
    for (const CheckedTable& t : query.tables)
        if (t.choice.tableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return &t;
    throw QueryChoiceError(QueryText::tr("The table '%1' is not part of the query").arg(tableName));
}

// The result carries the name as the table spells it, whatever letter case the choice used.
FieldInfo fieldOf(const CheckedTable& table, const QString& fieldName)
{
    if (const FieldInfo* f = table.info.field(fieldName))
        return *f;
    throw QueryChoiceError(QueryText::tr("The table '%1' has no field '%2'").arg(table.info.tableName, fieldName));
}

void checkTables(const QueryChoices& choices, CheckedQuery& query)
{
    if (choices.tables.isEmpty())
        throw QueryChoiceError(QueryText::tr("The query needs a table"));
    for (const TableChoice& choice : choices.tables) {
        // Reading the table proves that it exists and supplies the fields for the later checks; a
        // table that cannot be read ends the check with EDatabaseError.
        CheckedTable t{choice, readTable(choices.databaseName, choice.tableName), {}};
        t.sqlAlias = sqlAliasFor(t.info.tableName, query.tables);
        // The first table has nothing to join to, so its join settings are not looked at.
        if (!query.tables.isEmpty()) {
            if (choice.joinType != model::dajtInner && choice.joinType != model::dajtLeftOuter)
                throw QueryChoiceError(QueryText::tr("The table '%1' needs an inner or left outer join").arg(choice.tableName));
            if (choice.joinFields.isEmpty())
                throw QueryChoiceError(QueryText::tr("The join of '%1' needs at least one pair of fields").arg(choice.tableName));
            // `t` is not in the list yet, so a join can only refer to a table that comes earlier
            // in the choices.
            const CheckedTable* to = tableOf(query, choice.joinTo);
            for (const auto& [left, right] : choice.joinFields) {
                // Called only to throw when a field is missing. The left name belongs to the table
                // joined to, the right one to the table being added.
                fieldOf(*to, left);
                fieldOf(t, right);
            }
        }
        query.tables.append(t);
    }
}

bool isNumber(model::TppDataType type)
{
    switch (type) {
    case model::dtInteger:
    case model::dtLongint:
    case model::dtSingle:
    case model::dtDouble:
    case model::dtExtended:
    case model::dtCurrency: return true;
    default: return false;
    }
}

QString calcName(model::TdaCalcType calc)
{
    switch (calc) {
    case model::dacaSum: return QStringLiteral("Sum");
    case model::dacaCount: return QStringLiteral("Count");
    case model::dacaMin: return QStringLiteral("Min");
    case model::dacaMax: return QStringLiteral("Max");
    case model::dacaAvg: return QStringLiteral("Avg");
    case model::dacaNone: break;
    }
    return {};
}

// "Sum_His_RST": a plain identifier, as a calculated column needs a name.
QString calcAlias(model::TdaCalcType calc, const QString& fieldName)
{
    QString name = fieldName;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    return calcName(calc) + u'_' + name;
}

void checkFields(const QueryChoices& choices, CheckedQuery& query)
{
    for (const FieldChoice& choice : choices.fields) {
        const CheckedTable* table = tableOf(query, choice.tableName);
        const FieldInfo field = fieldOf(*table, choice.fieldName);
        const bool calculated = choice.calc != model::dacaNone;
        // Count, Min and Max accept a field of any type; only Sum and Avg need numbers.
        if ((choice.calc == model::dacaSum || choice.calc == model::dacaAvg) && !isNumber(field.dataType))
            throw QueryChoiceError(QueryText::tr("%1 needs a number field; '%2' is not one").arg(calcName(choice.calc), field.name));
        // A given alias wins, then the made-up name of a calculated column, then the field's own
        // name.
        const QString alias = !choice.alias.isEmpty() ? choice.alias : calculated ? calcAlias(choice.calc, field.name) : field.name;
        // An uncalculated field without an alias skips this test, so a table's own field name such
        // as "Ship Date" is accepted as it is.
        if ((!choice.alias.isEmpty() || calculated) && !isPlainIdentifier(alias))
            throw QueryChoiceError(QueryText::tr("The column name '%1' may hold only letters, digits and _").arg(alias));
        // Choosing CustNo from two tables ends here unless one of them gets an alias; "custno" and
        // "CustNo" count as the same.
        for (const CheckedField& other : query.fields)
            if (other.alias.compare(alias, Qt::CaseInsensitive) == 0)
                throw QueryChoiceError(QueryText::tr("Two output columns are named '%1'; give one an alias").arg(alias));
        query.fields.append({table, field, alias, choice.shownAs.isEmpty() ? alias : choice.shownAs, choice.calc});
    }
    // No chosen fields means every field of every table, in table order.
    if (query.fields.isEmpty())
        for (const CheckedTable& table : query.tables)
            for (const FieldInfo& field : table.info.fields)
                query.fields.append({&table, field, field.name, field.name});
}

// Every value converts to the field's type before any SQL is made.
void checkValues(const ConditionChoice& choice, const FieldInfo& field)
{
    // The value of a like condition is a pattern and need not convert to the field's type.
    if (choice.op == model::dacoLike)
        return;
    try {
        // Only the conversion's failure matters here, the result is dropped. The error is passed
        // on as QueryChoiceError with the same message, so callers see one type for a bad choice.
        for (const QString& value : choice.values)
            CriteriaValue(field.dataType, value, field.name);
    } catch (const EDataError& e) {
        throw QueryChoiceError(e.Message());
    }
}

void checkParentheses(const QList<ConditionChoice>& conditions)
{
    int depth = 0;
    for (const ConditionChoice& c : conditions) {
        if (c.openParentheses < 0 || c.closeParentheses < 0)
            throw QueryChoiceError(QueryText::tr("A condition cannot have a negative number of parentheses"));
        // The running depth is tested at each condition, not just at the end: one close followed
        // by one open sums to 0, but reaches -1 at the first condition and is refused. Opens of 1,
        // 0 with closes of 0, 1 run through 1 and 0 and pass.
        depth += c.openParentheses - c.closeParentheses;
        if (depth < 0)
            throw QueryChoiceError(QueryText::tr("A ')' of the search conditions closes no '('"));
    }
    if (depth != 0)
        throw QueryChoiceError(QueryText::tr("The search conditions leave %1 '(' open").arg(depth));
}

void checkConditions(const QueryChoices& choices, CheckedQuery& query)
{
    for (const ConditionChoice& choice : choices.conditions) {
        const CheckedTable* table = tableOf(query, choice.tableName);
        const FieldInfo field = fieldOf(*table, choice.fieldName);
        const qsizetype given = choice.values.size();
        // Between takes two values, in list at least one, blank and not blank none, and the rest
        // one. An automatic-search condition is held to the same counts.
        const bool fits = choice.op == model::dacoBetween   ? given == 2
                          : choice.op == model::dacoInList  ? given >= 1
                          : choice.op == model::dacoBlank || choice.op == model::dacoNotBlank ? given == 0
                                                                                          : given == 1;
        if (!fits)
            throw QueryChoiceError(QueryText::tr("The condition on '%1' has %2 values, which its operator does not take")
                                       .arg(field.name)
                                       .arg(given));
        checkValues(choice, field);
        query.conditions.append({table, field, choice});
    }
    // Checked over the whole list, since a parenthesis may open at one condition and close at a
    // later one.
    checkParentheses(choices.conditions);
}

void checkSort(const QueryChoices& choices, CheckedQuery& query)
{
    // A sort field has to exist in a table of the query but need not be among the output columns.
    for (const SortChoice& choice : choices.sort) {
        const CheckedTable* table = tableOf(query, choice.tableName);
        query.sort.append({table, fieldOf(*table, choice.fieldName), choice.ascending});
    }
}

CheckedQuery check(const QueryChoices& choices)
{
    CheckedQuery query;
    // The list's elements are pointed at: room for all before any is added.
    query.tables.reserve(choices.tables.size());
    // Tables come first, because the other three checks look their tables up in the filled list
    // and keep pointers to them.
    checkTables(choices, query);
    checkFields(choices, query);
    checkConditions(choices, query);
    checkSort(choices, query);
    // Returning moves the list or shares its storage, so the table pointers inside the query stay
    // valid.
    return query;
}

void clearEntries(TdaSQL& sql)
{
    // Loops over a copy, as RemoveChild() changes the child list. Children of other kinds are left
    // in place.
    for (TppComponent* child : QList<TppComponent*>(sql.Children()))
        if (qobject_cast<TdaField*>(child) || qobject_cast<TdaTable*>(child) || qobject_cast<TdaCriteria*>(child) ||
            qobject_cast<TdaOrderField*>(child)) {
            sql.RemoveChild(child);
            delete child;
        }
}

// A sum of dtInteger becomes dtLongint so that the total has more room; other sums, Min, Max and
// plain fields keep the field's type.
model::TppDataType calcDataType(model::TdaCalcType calc, model::TppDataType type)
{
    switch (calc) {
    case model::dacaCount: return model::dtLongint;
    case model::dacaAvg: return model::dtDouble;
    case model::dacaSum: return type == model::dtInteger ? model::dtLongint : type;
    default: return type;
    }
}

// Expects a TdaSQL without earlier entries, so buildSQL() clears them first. What is stored here
// is what choicesOf() reads back, so a change to one needs its counterpart in the other.
void addEntries(TdaSQL& sql, const CheckedQuery& query)
{
    for (const CheckedField& f : query.fields) {
        auto* entry = new TdaField;
        entry->setFieldName(f.field.name);
        // The output column's name, by which the pipeline field finds its data; the table's own
        // name for it stays in FieldName.
        entry->setSQLFieldName(f.alias);
        entry->setAlias(f.alias);
        entry->setFieldAlias(f.shownAs);
        entry->setCalcType(f.calc);
        // Only plain, Min and Max columns hold a value as the field stores it and keep its size;
        // Sum, Count and Avg get 0.
        entry->setFieldLength(f.calc == model::dacaNone || f.calc == model::dacaMin || f.calc == model::dacaMax ? f.field.size : 0);
        entry->setDisplayWidth(entry->FieldLength());
        entry->setDataType(calcDataType(f.calc, f.field.dataType));
        entry->setTableAlias(f.table->choice.tableAlias.isEmpty() ? f.table->sqlAlias : f.table->choice.tableAlias);
        entry->setTableName(f.table->info.tableName);
        entry->setTableSQLAlias(f.table->sqlAlias);
        sql.AddChild(entry);
    }
    for (const CheckedTable& t : query.tables) {
        auto* table = new TdaTable;
        table->setChildType(5);
        table->setAlias(t.sqlAlias);
        table->setJoinType(t.choice.joinType);
        // Compares addresses, which works because `t` refers to the list's own element; a loop
        // over copies would make the first table look joined.
        if (&t != &query.tables.first()) {
            table->setJoinTableSQLAlias(tableOf(query, t.choice.joinTo)->sqlAlias);
            QStringList left, right;
            for (const auto& [l, r] : t.choice.joinFields) {
                // Pairs are split into two lists where equal positions belong together;
                // choicesOf() joins them again by index.
                left << l;
                right << r;
            }
            table->setJoinFieldNames1(left);
            table->setJoinFieldNames2(right);
        }
        table->setSQLAlias(t.sqlAlias);
        table->setTableAlias(t.choice.tableAlias.isEmpty() ? t.sqlAlias : t.choice.tableAlias);
        table->setTableName(t.info.tableName);
        sql.AddChild(table);
    }
    for (const CheckedCondition& c : query.conditions) {
        auto* criteria = new TdaCriteria;
        criteria->setTableSQLAlias(c.table->sqlAlias);
        criteria->setFieldName(c.field.name);
        criteria->setDataType(c.field.dataType);
        criteria->setOpenParentheses(c.choice.openParentheses);
        criteria->setCloseParentheses(c.choice.closeParentheses);
        criteria->setOperator(c.choice.op);
        criteria->setValues(c.choice.values);
        criteria->setJoin(c.choice.join);
        criteria->setAutoSearch(c.choice.autoSearch);
        criteria->setMandatory(c.choice.mandatory);
        sql.AddChild(criteria);
    }
    for (const CheckedSort& s : query.sort) {
        auto* order = new TdaOrderField;
        order->setTableSQLAlias(s.table->sqlAlias);
        order->setFieldName(s.field.name);
        order->setAscending(s.ascending);
        sql.AddChild(order);
    }
}

QString pipelineNameFor(const QString& viewName)
{
    QString name = viewName;
    name.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_]")), QStringLiteral("_"));
    // "Q1 Sales" becomes "Q1_Sales", and "2004 Sales" becomes "p2004_Sales", since a component
    // name cannot start with a digit.
    return name.isEmpty() || name[0].isDigit() ? u'p' + name : name;
}

}  // namespace

void addPipelineFields(TppDataPipeline& pipeline, const TdaSQL& sql)
{
    int position = 0;
    for (const TdaField* entry : sql.Fields()) {
        auto* field = new TppField;
        // The pipeline field takes the output column's name, so a sum of Qty without an alias is
        // found as "Sum_Qty", not "Qty".
        field->setFieldName(entry->SQLFieldName());
        field->setFieldAlias(entry->FieldAlias());
        field->setFieldLength(entry->FieldLength());
        field->setDisplayWidth(entry->DisplayWidth());
        field->setDataType(entry->DataType());
        field->setTableName(entry->TableSQLAlias());
        field->setPosition(position++);
        pipeline.AddChild(field);
    }
}

// Runs the full check and throws as buildSQL() does, but writes to no TdaSQL, so the text can be
// had without changing a view.
QStringList sqlTextOf(const QueryChoices& choices)
{
    return sqlText(check(choices));
}

QueryChoices choicesOf(const TdaSQL& sql)
{
    QueryChoices choices;
    choices.databaseName = sql.DatabaseName();
    // Conditions, sort entries and joins store a table's SQL alias, while choices name the table
    // itself; this maps one to the other, with keys in lower case.
    QHash<QString, QString> tableBySQLAlias;
    for (const TdaTable* t : sql.Tables()) {
        tableBySQLAlias.insert(t->SQLAlias().toLower(), t->TableName());
        TableChoice table;
        table.tableName = t->TableName();
        // An alias equal to the SQL alias is what addEntries() fills in by default, so it is read
        // back as none given.
        table.tableAlias = t->TableAlias() == t->SQLAlias() ? QString() : t->TableAlias();
        table.joinType = t->JoinType();
        // The map holds the tables read so far, which is enough because a join refers to an
        // earlier table. The first table has no join alias, and an alias not found gives an empty
        // name.
        table.joinTo = tableBySQLAlias.value(t->JoinTableSQLAlias().toLower());
        const QStringList left = t->JoinFieldNames1();
        const QStringList right = t->JoinFieldNames2();
        // Stops at the shorter list, so a name without a partner is dropped rather than read past
        // the end.
        for (qsizetype i = 0; i < std::min(left.size(), right.size()); ++i)
            table.joinFields.append({left[i], right[i]});
        choices.tables.append(table);
    }
    for (const TdaField* f : sql.Fields()) {
        // Falls back to the field's name when no output name is stored. An output name equal to
        // FieldName becomes an empty alias, while "Sum_Qty" on Qty comes back as an explicit one.
        const QString name = f->SQLFieldName().isEmpty() ? f->FieldName() : f->SQLFieldName();
        const QString shownAs = f->FieldAlias() == name ? QString() : f->FieldAlias();
        choices.fields.append({f->TableName(), f->FieldName(), name == f->FieldName() ? QString() : name, shownAs, f->CalcType()});
    }
    for (const TdaCriteria* c : sql.Criteria()) {
        ConditionChoice condition;
        condition.tableName = tableBySQLAlias.value(c->TableSQLAlias().toLower());
        condition.fieldName = c->FieldName();
        condition.op = c->Operator();
        condition.values = c->Values();
        condition.join = c->Join();
        condition.autoSearch = c->AutoSearch();
        condition.mandatory = c->Mandatory();
        condition.openParentheses = c->OpenParentheses();
        condition.closeParentheses = c->CloseParentheses();
        choices.conditions.append(condition);
    }
    for (const TdaOrderField* o : sql.OrderFields())
        choices.sort.append({tableBySQLAlias.value(o->TableSQLAlias().toLower()), o->FieldName(), o->Ascending()});
    return choices;
}

void buildSQL(TdaSQL& sql, const QueryChoices& choices)
{
    // Both the check and the text are finished before the first change, so choices that are
    // refused leave `sql` as it was.
    const CheckedQuery query = check(choices);
    const QStringList text = sqlText(query);
    clearEntries(sql);
    addEntries(sql, query);
    sql.setDatabaseName(choices.databaseName);
    // The text was generated from the entries, so it does not count as typed by hand.
    sql.setEditSQLAsText(false);
    sql.setSQLText(text);
}

// The report is only read: the view gets a reference to it but does not join its data module, so a
// failure at any step, opening included, leaves the report unchanged.
std::unique_ptr<TdaBDEQueryDataView> buildQueryDataView(TppReport& report, const QString& viewName,
                                                        const QueryChoices& choices)
{
    // Trimming serves this test only; the caption keeps the spaces it was given.
    if (viewName.trimmed().isEmpty())
        throw QueryChoiceError(QueryText::tr("The data view needs a name"));
    if (const TdaDataModule* module = report.DataModule())
        for (const TdaDataView* view : module->DataViews())
            if (view->UserName().compare(viewName, Qt::CaseInsensitive) == 0)
                throw QueryChoiceError(QueryText::tr("A data view named '%1' exists already").arg(viewName));

    auto view = std::make_unique<TdaBDEQueryDataView>();
    auto* sql = new TdaSQL;
    sql->setName(QStringLiteral("daSQL1"));
    view->AddChild(sql);
    // Must come before addPipelineFields(), which reads the entries made here.
    buildSQL(*sql, choices);

    const QString pipelineName = pipelineNameFor(viewName);
    auto* pipeline = new TppChildBDEPipeline;
    pipeline->setName(pipelineName);
    pipeline->setUserName(pipelineName);
    // The fields are added below from the SQL entries, with their aliases and types, so the
    // pipeline must not create its own.
    pipeline->setAutoCreateFields(false);
    view->AddChild(pipeline);
    sql->setDataPipelineName(pipelineName);
    addPipelineFields(*pipeline, *sql);

    view->setUserName(viewName);
    view->setReport(&report);
    view->OpenData();
    return view;
}

// Answers whether the data module had to be made for this view, so that a caller can tell it from
// one that was there before.
bool putDataView(TppReport& report, TdaDataView& view, int index)
{
    const bool made = report.DataModule() == nullptr;
    TdaDataModule* module = report.EnsureDataModule();
    if (made)
        module->setName(QStringLiteral("daDataModule1"));
    // An empty name marks a view that was never placed. One that has a name, such as a view put
    // back, keeps its name, position and column widths.
    if (view.Name().isEmpty()) {
        // A new view's window goes right of the others.
        const int others = int(module->DataViews().size());
        view.setName(report.MakeUniqueName(QStringLiteral("daBDEQueryDataView")));
        // With two views present the new one starts at 10 + 2 * 250 = 510; at a width of 240 that
        // leaves a gap of 10 between windows.
        view.setLeft(10 + others * 250);
        view.setTop(10);
        view.setWidth(240);
        view.setHeight(300);
        view.setNameColumnWidth(105);
        view.setSizeColumnWidth(35);
        view.setTypeColumnWidth(52);
    }
    const int count = int(module->Children().size());
    // The index counts all children of the module, not only views. A negative index or one past
    // the end appends.
    module->InsertChild(index < 0 || index > count ? count : index, &view);
    view.setReport(&report);
    return made;
}

TdaBDEQueryDataView* createQueryDataView(TppReport& report, const QString& viewName, const QueryChoices& choices)
{
    std::unique_ptr<TdaBDEQueryDataView> view = buildQueryDataView(report, viewName, choices);
    // Ownership passes to the report's data module with putDataView(); the returned pointer is for
    // use only.
    TdaBDEQueryDataView* added = view.release();
    putDataView(report, *added);
    return added;
}

}  // namespace dataworkspace
