// Pipelines and data views over real Paradox tables through the engine, and
// templates stored in a table through a pipeline.
#include "layoutfixture.h"

#include "report/model/errors.h"

#include "engine/database.h"
#include "engine/datasource.h"
#include "engine/query.h"
#include "engine/table.h"

#include "paradox/table.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// A temporary data directory with its own engine configuration and an
// alias "mtest" pointing at it.
class DataDir : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes GoogleTest skip the test body, so no test runs without
        // its directory.
        ASSERT_TRUE(m_dir.isValid());
        QDir().mkpath(m_dir.filePath("config"));
        // Set before this fixture first calls engine::Session(), so that configuration looked up
        // through this variable falls inside the temporary directory.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        if (!engine::Session().IsAlias("mtest"))
            engine::Session().AddStandardAlias("mtest", m_dir.path(), "PARADOX");
    }

    std::string path(const char* file) const { return m_dir.filePath(file).toStdString(); }

    // Rows go in as W1AW, DL1ABC, G4XYZ, which is not callsign order, so a test that reads them
    // sorted shows that ORDER BY took effect.
    void makeContacts()
    {
        auto table = paradox::Table::create(path("Contacts.DB"), {{"Callsign", paradox::FieldType::Alpha, 11},
                                                                  {"Band", paradox::FieldType::Alpha, 10},
                                                                  {"Power", paradox::FieldType::Long, 0}});
        // Only the first row names std::tuple; the element type is deduced from it and the other
        // braces convert to that type.
        for (auto [call, band, power] : {std::tuple{"W1AW", "20m", 100}, {"DL1ABC", "40m", 5}, {"G4XYZ", "2m", 50}})
            table.append({paradox::Value(std::string(call)), paradox::Value(std::string(band)),
                          paradox::Value(std::int64_t(power))});
    }

    // GoogleTest builds a new fixture object for each test, and QTemporaryDir deletes its
    // directory when destroyed, so table files do not outlive their test.
    QTemporaryDir m_dir;
};

// Builds a query data view under the report's data module. The pipeline and the SQL object are
// tied together only by being children of the same view; no other link is set. Callers use the
// returned pointer and do not delete it.
TdaBDEQueryDataView* addView(TppReport& report, const QString& database, const QStringList& sql)
{
    auto* view = new TdaBDEQueryDataView;
    view->setName("daView1");
    // Error messages start with this user name, not with "daView1"; QueryErrorNamesTheDataView
    // relies on it.
    view->setUserName("Query_Contacts");
    report.EnsureDataModule()->AddChild(view);
    auto* pipeline = new TppChildBDEPipeline;
    pipeline->setName("Contacts");
    view->AddChild(pipeline);
    auto* sqlObject = new TdaSQL;
    // Takes an alias such as "mtest" or the name of an open database such as "euDatabase".
    sqlObject->setDatabaseName(database);
    sqlObject->setSQLText(sql);
    view->AddChild(sqlObject);
    return view;
}

// Two lines of one statement. The ORDER BY fixes the record order, which the tests that walk or
// move by index depend on.
const QStringList kContactsQuery = {"SELECT Contacts.Callsign, Contacts.Band, Contacts.Power ",
                                    "FROM \"Contacts.DB\" Contacts ORDER BY Contacts.Callsign"};

TEST_F(DataDir, PipelineWalksTheQueryOfItsDataView)
{
    makeContacts();
    TppReport report;
    TdaBDEQueryDataView* view = addView(report, "mtest", kContactsQuery);
    TppChildBDEPipeline* pipeline = view->Pipeline();
    ASSERT_TRUE(pipeline);
    EXPECT_FALSE(pipeline->Active());
    // A pipeline that is not open reports its end, so a loop on !Eof() makes no pass over it.
    EXPECT_TRUE(pipeline->Eof());

    pipeline->Open();
    ASSERT_TRUE(pipeline->Active());
    // The names come without the "Contacts." prefix that the query selects them by.
    EXPECT_EQ(pipeline->FieldNames(), QStringList({"Callsign", "Band", "Power"}));
    EXPECT_EQ(pipeline->GetFieldDataType("Callsign"), model::dtString);
    EXPECT_EQ(pipeline->GetFieldDataType("Power"), model::dtLongint);
    // AutoCreateFields: the fields and their types come from the open query.
    ASSERT_EQ(pipeline->Fields().size(), 3);
    EXPECT_EQ(pipeline->Fields()[2]->FieldName(), "Power");
    EXPECT_TRUE(report.SaveToText().contains("object Contacts: TppChildBDEPipeline\n      end") ||
                !report.SaveToText().contains("FieldName = 'Power'"));

    QStringList seen;
    // "band" is in lower case on purpose: field names are found regardless of case. Each pass adds
    // one string, the first being "DL1ABC/40m/5".
    for (pipeline->First(); !pipeline->Eof(); pipeline->Next())
        seen.append(pipeline->GetFieldAsString("Callsign") + "/" + pipeline->GetFieldAsString("band") + "/" +
                    pipeline->GetFieldValue("Power").toString());
    EXPECT_EQ(seen, QStringList({"DL1ABC/40m/5", "G4XYZ/2m/50", "W1AW/20m/100"}));
    // An unknown field gives an empty string and dtNotKnown instead of an exception.
    EXPECT_EQ(pipeline->GetFieldAsString("NoSuchField"), "");
    EXPECT_EQ(pipeline->GetFieldDataType("NoSuchField"), model::dtNotKnown);

    pipeline->Close();
    EXPECT_FALSE(pipeline->Active());
    EXPECT_EQ(pipeline->GetFieldAsString("Callsign"), "");
}

// Group footers print with their group's last record: the engine goes back
// to a record by its place, and past the last one to the end.
TEST_F(DataDir, PipelineMovesToARecordByItsPlace)
{
    makeContacts();
    TppReport report;
    TppChildBDEPipeline* pipeline = addView(report, "mtest", kContactsQuery)->Pipeline();
    pipeline->Open();
    // The moves run in turn on one open pipeline, so each starts where the last one ended. With
    // three records, 3 is the first place past the end and 7 lies well beyond; the move to 1 after
    // 3 shows that the end can be left again.
    const struct {
        int index;
        const char* callsign;  // nullptr: at the end
    } moves[] = {{2, "W1AW"}, {0, "DL1ABC"}, {1, "G4XYZ"}, {3, nullptr}, {1, "G4XYZ"}, {7, nullptr}};
    for (const auto& move : moves) {
        pipeline->MoveTo(move.index);
        EXPECT_EQ(pipeline->Eof(), move.callsign == nullptr) << move.index;
        if (move.callsign != nullptr) {
            EXPECT_EQ(pipeline->GetFieldAsString("Callsign"), move.callsign) << move.index;
        }
    }
}

// "euDatabase" is no alias, only the name given to an open TDatabase. That object is declared
// before the report, so it is destroyed after it and stays open while the pipeline uses it.
TEST_F(DataDir, DataViewOpensOnADatabaseOfTheSessionByItsName)
{
    makeContacts();
    engine::TDatabase database;
    database.SetAliasName("mtest");
    database.SetDatabaseName("euDatabase");
    database.SetLoginPrompt(false);
    database.Open();
    TppReport report;
    TppChildBDEPipeline* pipeline = addView(report, "euDatabase", kContactsQuery)->Pipeline();
    pipeline->Open();
    pipeline->First();
    EXPECT_EQ(pipeline->GetFieldAsString("Callsign"), "DL1ABC");
}

// A failed open must leave the view closed but usable, so the second half corrects the same view
// and opens it again.
TEST_F(DataDir, MissingDatabaseIsAClearErrorAndNothingElseBreaks)
{
    makeContacts();
    TppReport report;
    fixture::buildLogBook(report);
    auto* view = qobject_cast<TdaBDEQueryDataView*>(report.DataModule()->DataViews().first());
    try {
        view->Pipeline()->Open();
        FAIL() << "opened";
    } catch (const EDataError& e) {
        EXPECT_EQ(e.Message(), "Query_Contacts: database 'Harwick' does not exist (no alias or open database of that name)");
    }
    EXPECT_FALSE(view->Pipeline()->Active());
    // Nothing was opened, so these 21 fields come from the layout that the fixture built, and the
    // failure leaves them in place.
    EXPECT_EQ(view->Pipeline()->Fields().size(), 21);
    EXPECT_EQ(view->Pipeline()->GetFieldAsString("Callsign"), "");

    // The same view on a database that exists then works.
    view->SQL()->setDatabaseName("mtest");
    view->SQL()->setSQLText(kContactsQuery);
    view->Pipeline()->Open();
    EXPECT_TRUE(view->Pipeline()->Active());
}

// The database exists here and only the table is missing. Just the prefix is checked, which leaves
// the rest of the wording to the engine.
TEST_F(DataDir, QueryErrorNamesTheDataView)
{
    TppReport report;
    TppChildBDEPipeline* pipeline = addView(report, "mtest", {"SELECT * FROM \"Missing.DB\""})->Pipeline();
    try {
        pipeline->Open();
        FAIL() << "opened";
    } catch (const EDataError& e) {
        EXPECT_TRUE(e.Message().startsWith("Query_Contacts: ")) << e.what();
    }
}

struct StoreCase {
    const char* name;
    paradox::FieldType type;
    int size;
    // The first bytes expected in the stored template, which tell the text form from the binary
    // one.
    const char* startsWith;
};

// DataDir is already a ::testing::Test, so the parameter comes in through WithParamInterface.
// Tests declared with TEST_F on this class have no parameter and must not call GetParam().
class TemplateTable : public DataDir, public ::testing::WithParamInterface<StoreCase> {
protected:
    void makeItems(paradox::FieldType type, int size)
    {
        auto table = paradox::Table::create(path("rbItem.DB"), {{"ItemId", paradox::FieldType::AutoInc, 0},
                                                                {"Name", paradox::FieldType::Alpha, 60},
                                                                {"Template", type, size}});
        // This record under another name must survive a save, and makes the saved template the
        // second record.
        table.append({paradox::Value(), paradox::Value(std::string("Other")), paradox::Value()});
    }

    // Chains table, data source, pipeline and template settings. The table is left closed, since
    // Save and Load are called without opening it first. The chain belongs to the fixture, so it
    // outlives the reports in the test bodies, and a second call points another report at the same
    // table.
    void bind(TppReport& report, const QString& name)
    {
        m_table.SetDatabaseName("mtest");
        m_table.SetTableName("rbItem.DB");
        m_source.SetDataSet(&m_table);
        m_pipeline.setName("plItem");
        m_pipeline.setDataSource(&m_source);
        report.Template()->setSaveTo(model::stDatabase);
        report.Template()->DatabaseSettings()->setDataPipeline(&m_pipeline);
        report.Template()->DatabaseSettings()->setName(name);
        report.Template()->DatabaseSettings()->setNameField("Name");
        report.Template()->DatabaseSettings()->setTemplateField("Template");
    }

    engine::TTable m_table;
    engine::TDataSource m_source;
    TppBDEPipeline m_pipeline;
};

TEST_P(TemplateTable, SavedAndLoadedThroughThePipeline)
{
    makeItems(GetParam().type, GetParam().size);
    TppReport report;
    fixture::buildLogBook(report);
    bind(report, "log Book");
    report.Template()->Save();
    // Saving again under the name in other letters updates the same record.
    report.Template()->DatabaseSettings()->setName("LOG BOOK");
    report.Template()->Save();
    // "Other" plus one saved template; a second save that appended would give 3.
    EXPECT_EQ(m_table.RecordCount(), 2);

    m_table.First();
    m_table.Next();
    const QVariant stored = m_table.FieldByName("Template")->Value();
    // The value may arrive as a string or as bytes, so both are brought to bytes for a single
    // prefix check.
    const QByteArray bytes = stored.typeId() == QMetaType::QString ? stored.toString().toUtf8() : stored.toByteArray();
    EXPECT_TRUE(bytes.startsWith(GetParam().startsWith));
    // The update keeps the name as first written, not "LOG BOOK".
    EXPECT_EQ(m_table.FieldByName("Name")->AsString(), "log Book");

    TppReport loaded;
    // The report's name is part of the text compared below, so the empty report gets the same one.
    loaded.setName("ppReport1");
    bind(loaded, "Log book");
    // Makes Load begin with a closed table, not one left open on the right record.
    m_table.Close();
    loaded.Template()->Load();
    EXPECT_EQ(loaded.SaveToText(), report.SaveToText());
}

INSTANTIATE_TEST_SUITE_P(Forms, TemplateTable,
                         ::testing::Values(StoreCase{"MemoHoldsText", paradox::FieldType::Memo, 11, "object ppReport1"},
                                           StoreCase{"BlobHoldsBinary", paradox::FieldType::Blob, 11, "KRPT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TemplateTable, GraphicFieldIsRefused)
{
    makeItems(paradox::FieldType::Graphic, 11);
    TppReport report;
    fixture::buildLogBook(report);
    bind(report, "log Book");
    try {
        report.Template()->Save();
        FAIL() << "saved";
    } catch (const EDataError& e) {
        EXPECT_EQ(e.Message(), "plItem Template field: 'Template' is not a memo or blob field");
    }
}

// The table holds only "Other", so the lookup fails before there is any template to read.
TEST_F(TemplateTable, NoRecordOfThatNameKeepsTheLayout)
{
    makeItems(paradox::FieldType::Memo, 11);
    TppReport report;
    fixture::buildLogBook(report);
    const QByteArray before = report.SaveToText();
    bind(report, "log Book");
    EXPECT_THROW(report.Template()->Load(), EDataError);
    EXPECT_EQ(report.SaveToText(), before);
}

TEST_F(TemplateTable, UnreadableStoredTemplateKeepsTheLayout)
{
    makeItems(paradox::FieldType::Memo, 11);
    {
        // A separate table object writes the record and is gone before the load starts.
        engine::TTable table;
        table.SetDatabaseName("mtest");
        table.SetTableName("rbItem.DB");
        table.Open();
        table.Append();
        table.FieldByName("Name")->SetAsString("log Book");
        // Well-formed text with a string where Columns needs an integer. The record is found and
        // its content is at fault, hence ETemplateError below and not EDataError.
        table.FieldByName("Template")->SetAsString("object ppReport1: TppReport\n  Columns = 'x'\nend\n");
        table.Post();
    }
    TppReport report;
    fixture::buildLogBook(report);
    const QByteArray before = report.SaveToText();
    bind(report, "log book");
    EXPECT_THROW(report.Template()->Load(), ETemplateError);
    EXPECT_EQ(report.SaveToText(), before);
}

}  // namespace
