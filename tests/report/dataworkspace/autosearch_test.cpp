// Auto-search conditions answered before each run of a report over the
// label table: the answers reach the rows as bound values, stay for the
// next run and the stored template, and Cancel makes nothing.
#include "fixture.h"

#include "report/dataworkspace/autosearchdialog.h"
#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querywizard.h"
#include "report/draw/errors.h"
#include "report/devices/previewwindow.h"
#include "report/draw/drawcommand.h"
#include "report/output/print.h"
#include "report/model/autosearch.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>

using namespace dataworkspace;

namespace {

// Makes a condition on the label table, asked at each run unless told otherwise. The join is left
// at its default; callers that need another join or table change the returned choice.
ConditionChoice condition(const char* field, model::TdaCriteriaOperator op, QStringList stored, bool autoSearch = true,
                          bool mandatory = false)
{
    ConditionChoice c;
    c.tableName = QStringLiteral("QSLLabels.DB");
    c.fieldName = QString::fromLatin1(field);
    c.op = op;
    c.values = std::move(stored);
    c.autoSearch = autoSearch;
    c.mandatory = mandatory;
    return c;
}

// A label report: one data text of the call per detail band, over a query
// of the label table sorted by call, with the given conditions.
void buildReport(TppReport& report, const QList<ConditionChoice>& conditions, const QString& callAlias = {})
{
    QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    TableChoice labels;
    labels.tableName = QStringLiteral("QSLLabels.DB");
    choices.tables = {labels};
    for (const char* field : {"Call", "Country", "Prefix"})
        choices.fields.append({labels.tableName, QString::fromLatin1(field), {}});
    // Call is appended first in the loop above, so index 0 is its field. An empty alias leaves it
    // under its own name.
    choices.fields[0].alias = callAlias;
    choices.conditions = conditions;
    // The tests compare lists of calls in order, so their expected values depend on this sort.
    choices.sort = {{labels.tableName, QStringLiteral("Call"), true}};
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Query_QSLLabels"), choices);
    report.setDataPipeline(view->Pipeline());
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(5000);
    auto* text = new TppDBText;
    text->setName(QStringLiteral("dbCall"));
    text->setmmWidth(40000);
    text->setmmHeight(4000);
    text->setDataPipeline(view->Pipeline());
    // Once the field has an alias, the text must ask the pipeline for it by that alias and no
    // longer by Call.
    text->setDataField(callAlias.isEmpty() ? QStringLiteral("Call") : callAlias);
    detail->AddChild(text);
}

// Walks the pages in order and keeps the text commands only. The report's single text component
// prints the call, so the result is the list of printed rows in row order.
QStringList printedCalls(const TppPageList& pages)
{
    QStringList calls;
    for (int p = 0; p < pages.count(); ++p)
        for (const TppDrawCommand* c : pages.page(p)->drawCommands())
            if (auto* text = qobject_cast<const TppDrawText*>(c))
                calls << text->Text();
    return calls;
}

QStringList printedCalls(TppReport& report)
{
    // Generating pages is a full run, so this calls the report's asker, and an exception from a
    // cancelled or refused run passes through to the caller.
    return printedCalls(output::generatePages(report));
}

QList<QStringList> valuesOf(const QList<TdaAutoSearchValue>& values)
{
    QList<QStringList> out;
    for (const TdaAutoSearchValue& v : values)
        out << v.Values;
    return out;
}

// Answers the next modal dialog with `act`, from the event loop.
void whenModal(std::function<void(QDialog&)> act)
{
    // The timer fires only once an event loop turns, which here is the loop of the modal dialog
    // itself. So this must be called before the run that opens the dialog, as that run blocks
    // until the dialog closes. The action is captured by copy because it runs after this function
    // has returned. With no modal dialog open, nothing happens.
    QTimer::singleShot(0, [act] {
        if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
            act(*dialog);
    });
}

// Holds the report under test and a record of what its asker saw, so that tests can check both the
// printed rows and how often and with what values a run asked.
class AutoSearch : public DataFixture {
protected:
    // Answers each run with `answers`, one list of values per condition,
    // and keeps what the run offered.
    void answerWith(QList<QStringList> answers)
    {
        // The offered values are recorded before they are overwritten. The loop stops at the
        // shorter list, so conditions without an answer keep their offered values. Returning true
        // lets the run go on; false would cancel it. The answers are held by copy and serve later
        // runs as well.
        report.setAutoSearchAsker([this, answers](QList<TdaAutoSearchValue>& values) {
            ++asked;
            offered = valuesOf(values);
            for (qsizetype i = 0; i < values.size() && i < answers.size(); ++i)
                values[i].Values = answers[i];
            return true;
        });
    }

    TppReport report;
    int asked = 0;
    QList<QStringList> offered;
};

}  // namespace

// Runs one report per case and compares the printed calls. Values with quotes, semicolons or SQL
// words must match as plain data: were "Japan' OR '1'='1" pasted into the statement, the condition
// would hold for more rows than JA1ZZZ.
TEST_F(AutoSearch, AnswersReachTheRowsAsBoundValues)
{
    struct Case {
        const char* name;
        QList<ConditionChoice> conditions;
        // One list per asked condition, not per condition: the case with a fixed condition beside
        // an asked one has two conditions but a single answer.
        QList<QStringList> answers;
        QStringList calls;
    };
    // Comparisons are on whole strings. Between E and G gives EA3QQ and F5AAA but not G4XYZ, which
    // sorts after G. The in-list cases answer with more and with fewer values than are stored, so
    // the number of bound values must follow the answer.
    const Case cases[] = {
        {"equal, stored value replaced", {condition("Prefix", model::dacoEqual, {"DL"})}, {{"G"}}, {"G4XYZ"}},
        {"a quote in the value", {condition("Call", model::dacoEqual, {""})}, {{"K1O'B"}}, {"K1O'B"}},
        {"a semicolon and SQL words", {condition("Country", model::dacoEqual, {""})}, {{"France; DROP TABLE"}}, {"F5AAA"}},
        {"a value that would widen unbound SQL", {condition("Country", model::dacoEqual, {""})},
         {{"Japan' OR '1'='1"}}, {"JA1ZZZ"}},
        {"like with a quote", {condition("Call", model::dacoLike, {""})}, {{"%O'%"}}, {"K1O'B"}},
        {"between two values", {condition("Call", model::dacoBetween, {"", ""})}, {{"E", "G"}}, {"EA3QQ", "F5AAA"}},
        {"in list longer than stored", {condition("Prefix", model::dacoInList, {"DL"})}, {{"G", "K", "JA"}},
         {"G4XYZ", "JA1ZZZ", "K1O'B"}},
        {"in list shorter than stored", {condition("Prefix", model::dacoInList, {"DL", "G", "F"})}, {{"F"}}, {"F5AAA"}},
        {"in list values holding SQL", {condition("Country", model::dacoInList, {"x"})},
         {{"France; DROP TABLE", "Japan' OR '1'='1"}}, {"F5AAA", "JA1ZZZ"}},
        {"blank takes no value", {condition("Country", model::dacoBlank, {})}, {{}}, {"EA3QQ"}},
        {"a fixed condition beside an asked one",
         {condition("Prefix", model::dacoInList, {"DL", "G", "F"}, false), condition("Call", model::dacoNotEqual, {""})},
         {{"G4XYZ"}}, {"DL1ABC", "F5AAA"}},
        {"two asked, or-joined", {condition("Prefix", model::dacoEqual, {""}), [] {
                                      // The join belongs to the second condition and ties it to
                                      // the one before. Prefix equal to DL gives DL1ABC, and Call
                                      // from JA upward adds JA1ZZZ and K1O'B.
                                      ConditionChoice c = condition("Call", model::dacoGreaterOrEqual, {""});
                                      c.join = model::dacjOr;
                                      return c;
                                  }()},
         {{"DL"}, {"JA"}}, {"DL1ABC", "JA1ZZZ", "K1O'B"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new report for each case, because accepted answers stay in the report and would carry
        // over into the next case.
        TppReport run;
        buildReport(run, c.conditions);
        QList<QStringList> answers = c.answers;
        int runAsked = 0;
        run.setAutoSearchAsker([&](QList<TdaAutoSearchValue>& values) {
            ++runAsked;
            // Fails when a fixed condition is offered too, or when an asked one is left out.
            EXPECT_EQ(values.size(), answers.size());
            for (qsizetype i = 0; i < values.size() && i < answers.size(); ++i)
                values[i].Values = answers[i];
            return true;
        });
        EXPECT_EQ(printedCalls(run), c.calls);
        EXPECT_EQ(runAsked, 1);
    }
}

TEST_F(AutoSearch, AnswersStayForTheNextRunAndAreStoredWithTheTemplate)
{
    // The two conditions must both hold. Prefix in G and K leaves G4XYZ and K1O'B, and Call less
    // than H then leaves G4XYZ alone.
    buildReport(report, {condition("Prefix", model::dacoInList, {"DL"}), condition("Call", model::dacoLess, {"Z"})});
    answerWith({{"G", "K"}, {"H"}});
    EXPECT_EQ(printedCalls(report), QStringList{"G4XYZ"});
    // The first run offers the values stored with the conditions, not the answers just given.
    EXPECT_EQ(offered, (QList<QStringList>{{"DL"}, {"Z"}}));

    // The next run offers the last answers, and runs them when kept.
    report.setAutoSearchAsker([this](QList<TdaAutoSearchValue>& values) {
        // Accepts without changing anything, so what is printed comes from the values as they were
        // offered.
        offered = valuesOf(values);
        return true;
    });
    EXPECT_EQ(printedCalls(report), QStringList{"G4XYZ"});
    EXPECT_EQ(offered, (QList<QStringList>{{"G", "K"}, {"H"}}));

    // The stored template holds them; a report loaded from it asks nothing
    // (no asker) and runs them.
    TppReport loaded;
    // No resolver is set: the query view travels inside the template, unlike a pipeline that lives
    // outside the report.
    loaded.LoadFromBytes(report.SaveToText());
    const QList<TdaAutoSearchValue> stored = AutoSearchValues(loaded);
    EXPECT_EQ(valuesOf(stored), (QList<QStringList>{{"G", "K"}, {"H"}}));
    EXPECT_EQ(printedCalls(loaded), QStringList{"G4XYZ"});
    TppReport fromBinary;
    fromBinary.LoadFromBytes(report.SaveToBinary());
    EXPECT_EQ(valuesOf(AutoSearchValues(fromBinary)), (QList<QStringList>{{"G", "K"}, {"H"}}));
}

// Cancels three ways of running the report. Generating pages and printing to a PDF file throw
// Cancelled, while print ends quietly; none may leave a file.
TEST_F(AutoSearch, CancelMakesNoPagesAndNoFile)
{
    buildReport(report, {condition("Prefix", model::dacoEqual, {"DL"})});
    report.setAutoSearchAsker([this](QList<TdaAutoSearchValue>& values) {
        ++asked;
        // The value is changed before the refusal on purpose, to show that a cancelled run throws
        // the edit away and the condition keeps DL.
        values[0].Values = {QStringLiteral("G")};
        return false;
    });
    EXPECT_THROW(output::generatePages(report), draw::Cancelled);
    const QString pdf = dataPath(QStringLiteral("labels.pdf"));
    EXPECT_THROW(output::printToPdf(report, pdf), draw::Cancelled);
    report.setDeviceType(QStringLiteral("PDF"));
    EXPECT_NO_THROW(output::print(report, nullptr, pdf));
    EXPECT_FALSE(QFile::exists(pdf));
    // One question for each of the three attempts above.
    EXPECT_EQ(asked, 3);
    // The cancelled answer is not kept.
    EXPECT_EQ(valuesOf(AutoSearchValues(report)), QList<QStringList>{{"DL"}});

    // Accepting DL as it stands prints to the same path, so the file was missing earlier because
    // of the cancel and not because the path could not be written.
    report.setAutoSearchAsker([](QList<TdaAutoSearchValue>&) { return true; });
    EXPECT_EQ(output::printToPdf(report, pdf), 1);
    EXPECT_TRUE(QFile::exists(pdf));
}

TEST_F(AutoSearch, AMandatoryConditionWithoutValueIsRefused)
{
    // The alias Station is given so that the message can be checked to name the field as the user
    // sees it.
    buildReport(report, {condition("Call", model::dacoBetween, {"A", "Z"}, true, true)}, QStringLiteral("Station"));
    // The second value is a single blank, which counts as no value. A between condition needs
    // both, so D alone is not enough.
    answerWith({{"D", " "}});
    try {
        output::generatePages(report);
        ADD_FAILURE() << "a run without the mandatory value";
    } catch (const EReportError& e) {
        EXPECT_EQ(e.Message(), "Enter both values for 'Station': its search is mandatory.");
    }
    // A refused answer is not stored either; the condition still holds A and Z.
    EXPECT_EQ(valuesOf(AutoSearchValues(report)), (QList<QStringList>{{"A", "Z"}}));
    // The same report runs once the answer is complete. From D to F gives DL1ABC and EA3QQ; F5AAA
    // sorts after F and stays out.
    answerWith({{"D", "F"}});
    EXPECT_EQ(printedCalls(report), (QStringList{"DL1ABC", "EA3QQ"}));
}

TEST_F(AutoSearch, AReportWithoutSuchConditionsAsksNothing)
{
    answerWith({});
    // With nothing to ask the result is true, meaning the run may go on, and the asker is not
    // called.
    EXPECT_TRUE(AskAutoSearchValues(report));  // no data module at all
    // The condition is fixed, so it still filters the rows with its stored DL although nobody is
    // asked.
    buildReport(report, {condition("Prefix", model::dacoEqual, {"DL"}, false)});
    EXPECT_EQ(printedCalls(report), QStringList{"DL1ABC"});
    EXPECT_EQ(asked, 0);
}

// Gives the view created first the later tab order, so the expected list, Band before Prefix,
// cannot come from the order of creation.
TEST_F(AutoSearch, TheViewsAreAskedInTheirTabOrder)
{
    buildReport(report, {condition("Prefix", model::dacoEqual, {"DL"})});
    QueryChoices log;
    log.databaseName = QStringLiteral("korvel");
    TableChoice lb;
    lb.tableName = QStringLiteral("lb.DB");
    log.tables = {lb};
    ConditionChoice band = condition("Band", model::dacoEqual, {"20m"});
    // The helper fills in the label table, so the table has to be replaced for a condition on the
    // log.
    band.tableName = QStringLiteral("lb.DB");
    log.conditions = {band};
    // This view selects no fields and is not run; the test only reads its conditions.
    TdaBDEQueryDataView* second = createQueryDataView(report, QStringLiteral("Query_lb"), log);
    QList<TdaDataView*> views = report.DataModule()->DataViews();
    ASSERT_EQ(views.size(), 2);
    views[0]->setAutoSearchTabOrder(1);
    second->setAutoSearchTabOrder(0);
    QStringList fields;
    for (const TdaAutoSearchValue& v : AutoSearchValues(report))
        fields << v.FieldAlias;
    EXPECT_EQ(fields, (QStringList{"Band", "Prefix"}));
}

TEST_F(AutoSearch, AnAnswerTakenBeforePrintingServesTheRunsInsideIt)
{
    buildReport(report, {condition("Prefix", model::dacoEqual, {"DL"})});
    answerWith({{"G"}});
    {
        // Asks once when it is made. While it lives, runs of the report use that answer without
        // asking again; the block ends its life, and the next run asks anew.
        const TppAutoSearchAnswer answer(report);
        ASSERT_TRUE(answer.Accepted());
        EXPECT_EQ(printedCalls(report), QStringList{"G4XYZ"});
        EXPECT_EQ(asked, 1);
    }
    // The calls are of no interest here; the run is made only to raise the count.
    printedCalls(report);
    EXPECT_EQ(asked, 2);
}

TEST_F(AutoSearch, TheDialogListsEachConditionWithItsEditorAndRefusesAMissingMandatoryValue)
{
    // One condition for each kind of editor: a single value, a pair, a list, and an operator that
    // takes no value. The alias applies to both conditions on Call, and the mandatory rows, 0 and
    // 2, show a star after the field name.
    buildReport(report,
                {condition("Call", model::dacoEqual, {"DL1ABC"}, true, true), condition("Call", model::dacoBetween, {"A", "Z"}),
                 condition("Prefix", model::dacoInList, {"DL", "G"}, true, true), condition("Country", model::dacoNotBlank, {})},
                QStringLiteral("Station"));
    TdaAutoSearchDialog dialog(AutoSearchValues(report));
    ASSERT_EQ(dialog.RowCount(), 4);
    EXPECT_EQ(dialog.FieldLabel(0)->text(), "Station *");
    EXPECT_EQ(dialog.FieldLabel(1)->text(), "Station");
    EXPECT_EQ(dialog.FieldLabel(2)->text(), "Prefix *");
    EXPECT_EQ(dialog.OperatorLabel(1)->text(), "between");
    EXPECT_EQ(dialog.OperatorLabel(3)->text(), "not blank");
    ASSERT_EQ(dialog.ValueEdits(0).size(), 1);
    EXPECT_EQ(dialog.ValueEdits(0)[0]->text(), "DL1ABC");
    ASSERT_EQ(dialog.ValueEdits(1).size(), 2);
    EXPECT_EQ(dialog.ValueEdits(1)[1]->text(), "Z");
    // A list condition has one multi-line editor with a value per line. The other kinds give null
    // here, as row 3 shows.
    ASSERT_TRUE(dialog.ListEdit(2));
    EXPECT_EQ(dialog.ListEdit(2)->toPlainText(), "DL\nG");
    EXPECT_TRUE(dialog.ValueEdits(3).isEmpty());
    EXPECT_FALSE(dialog.ListEdit(3));

    // The dialog must be showing first, since the checks below tell a refused accept from a
    // successful one by whether it is still visible.
    dialog.show();
    dialog.ValueEdits(0)[0]->clear();
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Message()->text(), "Enter a value for 'Station': its search is mandatory.");
    dialog.ValueEdits(0)[0]->setText(QStringLiteral("K1O'B"));
    // Lines that are empty or hold only blanks are not values, so this list counts as missing just
    // like the cleared edit before.
    dialog.ListEdit(2)->setPlainText(QStringLiteral("\n  \n"));
    dialog.accept();
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(dialog.Message()->text(), "Enter a value for 'Prefix': its search is mandatory.");
    // Only line breaks separate the values; the semicolon and the blank stay within the second
    // one.
    dialog.ListEdit(2)->setPlainText(QStringLiteral("K\nJA; DROP"));
    dialog.accept();
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    // The untouched between row returns its stored pair, and the row without an editor keeps its
    // place with an empty list, so values and conditions still match by position.
    EXPECT_EQ(valuesOf(dialog.Values()), (QList<QStringList>{{"K1O'B"}, {"A", "Z"}, {"K", "JA; DROP"}, {}}));
}

TEST_F(AutoSearch, TheInstalledDialogAsksAtEachRunAndItsCancelPreviewsNothing)
{
    buildReport(report, {condition("Call", model::dacoEqual, {"DL1ABC"})});
    InstallAutoSearchDialog(report);
    // Queued before the run, which blocks in the dialog. The cast to a reference throws if some
    // other dialog is modal, instead of going on with a null pointer.
    whenModal([](QDialog& dialog) {
        auto& search = dynamic_cast<TdaAutoSearchDialog&>(dialog);
        search.ValueEdits(0)[0]->setText(QStringLiteral("G4XYZ"));
        search.accept();
    });
    EXPECT_EQ(printedCalls(report), QStringList{"G4XYZ"});

    QString prefilled;
    // Captures by reference are fine here: the dialog opens and closes within createPreview below,
    // while prefilled still exists. The edit should show G4XYZ, the answer of the previous run.
    whenModal([&](QDialog& dialog) {
        prefilled = dynamic_cast<TdaAutoSearchDialog&>(dialog).ValueEdits(0)[0]->text();
        dialog.reject();
    });
    EXPECT_THROW(output::createPreview(report), draw::Cancelled);
    EXPECT_EQ(prefilled, "G4XYZ");
    // Cancelling must come before a preview window exists; one created and left behind would still
    // be among the top-level widgets.
    for (QWidget* window : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<devices::TppPreviewWindow*>(window));
}

TEST_F(AutoSearch, TheWizardMarksAConditionAsAskedAndMandatory)
{
    TdaQueryWizard wizard(QStringLiteral("korvel"));
    wizard.TableBox()->setCurrentText(QStringLiteral("QSLLabels.DB"));
    // The three rows start out differently: fixed with a value, asked through the last argument
    // and left empty, and not asked until the boxes are ticked below.
    wizard.AddCondition(QStringLiteral("Prefix"), model::dacoEqual, QStringLiteral("DL"));
    wizard.AddCondition(QStringLiteral("Call"), model::dacoBetween, QString(), model::dacjAnd, true);
    wizard.AddCondition(QStringLiteral("Country"), model::dacoNotEqual, QString());
    // The user ticks both boxes of the last row; mandatory alone means nothing.
    QTableWidget* table = wizard.ConditionTable();
    ASSERT_EQ(table->columnCount(), 6);
    EXPECT_EQ(table->horizontalHeaderItem(4)->text(), "Ask");
    // Column 4 holds the Ask box and column 5 the mandatory box. Row 2 gets both and row 0 only
    // the second, which Choices must drop because a condition that is not asked cannot be
    // mandatory.
    table->item(2, 4)->setCheckState(Qt::Checked);
    table->item(2, 5)->setCheckState(Qt::Checked);
    table->item(0, 5)->setCheckState(Qt::Checked);

    const QueryChoices choices = wizard.Choices();
    ASSERT_EQ(choices.conditions.size(), 3);
    EXPECT_FALSE(choices.conditions[0].autoSearch);
    EXPECT_FALSE(choices.conditions[0].mandatory);
    EXPECT_TRUE(choices.conditions[1].autoSearch);
    EXPECT_FALSE(choices.conditions[1].mandatory);
    // An asked between left empty has its two values to be asked.
    EXPECT_EQ(choices.conditions[1].values, (QStringList{"", ""}));
    EXPECT_TRUE(choices.conditions[2].autoSearch);
    EXPECT_TRUE(choices.conditions[2].mandatory);

    // Carries the choices on into a real view, so the marks are checked in the report's criteria
    // and in the values a run would offer, not just in the wizard's result.
    TdaBDEQueryDataView* view = createQueryDataView(report, wizard.ViewName(), choices);
    const QList<TdaCriteria*> criteria = view->SQL()->Criteria();
    ASSERT_EQ(criteria.size(), 3);
    EXPECT_TRUE(criteria[1]->AutoSearch());
    EXPECT_TRUE(criteria[2]->Mandatory());
    const QList<TdaAutoSearchValue> asked = AutoSearchValues(report);
    // The fixed condition on Prefix is left out, so index 0 is Call and index 1 is Country.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[0].FieldAlias, "Call");
    EXPECT_EQ(asked[1].Operator, model::dacoNotEqual);
    EXPECT_TRUE(asked[1].Mandatory);
}
