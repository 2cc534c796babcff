// The dictionary in use: the tables and fields the query tools offer, under
// the dictionary's aliases and with its flags, over small table and field
// lists written next to the label table.
#include "fixture.h"

#include "report/dataworkspace/querybuilder.h"
#include "report/dataworkspace/querydesigner.h"
#include "report/dataworkspace/querywizard.h"
#include "report/dataworkspace/schema.h"
#include "report/dataworkspace/workspace.h"
#include "report/dictionary/dictionary.h"
#include "report/model/dataview.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/datasource.h"
#include "engine/errors.h"
#include "engine/query.h"
#include "engine/table.h"

#include <paradox/table.h>

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QMessageBox>
#include <QTableWidget>
#include <QTimer>

#include <optional>

using namespace dataworkspace;
using paradox::FieldType;

namespace {

// A text flag as stored; nullopt: null.
using Stored = std::optional<std::string>;

// Null and the empty string are kept apart: nullopt becomes the monostate value, which goes into
// the table as null, while "" goes in as text. The flag cases F6 and F7 feed one of each.
paradox::Value stored(const Stored& s)
{
    return s ? paradox::Value(*s) : paradox::Value(std::monostate{});
}

// One row of the field list. The tests fill it by position, so the member order is part of its
// use: names and alias, the five flags, then the type. A row that leaves out the last member gets
// "dtString".
struct ListedField {
    const char* table;
    const char* field;
    const char* alias;
    Stored selectable, searchable, sortable, autoSearch, mandatory;
    const char* dataType = "dtString";
};

// A query of the whole label table.
QueryChoices labelChoices()
{
    // Only the database and the table are filled in. The designer tests add their own sort or
    // conditions to the result before they build a view from it.
    QueryChoices choices;
    choices.databaseName = QStringLiteral("korvel");
    TableChoice labels;
    labels.tableName = QStringLiteral("QSLLabels.DB");
    choices.tables = {labels};
    return choices;
}

// A test first writes the two lists to disk, then wire() puts a pipeline over each and gives both
// to the dictionary, and source() hands that dictionary to the query tools. layLabelDictionary()
// does the writing and the wiring in one go; tests with lists of their own call writeLists() and
// wire() themselves.
class DictionaryInUse : public DataFixture {
protected:
    // The table list and the field list as the repository lays them out;
    // `flagType` is the type of the five flag columns.
    void writeLists(const std::vector<std::pair<const char*, const char*>>& tables,
                    const std::vector<ListedField>& fields, FieldType flagType = FieldType::Alpha)
    {
        // Both lists go into the fixture's data directory, next to the tables they describe, so
        // they are themselves tables of the database and turn up when it is listed without a
        // dictionary.
        paradox::Table t = paradox::Table::create(dataPath(QStringLiteral("rbTable.db")).toStdString(),
                                                  {{"TableName", FieldType::Alpha, 60}, {"TableAlias", FieldType::Alpha, 60}});
        // An empty table alias is written as null. The field list below treats an empty alias
        // differently and stores it as text.
        for (const auto& [name, alias] : tables)
            t.append({std::string(name), *alias ? paradox::Value(std::string(alias)) : paradox::Value(std::monostate{})});
        // An Alpha column needs a length, and 10 holds the longest flag text used here, "true".
        // Other column types are created with size 0.
        const int flagSize = flagType == FieldType::Alpha ? 10 : 0;
        // The columns stand in the order in which the loop below appends its values; a column
        // added or moved here has to be added or moved there too.
        paradox::Table f = paradox::Table::create(
            dataPath(QStringLiteral("rbField.db")).toStdString(),
            {{"TableName", FieldType::Alpha, 60}, {"FieldName", FieldType::Alpha, 60}, {"FieldAlias", FieldType::Alpha, 60},
             {"Selectable", flagType, flagSize}, {"Searchable", flagType, flagSize}, {"Sortable", flagType, flagSize},
             {"AutoSearch", flagType, flagSize}, {"Mandatory", flagType, flagSize}, {"DataType", FieldType::Alpha, 20}});
        // Null flags come through stored(), so a row can mix texts and nulls across its five flag
        // columns.
        for (const ListedField& l : fields)
            f.append({std::string(l.table), std::string(l.field), std::string(l.alias), stored(l.selectable),
                      stored(l.searchable), stored(l.sortable), stored(l.autoSearch), stored(l.mandatory),
                      std::string(l.dataType)});
    }

    // The dictionary over the two lists, as the main window wires it.
    void wire()
    {
        // No list has to exist yet: the test of the unreadable dictionary calls this with neither
        // file written, and the error only shows up when a new data view is asked for.
        pipelines_[0] = pipelineOver(QStringLiteral("rbTable.db"), QStringLiteral("plTable"));
        pipelines_[1] = pipelineOver(QStringLiteral("rbField.db"), QStringLiteral("plField"));
        dictionary.setTablePipeline(pipelines_[0]);
        dictionary.setFieldPipeline(pipelines_[1]);
    }

    // The result points at the fixture's own dictionary, so a switch changed on `dictionary`
    // counts for the next call that uses a source, and a source must not outlive the fixture.
    SchemaSource source() { return {QStringLiteral("korvel"), &dictionary}; }

    // Labels under their aliases: Call may be searched (an automatic,
    // mandatory search) and not sorted, Country only shown, Prefix not
    // shown; Ghost is not a field of the table.
    void layLabelDictionary()
    {
        // The rows carry the awkward cases. Call's alias holds a quote and SQL text, which would
        // show if an alias ever reached a statement, and its type contradicts the table's. The row
        // for Prefix spells the table name in lower case and must still be found, and its empty
        // alias must fall back to the field name. Its Mandatory flag is set while AutoSearch is
        // not.
        writeLists({{"QSLLabels.DB", "QSL labels"}, {"Missing.DB", "Gone"}, {"lb", "Log book"}},
                   {{"QSLLabels.DB", "Call", "Callsign\"; DROP TABLE lb; --", "T", "T", "F", "T", "T", "dtMemo"},
                    {"QSLLabels.DB", "Country", "Land", "T", "F", "F", "F", "F"},
                    {"QSLLabels.DB", "Ghost", "Ghost", "T", "T", "T", "T", "T"},
                    {"qsllabels.db", "Prefix", "", "F", "T", "T", "F", "T"}});
        wire();
    }

    // Open to the tests, which turn its checks of table and field names off and on directly.
    TppDataDictionary dictionary;

private:
    // Builds the chain from table to data source to pipeline, each part parented to owner_, so the
    // caller gets a borrowed pointer that stays good as long as the fixture.
    TppBDEPipeline* pipelineOver(const QString& file, const QString& name)
    {
        auto* table = new engine::TTable(&owner_);
        table->SetDatabaseName(QStringLiteral("korvel"));
        table->SetTableName(file);
        auto* data = new engine::TDataSource(&owner_);
        data->SetDataSet(table);
        auto* pipeline = new TppBDEPipeline(&owner_);
        pipeline->setName(name);
        pipeline->setDataSource(data);
        return pipeline;
    }

    // Owns the engine objects and the pipelines. It is declared after the dictionary and therefore
    // destroyed before it, so the pipelines go first.
    QObject owner_;
    // The table list's pipeline comes first, the field list's second; both are null until wire()
    // has run.
    TppBDEPipeline* pipelines_[2] = {};
};

// Joins the real name and the alias, as in "lb.DB=Log book", so that one list comparison checks
// both names and the order of the tables.
QStringList aliases(const QList<OfferedTable>& tables)
{
    QStringList out;
    for (const OfferedTable& t : tables)
        out << t.tableName + u'=' + t.alias;
    return out;
}

// Takes the rows in the order shown, whether they are checked or not.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

// Takes the entries of the drop-down list; which one is current plays no part.
QStringList texts(const QComboBox* box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

}  // namespace

// Name checking is on unless a test turns it off, so the first expectation already runs with it.
TEST_F(DictionaryInUse, OffersTheListedTablesThatExistUnderTheirAliases)
{
    // Three tables are listed: one by its file name, one that does not exist and one by its base
    // name only.
    layLabelDictionary();
    // "lb" names lb.DB by its base name; Missing.DB is not in the database.
    EXPECT_EQ(aliases(offeredTables(source())), (QStringList{"QSLLabels.DB=QSL labels", "lb.DB=Log book"}));
    // Without the check Missing.DB comes through as listed, in the place its row has in the list,
    // while "lb" is still completed to "lb.DB".
    dictionary.setValidateTableNames(false);
    EXPECT_EQ(aliases(offeredTables(source())),
              (QStringList{"QSLLabels.DB=QSL labels", "Missing.DB=Gone", "lb.DB=Log book"}));
    // Without the dictionary: every table of the directory under its file name.
    const QList<OfferedTable> plain = offeredTables({QStringLiteral("korvel"), nullptr});
    // Only membership is tested, because the directory holds further tables besides the ones named
    // here.
    EXPECT_TRUE(aliases(plain).contains("QSLLabels.DB=QSLLabels.DB"));
    // The dictionary's own lists are ordinary tables when no dictionary is in use.
    EXPECT_TRUE(aliases(plain).contains("rbField.db=rbField.db"));
}

TEST_F(DictionaryInUse, FieldsComeUnderTheirAliasesWithTheDatabasesTypeAndTheListsFlags)
{
    layLabelDictionary();
    // The name is given as the table list spells it; the row stored under "qsllabels.db" has to be
    // matched all the same, or Prefix would be missing.
    const QList<OfferedField> fields = offeredFields(source(), QStringLiteral("QSLLabels.DB"));
    // Ghost is dropped; the order is the field list's (by name).
    ASSERT_EQ(fields.size(), 3);
    EXPECT_EQ(fields[0].field.name, "Call");
    // The alias arrives character for character, quote and semicolons included; nothing is cut or
    // escaped on the way.
    EXPECT_EQ(fields[0].alias, "Callsign\"; DROP TABLE lb; --");
    // The list says memo; the table's Alpha 12 counts.
    EXPECT_EQ(fields[0].field.dataType, model::dtString);
    EXPECT_EQ(fields[0].field.size, 12);
    // The row for Country sets only Selectable, so this field can be shown but neither searched
    // nor sorted.
    EXPECT_EQ(fields[1].alias, "Land");
    EXPECT_EQ(fields[2].alias, "Prefix");   // no alias: the name
    EXPECT_FALSE(fields[2].selectable);
    // The offered field carries the flag as it was stored, although AutoSearch is off. It is the
    // query tools that count Mandatory only together with AutoSearch.
    EXPECT_TRUE(fields[2].mandatory);

    dictionary.setValidateFieldNames(false);
    const QList<OfferedField> unchecked = offeredFields(source(), QStringLiteral("QSLLabels.DB"));
    // With the check off the listed rows come back as Call, Country, Ghost, Prefix, which puts
    // Ghost at index 2.
    ASSERT_EQ(unchecked.size(), 4);
    EXPECT_EQ(unchecked[2].field.name, "Ghost");

    // Without the dictionary: every field, offered everywhere, never an automatic search.
    const QList<OfferedField> plain = offeredFields({QStringLiteral("korvel"), nullptr}, QStringLiteral("QSLLabels.DB"));
    // The three fields the table really has. Ghost exists only in the field list and cannot appear
    // here.
    ASSERT_EQ(plain.size(), 3);
    for (const OfferedField& f : plain) {
        EXPECT_EQ(f.alias, f.field.name);
        EXPECT_TRUE(f.selectable && f.searchable && f.sortable);
        EXPECT_FALSE(f.autoSearch || f.mandatory);
    }
}

TEST_F(DictionaryInUse, AFlagIsTrueOnlyForTextBeginningWithT)
{
    // One stored text and the truth value it must read as. Each case has a field of its own, and
    // that field gets the same text in all five flag columns, so one row covers every column.
    struct FlagCase {
        const char* field;
        Stored flag;
        bool reads;
    };
    // The cases run in the order of their field names. The offered fields come back by name, and
    // the loop at the end pairs the two lists by index.
    const std::vector<FlagCase> cases = {{"F1", "T", true},    {"F2", "t", true}, {"F3", "true", true},
                                         {"F4", "Yes", false}, {"F5", "F", false}, {"F6", "", false},
                                         {"F7", std::nullopt, false}};
    // The table has to exist with these seven fields, since the name check would drop them
    // otherwise. It stays empty: the flag texts go into the field list, not in here.
    paradox::Table::create(dataPath(QStringLiteral("Flags.DB")).toStdString(),
                           {{"F1", FieldType::Alpha, 4}, {"F2", FieldType::Alpha, 4}, {"F3", FieldType::Alpha, 4},
                            {"F4", FieldType::Alpha, 4}, {"F5", FieldType::Alpha, 4}, {"F6", FieldType::Alpha, 4},
                            {"F7", FieldType::Alpha, 4}});
    std::vector<ListedField> listed;
    // The field name doubles as the alias. The rows keep pointers to the names, which are literals
    // and outlive the writing.
    for (const FlagCase& c : cases)
        listed.push_back({"Flags.DB", c.field, c.field, c.flag, c.flag, c.flag, c.flag, c.flag});
    writeLists({{"Flags.DB", "Flags"}}, listed);
    wire();
    const QList<OfferedField> fields = offeredFields(source(), QStringLiteral("Flags.DB"));
    // Has to stop the test on failure, because the loop below indexes `fields` by the number of
    // cases.
    ASSERT_EQ(fields.size(), qsizetype(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const OfferedField& f = fields[qsizetype(i)];
        // Puts the stored text into any failure message; a null shows as "(null)" and so differs
        // from the empty text.
        SCOPED_TRACE(cases[i].flag.value_or("(null)"));
        EXPECT_EQ(f.field.name, cases[i].field);
        EXPECT_EQ(f.selectable, cases[i].reads);
        EXPECT_EQ(f.searchable, cases[i].reads);
        EXPECT_EQ(f.sortable, cases[i].reads);
        EXPECT_EQ(f.autoSearch, cases[i].reads);
        EXPECT_EQ(f.mandatory, cases[i].reads);
    }
}

TEST_F(DictionaryInUse, FlagsStoredInLogicalFieldsReadFalse)
{
    // The lists are written here by hand because writeLists() passes the flags through stored(),
    // which yields text or null and no booleans.
    paradox::Table t = paradox::Table::create(dataPath(QStringLiteral("rbTable.db")).toStdString(),
                                              {{"TableName", FieldType::Alpha, 60}, {"TableAlias", FieldType::Alpha, 60}});
    t.append({std::string("QSLLabels.DB"), std::string("QSL labels")});
    paradox::Table f = paradox::Table::create(
        dataPath(QStringLiteral("rbField.db")).toStdString(),
        {{"TableName", FieldType::Alpha, 60}, {"FieldName", FieldType::Alpha, 60}, {"FieldAlias", FieldType::Alpha, 60},
         {"Selectable", FieldType::Logical, 0}, {"Searchable", FieldType::Logical, 0}, {"Sortable", FieldType::Logical, 0},
         {"AutoSearch", FieldType::Logical, 0}, {"Mandatory", FieldType::Logical, 0}, {"DataType", FieldType::Alpha, 20}});
    // All five flags are true in the table, so reading false below comes from the column type and
    // not from the value.
    f.append({std::string("QSLLabels.DB"), std::string("Call"), std::string("Callsign"), true, true, true, true, true,
              std::string("dtString")});
    wire();
    const QList<OfferedField> fields = offeredFields(source(), QStringLiteral("QSLLabels.DB"));
    // The field itself is still offered; only its flags are lost.
    ASSERT_EQ(fields.size(), 1);
    EXPECT_FALSE(fields[0].selectable || fields[0].searchable || fields[0].sortable || fields[0].autoSearch ||
                 fields[0].mandatory);
}

// Drives the wizard as a user would, inside the modal call that opens it, and then looks at the
// data view that came out of it.
TEST_F(DictionaryInUse, TheWizardShowsAliasesWhereTheFlagsAllowAndTheSQLNamesTheRealFields)
{
    layLabelDictionary();
    TppReport report;
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    // The workspace gets functions for the database name and the dictionary, not the values
    // themselves.
    workspace.setDictionary([this] { return &dictionary; });
    QStringList tables, output, search, sort;
    // Each flag starts as the opposite of what is expected below, so the test fails if the
    // callback never gets as far as setting it.
    bool prefixSearchable = false, countrySearchable = true;
    bool prefixAskable = true, callAsked = false, callRequiredEditable = true;
    // Has to be queued before NewDataView(), which does not return while the wizard is open. The
    // callback runs from the wizard's event loop. A failed ASSERT in it leaves only the callback,
    // not the test.
    QTimer::singleShot(0, [&] {
        auto* wizard = qobject_cast<TdaQueryWizard*>(QApplication::activeModalWidget());
        ASSERT_TRUE(wizard);
        tables = texts(wizard->TableBox());
        // The table is picked by its alias, the text the box shows. The field lists are read after
        // this, so they are those of the label table.
        wizard->TableBox()->setCurrentText(QStringLiteral("QSL labels"));
        output = texts(wizard->FieldList());
        sort = texts(wizard->SortList());
        // Country is not searchable, so the condition is refused and adds no row. That makes
        // Prefix row 0 and Call row 1 in what follows.
        countrySearchable = wizard->AddCondition(QStringLiteral("Country"), model::dacoEqual, QStringLiteral("Japan"));
        // The field is named in lower case and still found. The semicolon separates the list, so
        // "DL;K" gives the two values DL and K.
        prefixSearchable = wizard->AddCondition(QStringLiteral("prefix"), model::dacoInList, QStringLiteral("DL;K"));
        wizard->AddCondition(QStringLiteral("Call"), model::dacoNotBlank, QString(), model::dacjAnd, false, false);
        // The field box of the first condition row lists every field that may be searched, not
        // just the one chosen.
        search = texts(qobject_cast<QComboBox*>(wizard->ConditionTable()->cellWidget(0, 0)));
        // The dictionary's flags set the Ask and Required boxes: Prefix
        // offers no auto search, Call's is asked and mandatory.
        const QTableWidget* conditions = wizard->ConditionTable();
        // Column 4 holds Ask and column 5 Required. A box the user may not change has lost its
        // checkable flag.
        prefixAskable = conditions->item(0, 4)->flags().testFlag(Qt::ItemIsUserCheckable);
        callAsked = conditions->item(1, 4)->checkState() == Qt::Checked;
        callRequiredEditable = conditions->item(1, 5)->flags().testFlag(Qt::ItemIsUserCheckable);
        wizard->AddSort(QStringLiteral("Prefix"), false);
        // Closes the wizard as OK does; NewDataView() then goes on to create the view.
        wizard->accept();
    });
    workspace.NewDataView();

    EXPECT_EQ(tables, (QStringList{"QSL labels", "Log book"}));
    EXPECT_EQ(output, (QStringList{"Callsign\"; DROP TABLE lb; --", "Land"}));
    // Country drops out by its Searchable flag. Ghost has the flag set but is no field of the
    // table.
    EXPECT_EQ(search, (QStringList{"Callsign\"; DROP TABLE lb; --", "Prefix"}));
    // Prefix is the only real field flagged Sortable, and it can be sorted on though it is not
    // offered for output.
    EXPECT_EQ(sort, (QStringList{"Prefix"}));
    EXPECT_FALSE(countrySearchable);
    EXPECT_TRUE(prefixSearchable);
    EXPECT_FALSE(prefixAskable);
    EXPECT_TRUE(callAsked);
    EXPECT_FALSE(callRequiredEditable);

    ASSERT_TRUE(report.DataModule());
    // The checks up to the view must hold before the query behind it can be read.
    ASSERT_EQ(report.DataModule()->DataViews().size(), 1);
    auto* view = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().first());
    ASSERT_TRUE(view);
    // Prefix in (DL, K), sorted by Prefix descending: the real names did the work.
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), (QStringList{"K1O'B", "DL1ABC"}));
    // Both ends of Call's alias are looked for, "DROP" here and "Callsign" below, so a part of it
    // in the statement would be noticed too.
    const QString sql = view->SQL()->SQLText().join(u' ');
    EXPECT_FALSE(sql.contains(QStringLiteral("DROP"))) << sql.toStdString();
    EXPECT_FALSE(sql.contains(QStringLiteral("Callsign"))) << sql.toStdString();

    // The view shows the aliases and keeps the fields' names for binding.
    const QList<TppField*> fields = view->Pipeline()->ChildrenOfType<TppField>();
    // Two fields, as Prefix is not selectable; it served the condition and the sort without
    // becoming part of the output.
    ASSERT_EQ(fields.size(), 2);
    EXPECT_EQ(fields[0]->FieldName(), "Call");
    EXPECT_EQ(fields[0]->FieldAlias(), "Callsign\"; DROP TABLE lb; --");
    EXPECT_EQ(fields[1]->FieldAlias(), "Land");
    ASSERT_EQ(view->SQL()->Tables().size(), 1);
    // The alias is for display, while the name next to it remains the file the query reads.
    EXPECT_EQ(view->SQL()->Tables().first()->TableAlias(), "QSL labels");
    EXPECT_EQ(view->SQL()->Tables().first()->TableName(), "QSLLabels.DB");

    // Call is an automatic search that needs a value; Prefix is neither,
    // its Mandatory flag counting only with AutoSearch.
    const QList<TdaCriteria*> criteria = view->SQL()->ChildrenOfType<TdaCriteria>();
    // The criteria follow the rows of the wizard: Prefix first, then Call.
    ASSERT_EQ(criteria.size(), 2);
    EXPECT_FALSE(criteria[0]->AutoSearch());
    EXPECT_FALSE(criteria[0]->Mandatory());
    EXPECT_EQ(criteria[1]->FieldName(), "Call");
    EXPECT_TRUE(criteria[1]->AutoSearch());
    EXPECT_TRUE(criteria[1]->Mandatory());
}

TEST_F(DictionaryInUse, AWizardOverADictionaryListingNoTableOfTheDatabaseSaysSo)
{
    // The only listed table does not exist, so the name check leaves nothing to offer.
    writeLists({{"Missing.DB", "Gone"}}, {});
    wire();
    // The error comes out of the constructor. Reaching the line after it means the wizard was
    // built over an empty list, which counts as a failure.
    try {
        TdaQueryWizard wizard(source());
        FAIL() << "the wizard opened";
    } catch (const engine::EDatabaseError& e) {
        EXPECT_EQ(e.Message(), "The data dictionary lists no table of the database 'korvel'");
    }
}

TEST_F(DictionaryInUse, NoFieldChosenMeansEveryFieldOfferedForOutputOnly)
{
    layLabelDictionary();
    // The wizard is used without being shown; its lists are filled by the constructor and start on
    // the label table.
    TdaQueryWizard wizard(source());
    for (int i = 0; i < wizard.FieldList()->count(); ++i)
        wizard.FieldList()->item(i)->setCheckState(Qt::Unchecked);
    // Choices() falls back to every field in the output list when none is checked, and gives the
    // real names, not the aliases.
    QStringList names;
    for (const FieldChoice& f : wizard.Choices().fields)
        names << f.fieldName;
    // Prefix is not selectable.
    EXPECT_EQ(names, (QStringList{"Call", "Country"}));

    // The field list has nothing of lb.DB.
    wizard.TableBox()->setCurrentText(QStringLiteral("Log book"));
    EXPECT_EQ(wizard.FieldList()->count(), 0);
    // That fallback has nothing to fall back on here, so the choices are refused instead of giving
    // a query without fields.
    EXPECT_THROW(wizard.Choices(), QueryChoiceError);
}

TEST_F(DictionaryInUse, ADictionaryThatCannotBeReadShowsTheEnginesMessageAndAddsNothing)
{
    wire();   // no table list, no field list
    TppReport report;
    TdaDataWorkspace workspace(&report, [] { return QStringLiteral("korvel"); });
    workspace.setDictionary([this] { return &dictionary; });
    QString shown;
    QTimer::singleShot(0, [&] {
        // If no message box comes up, `shown` stays empty and the check of its text fails.
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->text();
            // Closing the box lets NewDataView() return.
            box->accept();
        }
    });
    workspace.NewDataView();
    // Only the name of the missing file is looked for, in upper or lower case, so the wording of
    // the message is free to change.
    EXPECT_TRUE(shown.contains(QStringLiteral("rbTable.db"), Qt::CaseInsensitive)) << shown.toStdString();
    // It does not matter whether a data module was created, as long as no view is in it.
    EXPECT_TRUE(!report.DataModule() || report.DataModule()->DataViews().isEmpty());
}

TEST_F(DictionaryInUse, TheQueryDesignerOffersTablesAndFieldsAsTheDictionarySays)
{
    layLabelDictionary();
    TppReport report;
    QueryChoices choices = labelChoices();
    // Stored before the dictionary was in use: sorted on a field it does not offer for sorting.
    choices.sort = {{QStringLiteral("QSLLabels.DB"), QStringLiteral("Call"), true}};
    // No dictionary is passed here, which is how the sort on Call gets into the view at all.
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Labels"), choices);

    TdaQueryDesigner designer(queryEditOf(*view), true, nullptr, &dictionary);
    QStringList tables;
    // The box shows the alias and keeps the real table name as the entry's data, so this reads
    // alias first, the other way round from aliases().
    for (int i = 0; i < designer.NewTableBox()->count(); ++i)
        tables << designer.NewTableBox()->itemText(i) + u'=' + designer.NewTableBox()->itemData(i).toString();
    EXPECT_EQ(tables, (QStringList{"QSL labels=QSLLabels.DB", "Log book=lb.DB"}));
    QStringList output;
    for (int row = 0; row < designer.FieldGrid()->rowCount(); ++row)
        output << designer.FieldGrid()->item(row, 0)->text();
    // The part before the dot is the table's real name without its extension; only the field part
    // is replaced by the alias.
    EXPECT_EQ(output, (QStringList{"QSLLabels.Callsign\"; DROP TABLE lb; --", "QSLLabels.Land"}));

    // Reads the box in the first row of a grid. If there is none the list stays empty, and the
    // comparison fails without a null pointer being used.
    const auto offered = [](QTableWidget* grid, int column) {
        QStringList items;
        auto* box = qobject_cast<QComboBox*>(grid->cellWidget(0, column));
        for (int i = 0; box && i < box->count(); ++i)
            items << box->itemText(i);
        return items;
    };
    // The button is found by its caption within the search tab. The view has no conditions yet, so
    // the click creates row 0.
    QWidget* search = designer.Tabs()->widget(TdaQueryDesigner::SearchTab);
    for (QPushButton* b : search->findChildren<QPushButton*>())
        if (b->text() == "Add")
            b->click();
    EXPECT_EQ(offered(designer.SearchGrid(), 1), (QStringList{"QSLLabels.Callsign\"; DROP TABLE lb; --", "QSLLabels.Prefix"}));
    // The stored sort field stays, though the dictionary would not offer it.
    EXPECT_EQ(offered(designer.SortGrid(), 0), (QStringList{"QSLLabels.Prefix", "QSLLabels.Call"}));
    // The box still stands on the stored field, so opening the designer does not quietly change
    // the sort.
    EXPECT_EQ(qobject_cast<QComboBox*>(designer.SortGrid()->cellWidget(0, 0))->currentText(), "QSLLabels.Call");

    // The output's names are the real fields, the aliases only shown.
    designer.FieldGrid()->item(0, 0)->setCheckState(Qt::Checked);
    // Leaves Call as the only output field, which is why the first line of the SQL below ends
    // without a comma.
    designer.FieldGrid()->item(1, 0)->setCheckState(Qt::Unchecked);
    // The new row stands on the first field offered, Call, so the value typed here narrows the
    // result to one record.
    designer.SearchGrid()->item(0, 3)->setText(QStringLiteral("G4XYZ"));
    applyQueryEdit(*view, designer.Edit(), nullptr);
    EXPECT_EQ(view->SQL()->SQLText()[0], "SELECT QSLLabels.\"Call\"");
    EXPECT_EQ(view->SQL()->Fields()[0]->FieldAlias(), "Callsign\"; DROP TABLE lb; --");
    EXPECT_EQ(column(*view->Query(), QStringLiteral("Call")), QStringList{"G4XYZ"});
}

TEST_F(DictionaryInUse, TheQueryDesignersAskAndRequiredFollowTheFlagsAsInTheWizard)
{
    // Call: an automatic, mandatory search; Prefix: no automatic search
    // (its Mandatory flag counting only with AutoSearch).
    layLabelDictionary();
    // The conditions are stored in the view without regard to the dictionary; the designer has to
    // bring the two together when it opens.
    TppReport report;
    QueryChoices choices = labelChoices();
    // Hides the function of the same name above: this one builds a stored condition with a dummy
    // value and the given Ask and Required settings.
    const auto stored = [](const char* field, bool asked, bool required) {
        ConditionChoice c;
        c.tableName = QStringLiteral("QSLLabels.DB");
        c.fieldName = QString::fromLatin1(field);
        c.values = {QStringLiteral("x")};
        c.autoSearch = asked;
        c.mandatory = required;
        return c;
    };
    // Stored before the dictionary was in use, or left unasked by the user.
    choices.conditions = {stored("Prefix", true, true), stored("Call", false, false), stored("Call", true, false)};
    TdaBDEQueryDataView* view = createQueryDataView(report, QStringLiteral("Labels"), choices);

    // The expected state of a row's two boxes: whether the user can change Ask and whether it is
    // ticked, then the same for Required.
    struct Row {
        const char* name;
        bool askable, asked, requiredEditable, required;
    };
    // In the designer's search grid Ask is column 6 and Required column 7, unlike the wizard's 4
    // and 5.
    const auto check = [](const QTableWidget* grid, int row, const Row& want) {
        SCOPED_TRACE(want.name);
        EXPECT_EQ(grid->item(row, 6)->flags().testFlag(Qt::ItemIsUserCheckable), want.askable);
        EXPECT_EQ(grid->item(row, 6)->checkState() == Qt::Checked, want.asked);
        EXPECT_EQ(grid->item(row, 7)->flags().testFlag(Qt::ItemIsUserCheckable), want.requiredEditable);
        EXPECT_EQ(grid->item(row, 7)->checkState() == Qt::Checked, want.required);
    };

    TdaQueryDesigner designer(queryEditOf(*view), true, nullptr, &dictionary);
    QTableWidget* grid = designer.SearchGrid();
    QWidget* search = designer.Tabs()->widget(TdaQueryDesigner::SearchTab);
    // Adds one row after the three stored ones, so it becomes row 3.
    for (QPushButton* b : search->findChildren<QPushButton*>())
        if (b->text() == "Add")
            b->click();
    // Guards check(), which uses the items of all four rows without testing them for null.
    ASSERT_EQ(grid->rowCount(), 4);
    // Prefix loses both ticks, because the field offers no automatic search. Call keeps the stored
    // Ask, ticked or not, but its Required is ticked and locked whatever was stored. Only a new
    // row takes its Ask from the dictionary.
    const Row rows[] = {
        {"stored asked, the field offers no auto search", false, false, false, false},
        {"stored unasked on an auto-search field: the user's choice stays", true, false, false, true},
        {"stored asked on an auto-search field", true, true, false, true},
        {"a new row on an auto-search field asks", true, true, false, true},
    };
    for (int row = 0; row < 4; ++row)
        check(grid, row, rows[row]);
    // Another field brings its own flags.
    qobject_cast<QComboBox*>(grid->cellWidget(3, 1))->setCurrentText(QStringLiteral("QSLLabels.Prefix"));
    check(grid, 3, {"changed to a field without auto search", false, false, false, false});
    // The first entry is Call again. The boxes are set from the field's flags, so the detour over
    // Prefix leaves no trace.
    qobject_cast<QComboBox*>(grid->cellWidget(3, 1))->setCurrentIndex(0);
    check(grid, 3, {"changed back", true, true, false, true});

    QList<std::pair<bool, bool>> flags;
    // Row 1 shows Required ticked but not Ask, and comes out as false and false: Required is
    // passed on only for a condition that is asked.
    for (const ConditionChoice& c : designer.Edit().choices.conditions)
        flags.append({c.autoSearch, c.mandatory});
    EXPECT_EQ(flags, (QList<std::pair<bool, bool>>{{false, false}, {false, false}, {true, true}, {true, true}}));

    // Without the dictionary both boxes are the user's, as stored.
    TdaQueryDesigner free(queryEditOf(*view), true, nullptr, nullptr);
    check(free.SearchGrid(), 0, {"no dictionary", true, true, true, true});
    // Required stays open to the user even while Ask is not ticked.
    check(free.SearchGrid(), 1, {"no dictionary, unasked", true, false, true, false});
}
