// The Query Designer's choices beyond the wizard's (calculations with group
// by, parentheses, values typed for logical, number and date fields), and
// its change of an existing view: one undo step, or nothing on failure.
#include "fixture.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/queryedit.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"
#include "report/querywatch/querywatch.h"

#include "engine/engine.h"

#include <QDialog>
#include <QFile>
#include <QLocale>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QUndoStack>

using namespace dataworkspace;

namespace {

const QString kLog = QStringLiteral("lb.DB");
const QString kLabels = QStringLiteral("QSLLabels.DB");

// The smallest choices that give a query: one table, with no fields, conditions or sort. Such a
// query returns all fields of the table. The tests add only what they are about.
QueryChoices from(const QString& tableName)
{
    QueryChoices c;
    c.databaseName = QStringLiteral("korvel");
    TableChoice t;
    t.tableName = tableName;
    c.tables = {t};
    return c;
}

// A field of the log table, plain unless a calculation is given. A calculation without an alias is
// named after its function and field, as in Sum_Power.
FieldChoice out(const char* field, model::TdaCalcType calc = model::dacaNone, const char* alias = "")
{
    return {kLog, QString::fromLatin1(field), QString::fromLatin1(alias), {}, calc};
}

// The join word links a condition to the one before it, so that of the first condition does not
// appear in the SQL. The parenthesis counts say how many open before and close after this
// condition.
ConditionChoice cond(const QString& table, const char* field, model::TdaCriteriaOperator op, QStringList values = {},
                     model::TdaCriteriaJoin join = model::dacjAnd, int open = 0, int close = 0)
{
    ConditionChoice c;
    c.tableName = table;
    c.fieldName = QString::fromLatin1(field);
    c.op = op;
    c.values = values;
    c.join = join;
    c.openParentheses = open;
    c.closeParentheses = close;
    return c;
}

// Every row of `data` as its `fields` joined by "|".
QStringList rows(engine::TDataSet& data, const QStringList& fields)
{
    QStringList result;
    // Starts from the first record wherever the data set stands, so a view that has been read
    // already can be read again.
    data.First();
    while (!data.Eof()) {
        QStringList values;
        for (const QString& f : fields)
            values << data.FieldByName(f)->AsString();
        // A field without a value adds an empty text, so a call without a sum reads "F5AAA|".
        result << values.join(u'|');
        data.Next();
    }
    return result;
}

class QueryEditing : public DataFixture {
protected:
    // Builds a view in a report of its own and reads it through the view's query. The rows are
    // returned as text, so they outlive the report, which ends with this call.
    QStringList run(const QueryChoices& choices, const QStringList& fields)
    {
        TppReport report;
        TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("V"), choices);
        return rows(*view->Query(), fields);
    }
};

// A locale for the whole of one test.
class LocaleScope {
public:
    // The old locale is already saved at this point, because members are initialised before the
    // constructor's body runs. The destructor puts it back even when an assertion leaves the test
    // early.
    explicit LocaleScope(const QLocale& locale) { QLocale::setDefault(locale); }
    ~LocaleScope() { QLocale::setDefault(m_saved); }

private:
    // A default-constructed QLocale is a copy of the default locale at that moment.
    QLocale m_saved;
};

}  // namespace

TEST_F(QueryEditing, CalculationsGroupByThePlainColumns)
{
    using namespace model;
    // The columns are the result names to read, which also checks how calculated columns are
    // named.
    struct Case {
        const char* name;
        QList<FieldChoice> fields;
        QList<SortChoice> sort;
        QStringList columns;
        QStringList rows;
    };
    // The log has five entries: DL1ABC with 100 on 20m and 5 on 40m, G4XYZ with 50 on 20m, K1O'B
    // with 400 on 10m, ZZ9ZZ with 10 on 80m. So 20m sums to 150, and the average over all is 565 /
    // 5 = 113. Without a plain column there is nothing to group by, and the whole table gives one
    // row.
    const Case cases[] = {
        {"count per call", {out("Call"), out("Band", dacaCount)}, {{kLog, "Call", true}}, {"Call", "Count_Band"},
         {"DL1ABC|2", "G4XYZ|1", "K1O'B|1", "ZZ9ZZ|1"}},
        {"sum per band", {out("Band"), out("Power", dacaSum)}, {{kLog, "Band", true}}, {"Band", "Sum_Power"},
         {"10m|400", "20m|150", "40m|5", "80m|10"}},
        {"min and max per call, aliased", {out("Call"), out("Power", dacaMin, "Low"), out("Power", dacaMax, "High")},
         {{kLog, "Call", false}}, {"Call", "Low", "High"}, {"ZZ9ZZ|10|10", "K1O'B|400|400", "G4XYZ|50|50", "DL1ABC|5|100"}},
        {"no plain column: one row", {out("Power", dacaAvg), out("Call", dacaCount)}, {}, {"Avg_Power", "Count_Call"},
         {"113|5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryChoices choices = from(kLog);
        choices.fields = c.fields;
        choices.sort = c.sort;
        EXPECT_EQ(run(choices, c.columns), c.rows);
    }

    QueryChoices perBand = from(kLog);
    perBand.fields = {out("Band"), out("Power", dacaSum)};
    perBand.sort = {{kLog, "Band", true}};
    // Only the plain column is grouped by; the sum stays out of the GROUP BY line.
    EXPECT_EQ(sqlTextOf(perBand), (QStringList{"SELECT lb.\"Band\", SUM(lb.\"Power\") Sum_Power", "FROM \"lb.DB\" lb",
                                                "GROUP BY lb.\"Band\"", "ORDER BY lb.\"Band\""}));
    TdaSQL sql;
    // Fills an SQL object directly, without a view or a query, to see how a calculation is stored.
    buildSQL(sql, perBand);
    ASSERT_EQ(sql.Fields().size(), 2);
    EXPECT_EQ(sql.Fields()[1]->CalcType(), dacaSum);
    // The stored field keeps two names: the table's column, from which the SQL is made, and the
    // name of the result. The sum of a whole number field is typed as a whole number too.
    EXPECT_EQ(sql.Fields()[1]->FieldName(), "Power");
    EXPECT_EQ(sql.Fields()[1]->SQLFieldName(), "Sum_Power");
    EXPECT_EQ(sql.Fields()[1]->DataType(), dtLongint);

    // Neither choice can give a usable query: a text has no sum, and the same calculation twice
    // would give two results of one name. Both are refused while the text is generated, before
    // anything runs.
    QueryChoices sumOfText = from(kLog);
    sumOfText.fields = {out("Call", dacaSum)};
    QueryChoices twice = from(kLog);
    twice.fields = {out("Power", dacaMax), out("Power", dacaMax)};
    for (const QueryChoices& bad : {sumOfText, twice})
        EXPECT_THROW(sqlTextOf(bad), QueryChoiceError);
}

TEST_F(QueryEditing, ParenthesesGroupTheConditions)
{
    using namespace model;
    // Only G4XYZ has an X in its call. This condition therefore shows whether the AND applies to
    // one side of the OR or to both.
    const ConditionChoice withX = cond(kLabels, "Call", dacoLike, {"%X%"});
    struct Case {
        const char* name;
        QList<ConditionChoice> conditions;
        QStringList calls;
        QString where;
    };
    // Without parentheses the AND takes only the second prefix, so DL1ABC passes by its prefix
    // alone. With them both prefixes need the X, which leaves G4XYZ. In the nested case DL1ABC
    // passes by the C in its call, K1O'B has none, and EA3QQ comes in through the outer OR.
    const Case cases[] = {
        {"and binds first",
         {cond(kLabels, "Prefix", dacoEqual, {"DL"}), cond(kLabels, "Prefix", dacoEqual, {"G"}, dacjOr), withX},
         {"DL1ABC", "G4XYZ"},
         "WHERE QSLLabels.\"Prefix\" = ? OR QSLLabels.\"Prefix\" = ? AND QSLLabels.\"Call\" LIKE ?"},
        {"the or in parentheses",
         {cond(kLabels, "Prefix", dacoEqual, {"DL"}, dacjAnd, 1), cond(kLabels, "Prefix", dacoEqual, {"G"}, dacjOr, 0, 1), withX},
         {"G4XYZ"},
         "WHERE (QSLLabels.\"Prefix\" = ? OR QSLLabels.\"Prefix\" = ?) AND QSLLabels.\"Call\" LIKE ?"},
        {"nested",
         {cond(kLabels, "Prefix", dacoEqual, {"DL"}, dacjAnd, 2), cond(kLabels, "Prefix", dacoEqual, {"K"}, dacjOr, 0, 1),
          cond(kLabels, "Call", dacoLike, {"%C%"}, dacjAnd, 0, 1), cond(kLabels, "Prefix", dacoEqual, {"EA"}, dacjOr)},
         {"DL1ABC", "EA3QQ"},
         "WHERE ((QSLLabels.\"Prefix\" = ? OR QSLLabels.\"Prefix\" = ?) AND QSLLabels.\"Call\" LIKE ?) OR "
         "QSLLabels.\"Prefix\" = ?"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryChoices choices = from(kLabels);
        choices.conditions = c.conditions;
        choices.sort = {{kLabels, "Call", true}};
        EXPECT_EQ(run(choices, {"Call"}), c.calls);
        EXPECT_EQ(sqlTextOf(choices)[2], c.where);
    }
    // One parenthesis too many on either side, and then negative counts. Those would cancel out in
    // a plain sum, yet they are refused as well.
    for (const auto& [open, close] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, -1}}) {
        QueryChoices unbalanced = from(kLabels);
        unbalanced.conditions = {cond(kLabels, "Prefix", dacoEqual, {"DL"}, dacjAnd, open, close)};
        EXPECT_THROW(sqlTextOf(unbalanced), QueryChoiceError) << open << close;
    }
}

TEST_F(QueryEditing, TypedValuesMatchLogicalNumberAndDateFields)
{
    using namespace model;
    // German writes a decimal comma and dates as day.month.year. That makes the locale's forms
    // differ from the C and ISO forms, and the cases show that both are read.
    const LocaleScope german(QLocale(QLocale::German, QLocale::Germany));
    struct Case {
        const char* name;
        ConditionChoice condition;
        QStringList rows;   // Call|Band
    };
    // The entry of K1O'B has no value in Sent, so it is in neither list. It does not come back for
    // "not equal No" either, as a comparison with null is not true in SQL; only the blank test
    // finds it.
    const QStringList sent = {"DL1ABC|20m", "G4XYZ|20m"};
    const QStringList notSent = {"DL1ABC|40m", "ZZ9ZZ|80m"};
    // Both ends of a range belong to it: DL1ABC's 20m entry is found between 7 and 14.2, but not
    // above 14,2. Spaces around a value, as in " 50 ", do not matter, and the two ends of a date
    // range may be typed in different forms.
    const Case cases[] = {
        {"logical True", cond(kLog, "Sent", dacoEqual, {"True"}), sent},
        {"logical yes, any case", cond(kLog, "Sent", dacoEqual, {"yes"}), sent},
        {"logical T", cond(kLog, "Sent", dacoEqual, {"T"}), sent},
        {"logical F", cond(kLog, "Sent", dacoEqual, {"F"}), notSent},
        {"logical No, not equal", cond(kLog, "Sent", dacoNotEqual, {"No"}), sent},
        {"logical blank", cond(kLog, "Sent", dacoBlank), {"K1O'B|10m"}},
        {"number in the locale's form", cond(kLog, "Freq", dacoGreater, {"14,2"}), {"G4XYZ|20m", "K1O'B|10m"}},
        {"number in the C form", cond(kLog, "Freq", dacoLessOrEqual, {"7.05"}), {"DL1ABC|40m", "ZZ9ZZ|80m"}},
        {"number between", cond(kLog, "Freq", dacoBetween, {"7", "14.2"}), {"DL1ABC|20m", "DL1ABC|40m"}},
        {"whole numbers in a list", cond(kLog, "Power", dacoInList, {"5", " 50 "}), {"DL1ABC|40m", "G4XYZ|20m"}},
        {"date in ISO form", cond(kLog, "Date", dacoEqual, {"2026-12-05"}), {"DL1ABC|40m"}},
        {"date in the locale's form", cond(kLog, "Date", dacoLess, {"01.12.2026"}), {"K1O'B|10m"}},
        {"date between", cond(kLog, "Date", dacoBetween, {"2026-12-01", "9.12.2026"}), {"DL1ABC|20m", "DL1ABC|40m"}},
        {"date blank", cond(kLog, "Date", dacoBlank), {"ZZ9ZZ|80m"}},
        {"no value: equals nothing", cond(kLog, "Power", dacoEqual, {""}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QueryChoices choices = from(kLog);
        choices.conditions = {c.condition};
        // Sorted by call and then band, because DL1ABC has two entries whose order would otherwise
        // be open.
        choices.sort = {{kLog, "Call", true}, {kLog, "Band", true}};
        EXPECT_EQ(run(choices, {"Call", "Band"}), c.rows);
    }

    struct Bad {
        ConditionChoice condition;
        const char* message;
    };
    // Each message quotes the value that failed and its field. In the range the first value is a
    // number and the second is not, so the second must be checked and named. The last case has the
    // form of a date, but that day does not exist.
    const Bad bad[] = {
        {cond(kLog, "Sent", dacoEqual, {"maybe"}), "The value 'maybe' for Sent is not True or False (or Yes, No, T, F)"},
        {cond(kLog, "Power", dacoEqual, {"ten"}), "The value 'ten' for Power is not a whole number"},
        {cond(kLog, "Freq", dacoBetween, {"1", "x1"}), "The value 'x1' for Freq is not a number"},
        {cond(kLog, "Date", dacoEqual, {"31.02.2026"}), "The value '31.02.2026' for Date is not a date"},
    };
    for (const Bad& b : bad) {
        QueryChoices choices = from(kLog);
        choices.conditions = {b.condition};
        try {
            sqlTextOf(choices);
            // Reached only when nothing was thrown, which would mean that the bad value was
            // accepted.
            ADD_FAILURE() << b.message;
        } catch (const QueryChoiceError& e) {
            EXPECT_EQ(e.why(), b.message);
        }
    }
}

TEST_F(QueryEditing, AStoredValueThatNoLongerConvertsStopsTheOpenWithItsReason)
{
    TppReport report;
    QueryChoices choices = from(kLog);
    choices.conditions = {cond(kLog, "Sent", model::dacoEqual, {"True"})};
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Sent"), choices);
    EXPECT_EQ(view->SQL()->Criteria()[0]->DataType(), model::dtBoolean);
    // The condition was typed as the text True; the query's parameter is the logical value true.
    EXPECT_EQ(view->SQL()->ParamValues(), QVariantList{true});
    // The stored text is changed behind the builder's checks, as no edit is applied here. The
    // conversion is therefore next tried when the data is opened.
    view->SQL()->Criteria()[0]->setValues({QStringLiteral("perhaps")});
    // Closed first, so that OpenData really runs the query again with the changed value.
    view->CloseData();
    try {
        view->OpenData();
        ADD_FAILURE();
    } catch (const EDataError& e) {
        // The first Sent is the view's name, put before the reason; the second is the field.
        EXPECT_EQ(e.Message(), "Sent: The value 'perhaps' for Sent is not True or False (or Yes, No, T, F)");
    }
}

// Adds a report with one view to change, the labels sorted by call. Its six rows and three fields
// are what the tests expect to find again after an undo or a failure.
class ViewEdit : public QueryEditing {
protected:
    void SetUp() override
    {
        QueryEditing::SetUp();
        QueryChoices labels = from(kLabels);
        labels.sort = {{kLabels, "Call", true}};
        view = createQueryDataView(report, QStringLiteral("Labels"), labels);
    }
    // The view's present choices with the given lines as hand-edited SQL. Nothing changes until
    // the result is applied.
    QueryEdit edited(QStringList text)
    {
        QueryEdit edit = queryEditOf(*view);
        edit.editedSQL = true;
        edit.sqlText = text;
        return edit;
    }
    QStringList pipelineFields() const
    {
        QStringList names;
        for (const TppField* f : view->Pipeline()->ChildrenOfType<TppField>())
            names << f->FieldName();
        return names;
    }
    TppReport report;
    TdaBDEQueryDataView* view = nullptr;
};

TEST_F(ViewEdit, AChangeIsOneUndoStepOverSQLAndPipelineFields)
{
    const QByteArray before = report.SaveToText();
    // Kept to show below that the change works on the same pipeline object and does not put
    // another in its place.
    TppChildBDEPipeline* pipeline = view->Pipeline();

    QueryEdit edit = queryEditOf(*view);
    EXPECT_EQ(edit.choices.tables.size(), 1);
    TableChoice log;
    log.tableName = kLog;
    log.joinType = model::dajtLeftOuter;
    log.joinTo = kLabels;
    log.joinFields = {{"Call", "Call"}};
    edit.choices.tables.append(log);
    // One plain field beside a sum, so the result has one row for each call.
    edit.choices.fields = {{kLabels, "Call", {}, {}, model::dacaNone}, {kLog, "Power", {}, {}, model::dacaSum}};
    edit.choices.conditions = {cond(kLabels, "Country", model::dacoNotBlank)};

    QUndoStack stack;
    int changes = 0;
    // The last argument is called after each change of the view: once here, then once for the undo
    // and once for the redo, which makes three at the end.
    applyQueryEdit(*view, edit, &stack, [&] { ++changes; });
    EXPECT_EQ(stack.count(), 1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(view->Pipeline(), pipeline);
    EXPECT_EQ(pipelineFields(), (QStringList{"Call", "Sum_Power"}));
    // DL1ABC sums 100 and 5. F5AAA and JA1ZZZ have no log entries, but the left outer join keeps
    // them with an empty sum. The sixth label, EA3QQ, is missing because its country is blank.
    EXPECT_EQ(rows(*view->Query(), {"Call", "Sum_Power"}), (QStringList{"DL1ABC|105", "F5AAA|", "G4XYZ|50", "JA1ZZZ|", "K1O'B|400"}));
    const QByteArray after = report.SaveToText();

    // The join is stored with its fields, so the designer shows it again.
    const QueryChoices shown = queryEditOf(*view).choices;
    ASSERT_EQ(shown.tables.size(), 2);
    EXPECT_EQ(shown.tables[1].joinTo, kLabels);
    EXPECT_EQ(shown.tables[1].joinType, model::dajtLeftOuter);
    EXPECT_EQ(shown.tables[1].joinFields, (QList<QPair<QString, QString>>{{"Call", "Call"}}));
    EXPECT_EQ(shown.fields[1].calc, model::dacaSum);
    // The choices read back must generate the very text the view holds, or opening and accepting
    // the designer unchanged would alter the query.
    EXPECT_EQ(sqlTextOf(shown), view->SQL()->SQLText());

    stack.undo();
    EXPECT_EQ(report.SaveToText(), before);
    EXPECT_EQ(pipelineFields(), (QStringList{"Call", "Country", "Prefix"}));
    EXPECT_EQ(rows(*view->Query(), {"Call"}).size(), 6);
    stack.redo();
    // Redo must restore the exact saved state, not just a query with the same rows.
    EXPECT_EQ(report.SaveToText(), after);
    EXPECT_EQ(changes, 3);
}

TEST_F(ViewEdit, AFailingChangeLeavesTheViewAsItWas)
{
    QueryEdit missingTable = queryEditOf(*view);
    missingTable.choices.tables[0].tableName = QStringLiteral("Gone.DB");
    // A table file that is no Paradox table: the engine cannot open it.
    QFile broken(dataPath(QStringLiteral("Broken.DB")));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write(QByteArray(4096, 'x'));
    // Closed before the cases run, so that the bytes are on disk when the engine tries to open the
    // file.
    broken.close();
    QueryEdit unreadable = queryEditOf(*view);
    unreadable.choices.tables[0].tableName = QStringLiteral("Broken.DB");
    QueryEdit badValue = queryEditOf(*view);
    // The edit moves from the labels to the log. The sort must go with the old table, as it names
    // one that is no longer chosen; then the value is the only thing wrong.
    badValue.choices.tables = {from(kLog).tables};
    badValue.choices.sort = {};
    badValue.choices.fields = {};
    badValue.choices.conditions = {cond(kLog, "Power", model::dacoEqual, {"lots"})};
    struct Case {
        const char* name;
        QueryEdit edit;
        QString message;   // the start of the engine's or the check's message
    };
    const Case cases[] = {
        {"bad hand-edited SQL", edited({QStringLiteral("SELEC Call FROM QSLLabels")}), "Labels: "},
        {"hand-edited SQL over a missing table", edited({QStringLiteral("SELECT * FROM \"Gone.DB\"")}), "Labels: "},
        {"hand-edited SQL that would write", edited({QStringLiteral("DELETE FROM QSLLabels")}), "Labels: "},
        {"a missing table", missingTable, ""},
        {"an unreadable table", unreadable, ""},
        {"hand-edited SQL over an unreadable table", edited({QStringLiteral("SELECT * FROM \"Broken.DB\"")}), "Labels: "},
        {"a value that does not convert", badValue, "The value 'lots' for Power is not a whole number"},
    };
    const QByteArray before = report.SaveToText();
    QUndoStack stack;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString message;
        // A failure may come from the engine or from the check of the choices, as two unrelated
        // handlers here. Both end up in one message, so the cases share the checks that follow.
        try {
            applyQueryEdit(*view, c.edit, &stack);
        } catch (const engine::EDatabaseError& e) {
            message = e.Message();
        } catch (const QueryChoiceError& e) {
            message = e.why();
        }
        EXPECT_FALSE(message.isEmpty());
        EXPECT_TRUE(message.startsWith(c.message)) << message.toStdString();
        EXPECT_EQ(stack.count(), 0);
        EXPECT_EQ(report.SaveToText(), before);
        // The old query must still be open and give its six rows. It is not enough that the stored
        // SQL is unchanged, since a report would read the data next.
        EXPECT_TRUE(view->Query()->Active());
        EXPECT_EQ(rows(*view->Query(), {"Call"}).size(), 6);
    }
    // Nothing was written by the statement that would have.
    EXPECT_EQ(run(from(kLabels), {"Call"}).size(), 6);
}

TEST_F(ViewEdit, HandEditedSQLStandsAsTypedThroughSaveAndReload)
{
    // The trailing spaces of the first line and the empty last line would be lost to any tidying,
    // so they show that the text is kept exactly as typed.
    const QStringList text = {QStringLiteral("SELECT Call, Country  "), QStringLiteral("FROM QSLLabels"),
                              QStringLiteral("WHERE Prefix IN ('G', 'K') ORDER BY Call DESC"), QString()};
    QUndoStack stack;
    applyQueryEdit(*view, edited(text), &stack);
    EXPECT_EQ(view->SQL()->SQLText(), text);
    EXPECT_TRUE(view->SQL()->EditSQLAsText());
    // The fields follow the SELECT list of the typed text, although the choices stored beside it
    // still stand for all three.
    EXPECT_EQ(pipelineFields(), (QStringList{"Call", "Country"}));
    // The text and the binary form are written by different calls, so each is saved and loaded
    // back by itself.
    for (const bool binary : {false, true}) {
        SCOPED_TRACE(binary ? "binary form" : "text form");
        TppReport loaded;
        loaded.LoadFromBytes(binary ? report.SaveToBinary() : report.SaveToText());
        auto* again = qobject_cast<TdaBDEQueryDataView*>(loaded.DataModule()->DataViews().first());
        ASSERT_TRUE(again);
        const QueryEdit shown = queryEditOf(*again);
        EXPECT_TRUE(shown.editedSQL);
        EXPECT_EQ(shown.sqlText, text);
        // The loaded view is given its report before it is opened. Reading rows then shows that
        // the typed SQL also runs after a reload.
        again->setReport(&loaded);
        again->OpenData();
        EXPECT_EQ(rows(*again->Query(), {"Call", "Country"}), (QStringList{"K1O'B|United States", "G4XYZ|England"}));
    }
    // Back to the choices: the generated text again.
    QueryEdit generated = queryEditOf(*view);
    // The choices were kept while the SQL was edited by hand, so clearing the flag is enough to
    // have the text generated from them again.
    generated.editedSQL = false;
    applyQueryEdit(*view, generated, &stack);
    EXPECT_FALSE(view->SQL()->EditSQLAsText());
    EXPECT_EQ(view->SQL()->SQLText()[1], "FROM \"QSLLabels.DB\" QSLLabels");
}

// SQL that runs for minutes, applied from the Query Designer: its trial run
// shows the wait window, whose Cancel stops it with its reason; nothing of
// the change is kept, and the view reads as before.
TEST_F(ViewEdit, ASlowChangeCancelledInItsWaitWindowLeavesTheViewAsItWas)
{
    // Lives to the end of the test, so it is in place for the whole of the slow query.
    const report::TppQueryWatch watch;
    const QByteArray before = report.SaveToText();
    QUndoStack stack;
    bool cancelled = false;
    QTimer cancel;
    // Runs while applyQueryEdit is still waiting below, which works because events are handled
    // during that wait. The wait window is null until it appears, so the timer keeps asking; the
    // flag keeps it to a single click.
    QObject::connect(&cancel, &QTimer::timeout, [&] {
        if (QDialog* wait = report::QueryWaitWindow(); wait && !cancelled) {
            QTest::mouseClick(wait->findChild<QPushButton*>(QStringLiteral("queryCancel")), Qt::LeftButton);
            cancelled = true;
        }
    });
    // Started before the change is applied, as that call does not return until the query has ended
    // or been cancelled.
    cancel.start(10);
    QString message;
    try {
        // The recursive part counts up to a thousand million, so the query cannot end by itself
        // before the click.
        applyQueryEdit(*view, edited({QStringLiteral("WITH RECURSIVE c(n) AS (SELECT 1 UNION ALL SELECT n + 1 FROM c "
                                                     "WHERE n < 1000000000) SELECT Call FROM QSLLabels, c")}),
                       &stack);
    } catch (const QueryChoiceError& e) {
        message = e.why();
    } catch (const engine::EDatabaseError& e) {
        message = e.Message();
    }
    // Checked first: without the click, the checks below would say nothing about cancelling.
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(message, QStringLiteral("Labels: The query was cancelled"));
    EXPECT_EQ(stack.count(), 0);
    EXPECT_EQ(report.SaveToText(), before);
    // The old query still gives all six labels, so the cancelled one has not left the view or its
    // connection stopped.
    EXPECT_EQ(rows(*view->Query(), {"Call"}).size(), 6);
}
