// Table1, wwQuery1 and tbQSLLabels: settings, declared fields, and opening
// over tables whose columns match or do not.
#include "fixture.h"

#include "datadir.h"
#include "samplelog.h"

#include "engine/errors.h"
#include "engine/field.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/labeltables.h"
#include "labels/records.h"

#include <algorithm>
#include <functional>

using namespace app;

namespace {

using LabelTables = AppTest;

TEST_F(LabelTables, Settings)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->Table1->objectName(), QStringLiteral("Table1"));
    EXPECT_EQ(window->Table1->DatabaseName(), QStringLiteral("korvel"));
    EXPECT_TRUE(window->Table1->TableName().isEmpty());
    EXPECT_FALSE(window->Table1->Active());

    EXPECT_EQ(window->wwQuery1->DatabaseName(), QStringLiteral("korvel"));
    // The lines are compared exactly, spaces included. The query names lb.db while the tests write
    // lb.DB, so the lookup must not depend on letter case.
    EXPECT_EQ(window->wwQuery1->SQL(), (QStringList{"select * from lb.db ", " where qsent <> True",
                                                    "order by call"}));
    EXPECT_FALSE(window->wwQuery1->Active());

    EXPECT_EQ(window->tbQSLLabels->DatabaseName(), QStringLiteral("korvel"));
    EXPECT_EQ(window->tbQSLLabels->TableName(), QStringLiteral("QSLLabels.DB"));
    EXPECT_FALSE(window->tbQSLLabels->Active());
}

void expectDeclared(const engine::TDataSet* dataSet, const QList<labels::TRecordField>& record)
{
    const QList<engine::TField*>& fields = dataSet->Fields();
    // Guards the indexing below. In a helper, ASSERT leaves only the helper, so the calling test
    // goes on with its next check.
    ASSERT_EQ(fields.size(), record.size());
    for (qsizetype i = 0; i < record.size(); ++i) {
        SCOPED_TRACE(record[i].Name.toStdString());
        // A field's object name is the component's name followed by the field's: "wwQuery1" and
        // "Call" give "wwQuery1Call".
        EXPECT_EQ(fields[i]->objectName(), dataSet->objectName() + record[i].Name);
        EXPECT_EQ(fields[i]->FieldName(), record[i].Name);
        EXPECT_EQ(fields[i]->DataType(), record[i].Type);
        // Sizes are compared for text fields only.
        if (record[i].Type == engine::TFieldType::ftString) {
            EXPECT_EQ(fields[i]->Size(), record[i].Size);
        }
        EXPECT_EQ(fields[i]->Required(), record[i].Required);
        EXPECT_TRUE(fields[i]->Persistent());
    }
}

TEST_F(LabelTables, DeclaredFieldsAreNamedAfterTheirComponent)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    expectDeclared(window->wwQuery1, labels::QsoRecord());
    expectDeclared(window->tbQSLLabels, labels::LabelRecord());
    // The fields must be reachable from the window by name, including one such as "2x1" whose own
    // name starts with a digit.
    for (const char* name : {"wwQuery1Call", "wwQuery1OptionBox16", "wwQuery1NewBandMode",
                             "tbQSLLabelsCall", "tbQSLLabels2x1", "tbQSLLabelsPrefix"})
        EXPECT_NE(window->findChild<engine::TField*>(QString::fromLatin1(name)), nullptr) << name;
}

TEST_F(LabelTables, TheQueryReadsTheUnsentQsosOfTheWorkingCopyByCallsign)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    const std::vector<paradox::Record> qsos = korvelsetup::SampleLogRecords();
    // Set-up does not lay an lb table, so the test writes the working copy itself from the sample
    // log's records.
    korvelsetup::WriteTable(dataDir(), {QStringLiteral("lb.DB"), labels::ParadoxFields(labels::QsoRecord())}, qsos);
    // The table is written in the order of QsoRecord, so a field's position there is also its
    // index in each record.
    const int sentColumn = int(std::find_if(labels::QsoRecord().begin(), labels::QsoRecord().end(),
                                            [](const labels::TRecordField& f) { return f.Name == "QSent"; })
                               - labels::QsoRecord().begin());
    // The expected number is counted from the same records that were written, so changing the
    // sample log does not break the test.
    const auto unsent = std::count_if(qsos.begin(), qsos.end(), [&](const paradox::Record& r) {
        return std::get<bool>(r[std::size_t(sentColumn)]) == false;
    });

    engine::TwwQuery* query = window->wwQuery1;
    query->Open();
    int rows = 0;
    // Starts empty, which sorts before any callsign, so the first row passes. The comparison goes
    // by character code: "DL1ABC" has to come before "dl1abc".
    QString previous;
    for (query->First(); !query->Eof(); query->Next()) {
        ++rows;
        EXPECT_FALSE(query->FieldByName(QStringLiteral("QSent"))->AsBoolean());
        const QString call = query->FieldByName(QStringLiteral("Call"))->AsString();
        EXPECT_LE(previous, call);
        previous = call;
    }
    EXPECT_EQ(rows, unsent);
    // Opening must bind the declared field to the query, not replace it with a new one.
    EXPECT_EQ(window->findChild<engine::TField*>(QStringLiteral("wwQuery1Call"))->DataSet(), query);
}

struct LayoutCase {
    const char* what;
    std::function<void(std::vector<paradox::FieldDef>&)> change;
    const char* error;   // null: the dataset opens
};

// The name must match exactly, letter case included; otherwise the layout stays as it was and the
// case tests nothing. Types without a length are given size 0.
void retype(std::vector<paradox::FieldDef>& fields, const char* name, paradox::FieldType type, int size)
{
    for (paradox::FieldDef& f : fields)
        if (f.name == name) {
            f.type = type;
            f.size = size;
        }
}

void drop(std::vector<paradox::FieldDef>& fields, const char* name)
{
    std::erase_if(fields, [&](const paradox::FieldDef& f) { return f.name == name; });
}

// Writes the table of `fileName` in each case's layout and opens the dataset.
template <std::size_t N>
void expectOpenOutcomes(engine::TDataSet& dataSet, const QString& dir, const char* fileName,
                        const QList<labels::TRecordField>& record, const LayoutCase (&cases)[N])
{
    // Each case starts from the declared layout, so the changes do not add up from one case to the
    // next.
    for (const LayoutCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<paradox::FieldDef> fields = labels::ParadoxFields(record);
        c.change(fields);
        // An earlier case may have left the dataset open, and it must be closed before its table
        // is replaced.
        dataSet.Close();
        // No records are passed: the outcome depends on the columns alone.
        korvelsetup::WriteTable(dir, {QString::fromLatin1(fileName), fields});
        if (!c.error) {
            EXPECT_NO_THROW(dataSet.Open());
            continue;
        }
        try {
            dataSet.Open();
            // Reached only if Open did not throw, so a missing error counts as a failure too.
            ADD_FAILURE() << "the dataset opened";
        } catch (const engine::EDatabaseError& e) {
            EXPECT_EQ(e.Message(), QString::fromLatin1(c.error));
        }
        // A refused open must leave the dataset closed.
        EXPECT_FALSE(dataSet.Active());
    }
}

using paradox::FieldType;

TEST_F(LabelTables, TheQueryChecksTheWorkingCopysColumns)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    // Extra columns, longer text and related types are accepted; a missing column or a type of
    // another family is refused. Band retyped to Alpha is reported as String where SmallInt is
    // declared. The errors begin with the component's name, the prefix that BuildErrorText later
    // removes.
    const LayoutCase cases[] = {
        {"the QSO record as declared", [](auto&) {}, nullptr},
        {"more columns than declared", [](auto& f) { f.push_back({"Contest", FieldType::Alpha, 20}); }, nullptr},
        {"wider text and other members of a family",
         [](auto& f) {
             retype(f, "Call", FieldType::Alpha, 30);
             retype(f, "Freq", FieldType::AutoInc, 0);
             retype(f, "Date", FieldType::Timestamp, 0);
             retype(f, "Notes", FieldType::FmtMemo, 20);
         },
         nullptr},
        {"no NewBandMode", [](auto& f) { drop(f, "NewBandMode"); }, "wwQuery1: Field 'NewBandMode' not found"},
        {"Band as text", [](auto& f) { retype(f, "Band", FieldType::Alpha, 4); },
         "wwQuery1: Type mismatch for field 'Band', expecting: SmallInt actual: String"},
        {"QSent as a number", [](auto& f) { retype(f, "QSent", FieldType::Short, 0); },
         "wwQuery1: Type mismatch for field 'QSent', expecting: Boolean actual: SmallInt"},
        {"Notes as text", [](auto& f) { retype(f, "Notes", FieldType::Alpha, 200); },
         "wwQuery1: Type mismatch for field 'Notes', expecting: Memo actual: String"},
    };
    expectOpenOutcomes(*window->wwQuery1, dataDir(), "lb.DB", labels::QsoRecord(), cases);
}

TEST_F(LabelTables, WithoutAWorkingCopyTheQueryFailsWithTheEnginesError)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    // Start-up leaves no lb table in the data directory, so the query has nothing to read. Only
    // the kind of error is pinned, not its wording.
    EXPECT_THROW(window->wwQuery1->Open(), engine::EDatabaseError);
}

TEST_F(LabelTables, TheLabelTableChecksItsColumns)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    // The same checks as for the query, here on a table opened directly; each case replaces the
    // QSLLabels.DB that start-up laid.
    const LayoutCase cases[] = {
        {"the label record", [](auto&) {}, nullptr},
        {"no Call", [](auto& f) { drop(f, "Call"); }, "tbQSLLabels: Field 'Call' not found"},
        {"Date1 as text", [](auto& f) { retype(f, "Date1", FieldType::Alpha, 10); },
         "tbQSLLabels: Type mismatch for field 'Date1', expecting: Date actual: String"},
    };
    expectOpenOutcomes(*window->tbQSLLabels, dataDir(), "QSLLabels.DB", labels::LabelRecord(), cases);
}

TEST_F(LabelTables, TheLabelTableTakesRepeatedCallsignsButNoBlankOne)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    engine::TwwTable* labels = window->tbQSLLabels;
    labels->Open();
    // The same callsign is stored twice to show that the table does not demand unique ones, as one
    // station may need several labels.
    for (int group = 0; group < 2; ++group) {
        labels->Append();
        labels->FieldByName(QStringLiteral("Call"))->SetAsString(QStringLiteral("VP2E/DL1ABC/P"));
        labels->FieldByName(QStringLiteral("2x1"))->SetAsString(QStringLiteral("CW"));
        labels->Post();
    }
    EXPECT_EQ(labels->RecordCount(), 2);
    labels->First();
    // "VP2E/DL1ABC/P" has 13 characters, so the final P is lost without an error.
    EXPECT_EQ(labels->FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("VP2E/DL1ABC/"))
        << "cut to the label's 12 characters";

    labels->Append();
    // Another field is filled, so the record is not empty and the refusal can only be about Call.
    labels->FieldByName(QStringLiteral("Viacall"))->SetAsString(QStringLiteral("BURO"));
    try {
        labels->Post();
        ADD_FAILURE() << "a label without a callsign was stored";
    } catch (const engine::EDatabaseError& e) {
        // Unlike the errors on opening, this message has no component name in front.
        EXPECT_EQ(e.Message(), QStringLiteral("Field 'Call' must have a value"));
    }
}

}  // namespace
