// Query choices -> SQL text -> rows, over the fixture's label table and log.
#include "fixture.h"

#include "report/dataworkspace/datamodule.h"
#include "report/dataworkspace/querybuilder.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "engine/engine.h"

using namespace dataworkspace;

namespace {

TableChoice table(const QString& name, const QString& alias = {})
{
    TableChoice t;
    t.tableName = name;
    t.tableAlias = alias;
    return t;
}

// A condition on a table of the caller's choice, for queries over the log or over both tables;
// join keeps its default.
ConditionChoice on(const char* table, const char* field, model::TdaCriteriaOperator op, QStringList values = {})
{
    ConditionChoice c;
    c.tableName = QString::fromLatin1(table);
    c.fieldName = QString::fromLatin1(field);
    c.op = op;
    c.values = values;
    return c;
}

// A condition on the label table. The join links it to the condition before it, so dacjOr on the
// second of two gives "first OR second".
ConditionChoice where(const char* field, model::TdaCriteriaOperator op, QStringList values = {},
                      model::TdaCriteriaJoin join = model::dacjAnd)
{
    ConditionChoice c;
    c.tableName = QStringLiteral("QSLLabels.DB");
    c.fieldName = QString::fromLatin1(field);
    c.op = op;
    c.values = values;
    c.join = join;
    return c;
}

// The default sort by Call makes the row order predictable, so tests can compare whole lists. No
// fields are chosen, which selects the table's three columns.
QueryChoices labelsBy(QList<ConditionChoice> conditions, QList<SortChoice> sort = {{"QSLLabels.DB", "Call", true}})
{
    QueryChoices c;
    c.databaseName = QStringLiteral("korvel");
    c.tables = {table(QStringLiteral("QSLLabels.DB"), QStringLiteral("QSL labels"))};
    c.conditions = conditions;
    c.sort = sort;
    return c;
}

struct Case {
    const char* name;
    QList<ConditionChoice> conditions;
    QStringList calls;   // the rows' calls, in order
};

// Views made by callsOf stay in the shared report, and a second view of the same name is refused.
// A test that calls it more than once therefore needs a new viewName each time, or a report of its
// own.
class QueryBuilder : public DataFixture {
protected:
    // Runs `choices` through a new view of `report`; the view's rows' Calls.
    QStringList callsOf(const QueryChoices& choices, const char* viewName = "Query_QSLLabels")
    {
        TdaBDEQueryDataView* view = createQueryDataView(report, QString::fromLatin1(viewName), choices);
        return column(*view->Query(), QStringLiteral("Call"));
    }
    TppReport report;
};

}  // namespace

TEST_F(QueryBuilder, EveryOperatorAndJoinReturnsTheRightRows)
{
    using namespace model;
    const QStringList all = {"DL1ABC", "EA3QQ", "F5AAA", "G4XYZ", "JA1ZZZ", "K1O'B"};
    // The expected lists follow from the fixture's rows. "%an%" finds Germany, England, France and
    // Japan but not United States; the range "E" to "G5" takes in G4XYZ because "4" sorts before
    // "5". EA3QQ is the one row with a blank Country, so it alone separates blank from not blank.
    const Case cases[] = {
        {"no condition", {}, all},
        {"=", {where("Prefix", dacoEqual, {"DL"})}, {"DL1ABC"}},
        {"<>", {where("Prefix", dacoNotEqual, {"DL"})}, {"EA3QQ", "F5AAA", "G4XYZ", "JA1ZZZ", "K1O'B"}},
        {"<", {where("Call", dacoLess, {"F5AAA"})}, {"DL1ABC", "EA3QQ"}},
        {"<=", {where("Call", dacoLessOrEqual, {"F5AAA"})}, {"DL1ABC", "EA3QQ", "F5AAA"}},
        {">", {where("Call", dacoGreater, {"G4XYZ"})}, {"JA1ZZZ", "K1O'B"}},
        {">=", {where("Call", dacoGreaterOrEqual, {"G4XYZ"})}, {"G4XYZ", "JA1ZZZ", "K1O'B"}},
        {"like", {where("Country", dacoLike, {"%an%"})}, {"DL1ABC", "F5AAA", "G4XYZ", "JA1ZZZ"}},
        {"between", {where("Call", dacoBetween, {"E", "G5"})}, {"EA3QQ", "F5AAA", "G4XYZ"}},
        {"in list", {where("Prefix", dacoInList, {"DL", "K", "XX"})}, {"DL1ABC", "K1O'B"}},
        {"blank", {where("Country", dacoBlank)}, {"EA3QQ"}},
        {"not blank", {where("Country", dacoNotBlank)}, {"DL1ABC", "F5AAA", "G4XYZ", "JA1ZZZ", "K1O'B"}},
        {"or", {where("Prefix", dacoEqual, {"DL"}), where("Prefix", dacoEqual, {"G"}, dacjOr)}, {"DL1ABC", "G4XYZ"}},
        {"and", {where("Country", dacoLike, {"%an%"}), where("Prefix", dacoNotEqual, {"F"})}, {"DL1ABC", "G4XYZ", "JA1ZZZ"}},
        {"field name in other case", {where("prefix", dacoEqual, {"G"})}, {"G4XYZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh report for each case, since the view name is the same each time and would be
        // refused as a duplicate.
        TppReport fresh;
        TdaBDEQueryDataView* view = createQueryDataView(fresh, QStringLiteral("Query_QSLLabels"), labelsBy(c.conditions));
        EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), c.calls);
    }
}

TEST_F(QueryBuilder, TypedValuesAreBoundAndNeverChangeTheStatement)
{
    using namespace model;
    // Each value would alter the result if it were pasted into the statement. With "x' OR '1'='1"
    // as a Prefix, the pasted text would be true for the whole table and return six rows; bound as
    // a parameter, it is compared as plain text and returns none.
    const Case cases[] = {
        {"quote in a value", {where("Call", dacoEqual, {"K1O'B"})}, {"K1O'B"}},
        {"semicolon and SQL words", {where("Country", dacoEqual, {"France; DROP TABLE"})}, {"F5AAA"}},
        {"an always-true tail is just text", {where("Country", dacoEqual, {"Japan' OR '1'='1"})}, {"JA1ZZZ"}},
        {"the same tail matches nothing elsewhere", {where("Prefix", dacoEqual, {"x' OR '1'='1"})}, {}},
        {"double quote and comment", {where("Call", dacoEqual, {"\" OR 1=1 --"})}, {}},
        {"like with a quote", {where("Call", dacoLike, {"%'%"})}, {"K1O'B"}},
        {"in list of hostile values", {where("Prefix", dacoInList, {"'); DELETE FROM lb; --", "G"})}, {"G4XYZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TppReport fresh;
        TdaBDEQueryDataView* view = createQueryDataView(fresh, QStringLiteral("Query_QSLLabels"), labelsBy(c.conditions));
        EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), c.calls);
        // The values must not occur in the statement at all. The search is case sensitive and also
        // sees the statement's own words, so a new case with a value such as "Call" would fail
        // here, because that name stands in the ORDER BY line.
        const QString text = view->SQL()->SQLText().join(u'\n');
        for (const ConditionChoice& cond : c.conditions)
            for (const QString& value : cond.values)
                EXPECT_FALSE(text.contains(value)) << text.toStdString();
    }
    // Nothing was written: the log still holds its five contacts.
    QueryChoices log;
    log.databaseName = QStringLiteral("korvel");
    log.tables = {table(QStringLiteral("lb.DB"))};
    // Only the number of rows is checked, as this query has no sort and its order is not fixed.
    EXPECT_EQ(callsOf(log, "Log").size(), 5);
}

TEST_F(QueryBuilder, BuildsTheEntriesAndTextOfTheSQLObject)
{
    QueryChoices choices = labelsBy({where("Prefix", model::dacoInList, {"DL", "G"}), where("Country", model::dacoBlank, {}, model::dacjOr)},
                                    {{"QSLLabels.DB", "Call", false}});
    // The second field is written in another case on purpose: the table and field are still found,
    // and the SQL gets the spelling of the table itself, "Country". The third member, "Land",
    // becomes the column's name in the result.
    choices.fields = {{"QSLLabels.DB", "Call", {}}, {"qsllabels.db", "country", "Land"}};
    TdaSQL sql;
    buildSQL(sql, choices);
    // One line per clause. IN gets one placeholder per value, and the blank test covers both NULL
    // and the empty string, in parentheses so that the OR inside it stays apart from the join
    // between the conditions.
    EXPECT_EQ(sql.SQLText(), (QStringList{"SELECT QSLLabels.\"Call\", QSLLabels.\"Country\" Land",
                                          "FROM \"QSLLabels.DB\" QSLLabels",
                                          "WHERE QSLLabels.\"Prefix\" IN (?, ?) OR (QSLLabels.\"Country\" IS NULL OR QSLLabels.\"Country\" = '')",
                                          "ORDER BY QSLLabels.\"Call\" DESC"}));
    // Values come in the order of their placeholders. The blank condition adds none, so two values
    // match the two question marks.
    EXPECT_EQ(sql.ParamValues(), (QVariantList{"DL", "G"}));
    ASSERT_EQ(sql.Fields().size(), 2);
    EXPECT_EQ(sql.Fields()[1]->FieldName(), "Country");
    EXPECT_EQ(sql.Fields()[1]->SQLFieldName(), "Land");
    // The choices give no length; 40 is the size the fixture declared for Country.
    EXPECT_EQ(sql.Fields()[1]->FieldLength(), 40);
    EXPECT_EQ(sql.Fields()[1]->TableAlias(), "QSL labels");
    ASSERT_EQ(sql.Tables().size(), 1);
    EXPECT_EQ(sql.Tables()[0]->TableName(), "QSLLabels.DB");
    EXPECT_EQ(sql.Tables()[0]->SQLAlias(), "QSLLabels");
    ASSERT_EQ(sql.Criteria().size(), 2);
    EXPECT_EQ(sql.Criteria()[1]->Join(), model::dacjOr);
    ASSERT_EQ(sql.OrderFields().size(), 1);
    EXPECT_FALSE(sql.OrderFields()[0]->Ascending());

    // Built again from other choices, the old entries go.
    buildSQL(sql, labelsBy({}));
    EXPECT_EQ(sql.Criteria().size(), 0);
    // With no fields chosen, the rebuilt object has entries for Call, Country and Prefix, not the
    // two from before.
    EXPECT_EQ(sql.Fields().size(), 3);
}

TEST_F(QueryBuilder, JoinsTheLogToTheLabels)
{
    QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    // The inner join given here is only a start value; the loop sets joinType anew for each case.
    // The last member pairs the fields that must be equal, Call with Call.
    TableChoice labels{QStringLiteral("QSLLabels.DB"), {}, model::dajtInner, QStringLiteral("lb.DB"), {{"Call", "Call"}}};
    choices.tables = {table(QStringLiteral("lb.DB")), labels};
    choices.fields = {{"lb.DB", "Call", {}}, {"lb.DB", "Power", {}}, {"QSLLabels.DB", "Country", {}}};
    choices.sort = {{"lb.DB", "Power", true}};
    // The value is text but Power is a whole number. Compared as numbers, 50, 100 and 400 pass;
    // compared as text, "100" and "400" would sort before "50" and drop out.
    const ConditionChoice strong = on("lb.DB", "Power", model::dacoGreaterOrEqual, {"50"});

    struct JoinCase {
        const char* name;
        model::TdaJoinType type;
        QList<ConditionChoice> conditions;
        QStringList calls;
    };
    // Rows come by rising Power: 5, 10, 50, 100, 400. The inner join loses ZZ9ZZ, whose power is
    // 10, because it has no label; the outer join keeps it with a NULL Country, which is why the
    // blank condition then finds it. EA3QQ has a blank Country too, but no contact in the log.
    const JoinCase cases[] = {
        {"inner", model::dajtInner, {}, {"DL1ABC", "G4XYZ", "DL1ABC", "K1O'B"}},
        {"inner, number compared with a typed value", model::dajtInner, {strong}, {"G4XYZ", "DL1ABC", "K1O'B"}},
        {"left outer keeps the contact without a label", model::dajtLeftOuter, {}, {"DL1ABC", "ZZ9ZZ", "G4XYZ", "DL1ABC", "K1O'B"}},
        {"left outer, blank label", model::dajtLeftOuter, {on("QSLLabels.DB", "Country", model::dacoBlank)}, {"ZZ9ZZ"}},
    };
    int n = 0;
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.name);
        choices.tables[1].joinType = c.type;
        choices.conditions = c.conditions;
        // The counter yields the names Join1 to Join4, as these views share one report.
        EXPECT_EQ(callsOf(choices, QByteArray("Join") + QByteArray::number(++n)), c.calls);
    }
    TdaSQL sql;
    choices.tables[1].joinType = model::dajtLeftOuter;
    choices.conditions = {};
    buildSQL(sql, choices);
    EXPECT_EQ(sql.SQLText()[2], "LEFT OUTER JOIN \"QSLLabels.DB\" QSLLabels ON lb.\"Call\" = QSLLabels.\"Call\"");
}

// Names cannot be bound as parameters, so table, field and column names have to be checked before
// they enter the SQL. The cases also cover value counts that do not suit the operator, and joins
// or conditions that lack what they refer to.
TEST_F(QueryBuilder, RefusesChoicesTheDatabaseDoesNotHave)
{
    struct Bad {
        const char* name;
        QueryChoices choices;
    };
    QueryChoices badField = labelsBy({where("Call\" FROM lb --", model::dacoEqual, {"x"})});
    QueryChoices badSort = labelsBy({}, {{"QSLLabels.DB", "Nope", true}});
    QueryChoices badBetween = labelsBy({where("Call", model::dacoBetween, {"A"})});
    QueryChoices emptyIn = labelsBy({where("Call", model::dacoInList, {})});
    QueryChoices valueForBlank = labelsBy({where("Call", model::dacoBlank, {"A"})});
    QueryChoices badAlias = labelsBy({});
    badAlias.fields = {{"QSLLabels.DB", "Call", "x, Country"}};
    QueryChoices noTable = labelsBy({});
    noTable.tables.clear();
    QueryChoices otherTable = labelsBy({});
    otherTable.conditions = {on("lb.DB", "Call", model::dacoEqual, {"x"})};
    // The log is joined to the labels with a join type and a target but no pair of fields to
    // compare.
    QueryChoices joinWithoutFields = labelsBy({});
    TableChoice log = table(QStringLiteral("lb.DB"));
    log.joinType = model::dajtInner;
    log.joinTo = QStringLiteral("QSLLabels.DB");
    joinWithoutFields.tables.append(log);
    const Bad cases[] = {
        {"field name with SQL in it", badField}, {"unknown sort field", badSort},
        {"between with one value", badBetween},  {"in list without values", emptyIn},
        {"blank with a value", valueForBlank},  {"column name with SQL in it", badAlias},
        {"no table", noTable},                    {"condition on a table not in the query", otherTable},
        {"join without fields", joinWithoutFields},
    };
    for (const Bad& c : cases) {
        SCOPED_TRACE(c.name);
        TdaSQL sql;
        // The text set beforehand shows that a refused build changes nothing: afterwards the
        // statement is still this one and no child entries have been added.
        sql.setSQLText({QStringLiteral("SELECT * FROM lb")});
        EXPECT_THROW(buildSQL(sql, c.choices), QueryChoiceError);
        EXPECT_EQ(sql.SQLText(), QStringList{"SELECT * FROM lb"});
        EXPECT_TRUE(sql.Children().isEmpty());
    }
    // The sort is emptied because the default one names QSLLabels.DB, which this query does not
    // contain. The absent table is then the only thing wrong, and it is reported as a database
    // error, not as a bad choice.
    QueryChoices missing = labelsBy({}, {});
    missing.tables = {table(QStringLiteral("Nothere.DB"))};
    TdaSQL sql;
    EXPECT_THROW(buildSQL(sql, missing), engine::EDatabaseError);
}

TEST_F(QueryBuilder, MakesAnOpenViewWithPipelineFields)
{
    QueryChoices choices = labelsBy({where("Prefix", model::dacoEqual, {"G"})});
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Query_QSLLabels"), choices);
    ASSERT_TRUE(report.DataModule());
    EXPECT_EQ(report.DataModule()->DataViews(), QList<TdaDataView*>{view});
    EXPECT_EQ(view->UserName(), "Query_QSLLabels");
    EXPECT_GT(view->Width(), 0);
    TppChildBDEPipeline* pipeline = view->Pipeline();
    ASSERT_TRUE(pipeline);
    EXPECT_EQ(pipeline->UserName(), "Query_QSLLabels");
    // The SQL object refers to its pipeline by component name, which is not the same as the user
    // name checked just above.
    EXPECT_EQ(view->SQL()->DataPipelineName(), pipeline->Name());
    const QList<TppField*> fields = pipeline->ChildrenOfType<TppField>();
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0]->FieldName(), "Call");
    EXPECT_EQ(fields[0]->FieldLength(), 12);
    EXPECT_EQ(fields[0]->DataType(), model::dtString);
    EXPECT_EQ(fields[2]->FieldName(), "Prefix");
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Country")), QStringList{"England"});

    // A second view of the same name is refused, and a failing one leaves
    // the module as it was.
    EXPECT_THROW(createQueryDataView(report, QStringLiteral("query_qsllabels"), choices), QueryChoiceError);
    QueryChoices missing = choices;
    missing.tables = {table(QStringLiteral("Gone.DB"))};
    EXPECT_THROW(createQueryDataView(report, QStringLiteral("Other"), missing), engine::EDatabaseError);
    // Still one view: neither the duplicate nor the view that failed to open has been left behind
    // in the module.
    EXPECT_EQ(report.DataModule()->DataViews().size(), 1);

    TdaBDEQueryDataView* second = createQueryDataView(report, QStringLiteral("Log view"), labelsBy({}));
    EXPECT_NE(second->Name(), view->Name());
    EXPECT_NE(second->Left(), view->Left());
    // A space is not allowed in a component name, so "Log view" becomes "Log_view" for the
    // pipeline.
    EXPECT_EQ(second->Pipeline()->Name(), "Log_view");
}

// Building and placing are two steps. buildQueryDataView reads from the report but leaves it
// unchanged, which the saved text before and after proves; putDataView then adds the view,
// creating the data module if there is none, and gives it a name and a place.
TEST_F(QueryBuilder, AViewIsBuiltApartAndNamedWhereItIsPut)
{
    const QByteArray empty = report.SaveToText();
    std::unique_ptr<TdaBDEQueryDataView> first = buildQueryDataView(report, QStringLiteral("Labels"), labelsBy({}));
    // Open and ready, but not in the report and not yet named.
    EXPECT_EQ(report.DataModule(), nullptr);
    EXPECT_EQ(report.SaveToText(), empty);
    EXPECT_TRUE(first->Name().isEmpty());
    EXPECT_FALSE(column(*first->Query(), QStringLiteral("Call")).isEmpty());

    EXPECT_TRUE(putDataView(report, *first));
    // putDataView takes a reference, so the unique_ptr has to be released by hand once the view
    // belongs to the report's data module.
    TdaBDEQueryDataView* kept = first.release();
    ASSERT_NE(report.DataModule(), nullptr);
    EXPECT_EQ(report.DataModule()->Name(), "daDataModule1");
    EXPECT_EQ(kept->Name(), "daBDEQueryDataView1");
    auto second = buildQueryDataView(report, QStringLiteral("Log view"), labelsBy({}));
    // Position 0 puts the second view ahead of the first in the list, yet its number and its place
    // on screen still follow from the first: name 2, and 250 further right. The result is false
    // here and true above, where the module did not exist yet.
    EXPECT_FALSE(putDataView(report, *second, 0));
    EXPECT_EQ(second->Name(), "daBDEQueryDataView2");
    EXPECT_EQ(second->Left(), kept->Left() + 250);
    EXPECT_EQ(report.DataModule()->DataViews(), (QList<TdaDataView*>{second.get(), kept}));
    // Put back after being taken out, a view keeps its name and place.
    TdaBDEQueryDataView* again = second.release();
    // Taking the view out and moving it to 77 shows that a second putDataView neither renames it
    // nor works out a new position.
    report.DataModule()->RemoveChild(again);
    again->setLeft(77);
    putDataView(report, *again);
    EXPECT_EQ(again->Name(), "daBDEQueryDataView2");
    EXPECT_EQ(again->Left(), 77);
}

// The conditions must survive storage as separate entries, not just as SQL text: the values, the
// operator and the OR are each read back. The quoted value also tests the escaping in the text
// form.
TEST_F(QueryBuilder, AStoredViewKeepsItsConditionsAndReturnsTheSameRows)
{
    QueryChoices choices = labelsBy({where("Country", model::dacoEqual, {"Japan' OR '1'='1"}),
                                     where("Prefix", model::dacoInList, {"G", "K"}, model::dacjOr)},
                                    {{"QSLLabels.DB", "Call", false}});
    createQueryDataView(report, QStringLiteral("Query_QSLLabels"), choices);
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        TppReport loaded;
        loaded.LoadFromBytes(binary ? report.SaveToBinary() : report.SaveToText());
        ASSERT_TRUE(loaded.DataModule());
        ASSERT_EQ(loaded.DataModule()->DataViews().size(), 1);
        auto* view = qobject_cast<TdaBDEQueryDataView*>(loaded.DataModule()->DataViews().first());
        ASSERT_TRUE(view);
        ASSERT_TRUE(view->SQL());
        ASSERT_EQ(view->SQL()->Criteria().size(), 2);
        EXPECT_EQ(view->SQL()->Criteria()[0]->Values(), QStringList{"Japan' OR '1'='1"});
        EXPECT_EQ(view->SQL()->Criteria()[1]->Operator(), model::dacoInList);
        EXPECT_EQ(view->SQL()->Criteria()[1]->Join(), model::dacjOr);
        EXPECT_EQ(view->SQL()->OrderFields().size(), 1);
        // The loaded view is tied to its report and then opened before its rows are read. The
        // descending sort gives K1O'B, JA1ZZZ, G4XYZ: the middle row comes from the Country
        // condition, the others from the Prefix list.
        view->setReport(&loaded);
        view->OpenData();
        EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), (QStringList{"K1O'B", "JA1ZZZ", "G4XYZ"}));
    }
}

TEST_F(QueryBuilder, ADataModuleSavedOnItsOwnServesAnotherReport)
{
    createQueryDataView(report, QStringLiteral("Query_QSLLabels"), labelsBy({where("Prefix", model::dacoEqual, {"DL"})}));
    for (const bool textForm : {true, false}) {
        SCOPED_TRACE(textForm ? "text form" : "binary form");
        const QByteArray stored = SaveDataModule(report, textForm);
        TppReport other;
        // The target report already has a view, so the single view found after loading proves that
        // the stored module replaces the old one instead of adding to it.
        createQueryDataView(other, QStringLiteral("Old view"), labelsBy({}));
        // The form is not passed: LoadDataModule has to recognise text or binary from the bytes.
        LoadDataModule(other, stored);
        ASSERT_EQ(other.DataModule()->DataViews().size(), 1);
        auto* view = qobject_cast<TdaBDEQueryDataView*>(other.DataModule()->DataViews().first());
        ASSERT_TRUE(view);
        EXPECT_EQ(view->UserName(), "Query_QSLLabels");
        // Loading a module has already tied the view to its new report, so unlike in the test
        // above there is no setReport call before OpenData.
        EXPECT_EQ(view->Report(), &other);
        view->OpenData();
        EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), QStringList{"DL1ABC"});
    }
    TppReport untouched;
    createQueryDataView(untouched, QStringLiteral("Kept"), labelsBy({}));
    // A whole report is not accepted as a stored data module, and the refusal must come before the
    // present module is touched, so "Kept" is still there.
    EXPECT_THROW(LoadDataModule(untouched, report.SaveToText()), ETemplateError);
    EXPECT_EQ(untouched.DataModule()->DataViews().first()->UserName(), "Kept");
    // A new report has no data module, so there is nothing to save and the call throws.
    EXPECT_THROW(SaveDataModule(TppReport(), true), EReportError);
}
