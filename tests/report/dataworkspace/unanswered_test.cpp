// Optional auto-search conditions answered with no value are left out of
// the run: the other conditions, their AND/OR and parentheses still apply.
#include "fixture.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/model/autosearch.h"
#include "report/model/criteriatext.h"
#include "report/model/dataview.h"
#include "report/model/report.h"

#include "engine/query.h"

using namespace dataworkspace;

namespace {

// A condition on the label table; `asked` marks an optional auto search.
struct Term {
    // The tables below fill these members by position, so their order and the defaults at the end
    // matter.
    const char* field;
    model::TdaCriteriaOperator op;
    QStringList values;
    bool asked = false;
    // Links this term to the one before it. The first term's join has nothing to link to and does
    // not show in the clause.
    model::TdaCriteriaJoin join = model::dacjAnd;
    // Parentheses opened before this term and, in the next member, closed after it. A group of two
    // terms is written as 1, 0 on the first and 0, 1 on the second.
    int open = 0;
    int close = 0;
};

// Keeps the order of the terms, because joins and parentheses have meaning only in relation to the
// neighbouring terms.
QList<ConditionChoice> conditionsOf(const QList<Term>& terms)
{
    QList<ConditionChoice> out;
    for (const Term& t : terms) {
        ConditionChoice c;
        c.tableName = QStringLiteral("QSLLabels.DB");
        c.fieldName = QString::fromLatin1(t.field);
        c.op = t.op;
        c.values = t.values;
        c.autoSearch = t.asked;
        c.join = t.join;
        c.openParentheses = t.open;
        c.closeParentheses = t.close;
        out << c;
    }
    return out;
}

// A test first puts a view into the report with labelView and then runs it with callsAnswering,
// which reads the first view and so needs one to be there.
class Unanswered : public DataFixture {
protected:
    TdaBDEQueryDataView* labelView(const QList<Term>& terms)
    {
        QueryChoices choices;
        choices.databaseName = QStringLiteral("korvel");
        TableChoice labels;
        labels.tableName = QStringLiteral("QSLLabels.DB");
        choices.tables = {labels};
        choices.conditions = conditionsOf(terms);
        choices.sort = {{labels.tableName, QStringLiteral("Call"), true}};
        return createQueryDataView(report, QStringLiteral("Labels"), choices);
    }

    // The calls a run answering `answers` (one per asked condition) reads.
    QStringList callsAnswering(const QList<QStringList>& answers)
    {
        // The answers are captured by copy, because the report keeps this function after
        // callsAnswering has returned.
        report.setAutoSearchAsker([answers](QList<TdaAutoSearchValue>& values) {
            // Stops at the shorter list. Searches without an answer keep their values, and a case
            // with no asked condition can pass an empty list.
            for (qsizetype i = 0; i < values.size() && i < answers.size(); ++i)
                values[i].Values = answers[i];
            // Reports the questions as answered, so AskAutoSearchValues returns true and the run
            // goes on.
            return true;
        });
        EXPECT_TRUE(AskAutoSearchValues(report));
        auto* view = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().first());
        view->OpenData();
        return column(*view->Query(), QStringLiteral("Call"));
    }

    TppReport report;
};

// The rows of a run without conditions, in the Call order that labelView sorts by.
const QStringList kAll{"DL1ABC", "EA3QQ", "F5AAA", "G4XYZ", "JA1ZZZ", "K1O'B"};

}  // namespace

// An asked condition usually carries a stored value that would change the result if it were used.
// In the first case "DL" is stored and "" answered: all rows must come back, not DL1ABC alone.
TEST_F(Unanswered, OptionalSearchesLeftEmptyAreLeftOutOfTheRun)
{
    using model::dacjOr;
    struct Case {
        const char* name;
        QList<Term> terms;
        // The outer list has an entry for each asked condition, in order; the inner one holds that
        // condition's values, two for a between.
        QList<QStringList> answers;
        QStringList calls;
    };
    // Expected rows are chosen so that a wrong join shows. With one term left of each group,
    // Prefix >= G gives G4XYZ, JA1ZZZ and K1O'B, and Call < K takes out the last. Joined by OR,
    // the two would let all six rows through.
    const Case cases[] = {
        {"equal left empty: every row", {{"Prefix", model::dacoEqual, {"DL"}, true}}, {{""}}, kAll},
        {"blanks only count as empty", {{"Prefix", model::dacoLike, {"D%"}, true}}, {{"  "}}, kAll},
        {"between with both ends empty", {{"Call", model::dacoBetween, {"A", "Z"}, true}}, {{"", ""}}, kAll},
        {"in list of blank lines", {{"Prefix", model::dacoInList, {"DL", "G"}, true}}, {{"", " "}}, kAll},
        {"beside a fixed condition",
         {{"Prefix", model::dacoInList, {"DL", "G", "F"}}, {"Call", model::dacoNotEqual, {"G4XYZ"}, true}},
         {{""}},
         {"DL1ABC", "F5AAA", "G4XYZ"}},
        {"the last of an OR", {{"Prefix", model::dacoEqual, {"DL"}}, {"Call", model::dacoGreaterOrEqual, {""}, true, dacjOr}},
         {{""}}, {"DL1ABC"}},
        {"the first of an OR", {{"Prefix", model::dacoEqual, {""}, true}, {"Call", model::dacoGreaterOrEqual, {"JA"}, false, dacjOr}},
         {{""}}, {"JA1ZZZ", "K1O'B"}},
        // (Prefix >= G OR -) AND (- OR Call < K): the groups stay joined by AND.
        {"one term left of each group",
         {{"Prefix", model::dacoGreaterOrEqual, {"G"}, false, model::dacjAnd, 1, 0},
          {"Call", model::dacoEqual, {""}, true, dacjOr, 0, 1},
          {"Call", model::dacoEqual, {""}, true, model::dacjAnd, 1, 0},
          {"Call", model::dacoLess, {"K"}, false, dacjOr, 0, 1}},
         {{""}, {""}},
         {"G4XYZ", "JA1ZZZ"}},
        {"a group of left-out terms goes",
         {{"Prefix", model::dacoEqual, {"EA"}},
          {"Call", model::dacoEqual, {""}, true, dacjOr, 1, 0},
          {"Country", model::dacoEqual, {""}, true, model::dacjAnd, 0, 1}},
         {{""}, {""}},
         {"EA3QQ"}},
        {"an answered one still applies", {{"Prefix", model::dacoEqual, {""}, true}, {"Call", model::dacoLike, {""}, true}},
         {{""}, {"%Z%"}}, {"G4XYZ", "JA1ZZZ"}},
        // Fixed and blank conditions are no unanswered searches.
        {"a fixed empty value stays bound", {{"Country", model::dacoEqual, {""}}}, {}, {}},
        {"blank asked takes no value", {{"Country", model::dacoBlank, {}, true}}, {{}}, {"EA3QQ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the view of the previous case; callsAnswering reads the first view and would
        // otherwise run the old query again.
        report.ClearLayout();
        TdaBDEQueryDataView* view = labelView(c.terms);
        EXPECT_EQ(callsAnswering(c.answers), c.calls);
        // The stored text keeps every condition for the next run.
        QList<TdaWhereTerm> all;
        // The clause is rebuilt from all conditions, with none left out, and must still be in the
        // stored SQL after a run that skipped some of them.
        for (const TdaCriteria* criteria : view->SQL()->Criteria())
            all << WhereTermOf(*criteria);
        EXPECT_TRUE(view->SQL()->SQLText().contains(WhereClause(all)));
    }
}

// Both runs use the same view, so leaving a condition out must not change it for good.
TEST_F(Unanswered, TheNextRunAppliesItAgainOnceAnswered)
{
    TdaBDEQueryDataView* view = labelView({{"Prefix", model::dacoEqual, {"DL"}, true}});
    EXPECT_EQ(callsAnswering({{""}}), kAll);
    // The only condition is gone, so the keyword must go too; a WHERE with nothing after it would
    // not be valid SQL.
    EXPECT_FALSE(view->SQL()->RunSQLText().join(u' ').contains(QLatin1String("WHERE")));
    // The new answer counts, not the stored "DL", which would give DL1ABC.
    EXPECT_EQ(callsAnswering({{"G"}}), QStringList{"G4XYZ"});
}

// With the SQL edited as text, no condition is taken out of it. The empty answer is compared with
// Prefix like any other value and matches no row.
TEST_F(Unanswered, HandEditedSqlBindsTheEmptyValueAsTyped)
{
    TdaBDEQueryDataView* view = labelView({{"Prefix", model::dacoEqual, {"DL"}, true}});
    view->SQL()->setEditSQLAsText(true);
    EXPECT_EQ(callsAnswering({{""}}), QStringList{});
    // The text that runs is the stored text, unchanged.
    EXPECT_EQ(view->SQL()->RunSQLText(), view->SQL()->SQLText());
}

// Checks the clause text alone, without a report or a database, so it covers groupings the rows
// could not tell apart.
TEST(WhereWithoutTerms, KeepsParenthesesBalancedAndTheOuterJoin)
{
    // Terms differ only in field, join and parentheses, so each one left in the clause can be
    // recognised by its letter.
    const auto term = [](const char* field, model::TdaCriteriaJoin join, int open, int close) {
        return TdaWhereTerm{QStringLiteral("T"), QString::fromLatin1(field), model::dtString, model::dacoEqual, 1, open, close, join};
    };
    using model::dacjAnd;
    using model::dacjOr;
    struct Case {
        QList<TdaWhereTerm> terms;
        // Runs parallel to the terms by index; true takes the term at that position out.
        QList<bool> leftOut;
        const char* where;
    };
    // In the fourth case A goes from (A OR B) AND C: its opening parenthesis passes to B and B's
    // OR disappears, giving (B) AND C. In the fifth, D is left alone in the second group and takes
    // over the AND that joined the groups, not its own OR. In the last, the inner pair around B
    // and C vanishes with them while the outer pair stays around D.
    const Case cases[] = {
        {{term("A", dacjAnd, 0, 0), term("B", dacjAnd, 0, 0)}, {false, true}, R"(WHERE T."A" = ?)"},
        {{term("A", dacjAnd, 0, 0), term("B", dacjAnd, 0, 0)}, {true, true}, ""},
        // A AND b OR C: (A AND b) OR C keeps A OR C.
        {{term("A", dacjAnd, 0, 0), term("B", dacjAnd, 0, 0), term("C", dacjOr, 0, 0)},
         {false, true, false},
         R"(WHERE T."A" = ? OR T."C" = ?)"},
        {{term("A", dacjAnd, 1, 0), term("B", dacjOr, 0, 1), term("C", dacjAnd, 0, 0)},
         {true, false, false},
         R"(WHERE (T."B" = ?) AND T."C" = ?)"},
        {{term("A", dacjAnd, 1, 0), term("B", dacjOr, 0, 1), term("C", dacjAnd, 1, 0), term("D", dacjOr, 0, 1)},
         {false, true, true, false},
         R"(WHERE (T."A" = ?) AND (T."D" = ?))"},
        {{term("A", dacjAnd, 0, 0), term("B", dacjOr, 2, 0), term("C", dacjAnd, 0, 1), term("D", dacjOr, 0, 1)},
         {false, true, true, false},
         R"(WHERE T."A" = ? OR (T."D" = ?))"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WhereClause(WithoutTerms(c.terms, c.leftOut)), QString::fromLatin1(c.where)) << c.where;
}
