// A record appended whole through TTableRecord is stored exactly as appending,
// writing the fields and posting would store it.
#include "support.h"

#include "engine/field.h"
#include "engine/table.h"
#include "engine/tablerecord.h"

#include <functional>

namespace {

struct Value {
    const char* field;
    QVariant value;   // QString through SetText, QDateTime through SetDateTime
};

struct Case {
    const char* name;
    std::vector<Value> values;
};

void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

const QDateTime kWhen(QDate(2024, 3, 7), QTime(13, 8, 59), Qt::UTC);

const Case cases[] = {
    {"PlainTexts", {{"Call", QStringLiteral("DL1ABC")}, {"Country", QStringLiteral("Germany")}}},
    {"TextCutToItsWidth", {{"Call", QStringLiteral("VP8ABCDEFGHIJK")}, {"Viacall", QStringLiteral("Via: EA5KB direct")}}},
    {"EmptyTextIsBlank", {{"Call", QStringLiteral("K1ABC")}, {"Prefix", QString()}, {"Rst1", QStringLiteral("")}}},
    {"TextOutsideAscii", {{"Call", QStringLiteral("OH0ÅÄÖ")}, {"Country", QStringLiteral("Åland Islands")}}},
    {"DateTakesTheDateTimeTakesTheTime", {{"Call", QStringLiteral("W1AW")}, {"Date1", kWhen}, {"Utc1", kWhen}}},
    {"ZeroDateTime", {{"Call", QStringLiteral("W1AW")}, {"Date2", engine::TField::ZeroDateTime()}, {"Utc2", engine::TField::ZeroDateTime()}}},
    {"InvalidDateTimeIsBlank", {{"Call", QStringLiteral("W1AW")}, {"Date3", QDateTime()}, {"Utc3", QDateTime()}}},
};

class TableRecord : public EngineTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeTable(QStringLiteral("A.DB"), labelFields());
        makeTable(QStringLiteral("B.DB"), labelFields());
    }

    // The table `name`, filled with three copies of the case's record (the
    // third appended after reading the second back), by `write`.
    std::vector<paradox::Record> fill(const QString& name,
                                      const std::function<void(engine::TTable&, const Case&)>& write)
    {
        engine::TTable table;
        table.setObjectName(QStringLiteral("tb"));
        table.SetDatabaseName(path(QString()));
        table.SetTableName(name);
        declareLabelFields(&table);
        table.Open();
        table.BeginBatch();
        write(table, GetParam());
        write(table, GetParam());
        EXPECT_EQ(table.FieldByName(QStringLiteral("Call"))->AsString().isEmpty(), false);
        write(table, GetParam());
        table.EndBatch();
        table.Close();
        return readAll(name);
    }
};

TEST_P(TableRecord, StoresWhatTheFieldsStore)
{
    const auto byFields = [](engine::TTable& table, const Case& c) {
        table.Append();
        for (const Value& v : c.values) {
            engine::TField* f = table.FieldByName(QString::fromLatin1(v.field));
            if (v.value.typeId() == QMetaType::QDateTime)
                f->SetAsDateTime(v.value.toDateTime());
            else
                f->SetAsString(v.value.toString());
        }
        table.Post();
    };
    const auto byRecord = [](engine::TTable& table, const Case& c) {
        engine::TTableRecord record(table);
        for (const Value& v : c.values) {
            const engine::TField* f = table.FieldByName(QString::fromLatin1(v.field));
            if (v.value.typeId() == QMetaType::QDateTime)
                record.SetDateTime(f, v.value.toDateTime());
            else
                record.SetText(f, v.value.toString());
        }
        record.Append();
    };
    const std::vector<paradox::Record> expected = fill(QStringLiteral("A.DB"), byFields);
    const std::vector<paradox::Record> got = fill(QStringLiteral("B.DB"), byRecord);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableRecord, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

class TableRecordRules : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        makeTable(QStringLiteral("QSLLabels.DB"), labelFields());
        table.setObjectName(QStringLiteral("tbQSLLabels"));
        table.SetDatabaseName(path(QString()));
        table.SetTableName(QStringLiteral("QSLLabels.DB"));
        declareLabelFields(&table);
        table.Open();
    }
    engine::TField* field(const char* name) const { return table.FieldByName(QString::fromLatin1(name)); }
    engine::TTable table;
};

TEST_F(TableRecordRules, ABlankRequiredFieldIsRefusedAsPostRefusesIt)
{
    engine::TTableRecord record(table);
    record.SetText(field("Country"), QStringLiteral("Germany"));
    EXPECT_EQ(errorOf([&] { record.Append(); }), QStringLiteral("Field 'Call' must have a value"));
    EXPECT_EQ(table.RecordCount(), 0);
}

TEST_F(TableRecordRules, TheStoredTextIsCutAndTheTableStandsOnTheNewRecord)
{
    engine::TTableRecord record(table);
    record.SetText(field("Call"), QStringLiteral("9A/OH0OWN/QRP"));
    EXPECT_EQ(record.Text(field("Call")), QStringLiteral("9A/OH0OWN/QR"));
    record.Append();
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(field("Call")->AsString(), QStringLiteral("9A/OH0OWN/QR"));
    record.Clear();
    EXPECT_EQ(record.Text(field("Call")), QString());
}

TEST_F(TableRecordRules, AppendingCompletesTheRecordInProgressFirst)
{
    table.Append();
    field("Call")->SetAsString(QStringLiteral("FIRST"));
    engine::TTableRecord record(table);
    record.SetText(field("Call"), QStringLiteral("SECOND"));
    record.Append();
    table.Close();
    std::vector<QString> calls;
    for (const paradox::Record& r : readAll(QStringLiteral("QSLLabels.DB")))
        calls.push_back(QString::fromStdString(std::get<std::string>(r[1])));
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("FIRST"), QStringLiteral("SECOND")}));
}

TEST_F(TableRecordRules, AClosedOrReadOnlyTableIsRefused)
{
    table.Close();
    EXPECT_EQ(errorOf([&] { engine::TTableRecord record(table); }),
              QStringLiteral("tbQSLLabels: Cannot perform this operation on a closed dataset"));
    table.SetReadOnly(true);
    table.Open();
    engine::TTableRecord record(table);
    record.SetText(field("Call"), QStringLiteral("K1ABC"));
    EXPECT_EQ(errorOf([&] { record.Append(); }), QStringLiteral("tbQSLLabels: Cannot modify a read-only dataset"));
}

}  // namespace
