// A record appended whole through TTableRecord is stored exactly as appending,
// writing the fields and posting would store it.
#include "support.h"

#include "engine/field.h"
#include "engine/table.h"
#include "engine/tablerecord.h"

#include <functional>

namespace {

// One assignment of a case. The type held by the variant picks the setter; fields without an entry
// are left untouched on both roads.
struct Value {
    const char* field;
    QVariant value;   // QString through SetText, QDateTime through SetDateTime
};

// The name becomes the suffix of the test's name, so it must be unique and made of letters and
// digits.
struct Case {
    const char* name;
    std::vector<Value> values;
};

// Without this, googletest would show a failing case as raw bytes.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

// Carries both a date and a time other than midnight, so a date field and a time field given the
// same value must each take their own part. It has to stay above the cases, which copy it: statics
// of one source file are initialised in order.
const QDateTime kWhen(QDate(2024, 3, 7), QTime(13, 8, 59), Qt::UTC);

// Each case gives Call a value, since the field is declared required and the record would
// otherwise be refused. In the cutting case both texts exceed the width of 12: the 14 characters
// of the call end up as VP8ABCDEFGHI, the 17 of the other as "Via: EA5KB d".
const Case cases[] = {
    {"PlainTexts", {{"Call", QStringLiteral("DL1ABC")}, {"Country", QStringLiteral("Germany")}}},
    {"TextCutToItsWidth", {{"Call", QStringLiteral("VP8ABCDEFGHIJK")}, {"Viacall", QStringLiteral("Via: EA5KB direct")}}},
    {"EmptyTextIsBlank", {{"Call", QStringLiteral("K1ABC")}, {"Prefix", QString()}, {"Rst1", QStringLiteral("")}}},
    {"TextOutsideAscii", {{"Call", QStringLiteral("OH0ÅÄÖ")}, {"Country", QStringLiteral("Åland Islands")}}},
    {"DateTakesTheDateTimeTakesTheTime", {{"Call", QStringLiteral("W1AW")}, {"Date1", kWhen}, {"Utc1", kWhen}}},
    {"ZeroDateTime", {{"Call", QStringLiteral("W1AW")}, {"Date2", engine::TField::ZeroDateTime()}, {"Utc2", engine::TField::ZeroDateTime()}}},
    {"InvalidDateTimeIsBlank", {{"Call", QStringLiteral("W1AW")}, {"Date3", QDateTime()}, {"Utc3", QDateTime()}}},
};

// Two tables with the same layout, one for each way of writing, so that their full contents can be
// compared afterwards.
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
        // All three appends run inside one batch, so the read between them meets a table whose
        // batch is still open.
        table.BeginBatch();
        write(table, GetParam());
        write(table, GetParam());
        // Reading a field here makes the table deliver the second record before the third is
        // appended; the third must come out the same all the same.
        EXPECT_EQ(table.FieldByName(QStringLiteral("Call"))->AsString().isEmpty(), false);
        write(table, GetParam());
        table.EndBatch();
        // Closed before the file is read back, because readAll opens it on its own, outside the
        // engine.
        table.Close();
        return readAll(name);
    }
};

TEST_P(TableRecord, StoresWhatTheFieldsStore)
{
    // The reference road: whatever the fields and Post store is taken as right, and the record is
    // measured against it.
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
            // The field serves here to name the column; the value goes to the record and not to
            // the field.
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
    // Two empty results would compare equal, so the count is checked first.
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got, expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, TableRecord, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike the parameterised fixtures, this one keeps a single table open for the whole test, and
// the tests look at its state directly.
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
    // Being a member of the derived class, the table is destroyed before the base class removes
    // the temporary directory it lies in.
    engine::TTable table;
};

// Call is the required field and is left unset, while Country is set, so the refusal concerns that
// field and not an empty record. The count shows that nothing was appended.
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
    // The cut happens when the text is set, before any Append: the 13 characters lose the final P
    // to fit the width of 12.
    EXPECT_EQ(record.Text(field("Call")), QStringLiteral("9A/OH0OWN/QR"));
    record.Append();
    // Record numbers start at 1, so this is the record just appended, and the field read next
    // shows its value.
    EXPECT_EQ(table.RecNo(), 1);
    EXPECT_EQ(field("Call")->AsString(), QStringLiteral("9A/OH0OWN/QR"));
    record.Clear();
    EXPECT_EQ(record.Text(field("Call")), QString());
}

// A text the table's code page cannot hold whole is given back as it was
// set (cut to the field's width), the text a later value puts in its place
// as that one.
TEST_F(TableRecordRules, TheTextGivenBackIsTheOneSet)
{
    // One record is used for all the values, so a text remembered for an earlier one must not show
    // through when the next is set.
    engine::TTableRecord record(table);
    for (const QString& call : {QStringLiteral("JA1\u65E5\u672C"), QStringLiteral("OH0\u00C5LAND"), QStringLiteral("K1ABC"),
                                QStringLiteral("JA1\u65E5\u672C\u65E5\u672C\u65E5\u672C\u65E5\u672C\u65E5")}) {
        record.SetText(field("Call"), call);
        // The width counts characters, not bytes. The last call has 3 Latin and 9 Japanese
        // characters, exactly 12, so it must come back whole.
        EXPECT_EQ(record.Text(field("Call")), call.left(12));
    }
    // The last text set was one the code page cannot hold; blanking has to drop that remembered
    // text too.
    record.SetBlank(field("Call"));
    EXPECT_EQ(record.Text(field("Call")), QString());
}

// The table is left in the middle of an append, with FIRST not posted. The record's Append must
// post it before adding its own, which the order of the stored calls proves.
TEST_F(TableRecordRules, AppendingCompletesTheRecordInProgressFirst)
{
    table.Append();
    field("Call")->SetAsString(QStringLiteral("FIRST"));
    engine::TTableRecord record(table);
    record.SetText(field("Call"), QStringLiteral("SECOND"));
    record.Append();
    table.Close();
    std::vector<QString> calls;
    // Column 1 is Call in the layout of labelFields.
    for (const paradox::Record& r : readAll(QStringLiteral("QSLLabels.DB")))
        calls.push_back(QString::fromStdString(std::get<std::string>(r[1])));
    EXPECT_EQ(calls, (std::vector<QString>{QStringLiteral("FIRST"), QStringLiteral("SECOND")}));
}

// The two refusals come at different moments: a closed table is refused when the record is
// constructed, a read-only one not until Append, so setting values before that still works.
TEST_F(TableRecordRules, AClosedOrReadOnlyTableIsRefused)
{
    table.Close();
    EXPECT_EQ(errorOf([&] { engine::TTableRecord record(table); }),
              QStringLiteral("tbQSLLabels: Cannot perform this operation on a closed dataset"));
    // Set while the table is closed, then opened again to take effect.
    table.SetReadOnly(true);
    table.Open();
    engine::TTableRecord record(table);
    record.SetText(field("Call"), QStringLiteral("K1ABC"));
    EXPECT_EQ(errorOf([&] { record.Append(); }), QStringLiteral("tbQSLLabels: Cannot modify a read-only dataset"));
}

// Every kind of value the record takes, on a table whose fields all lie in
// the record (kept as the record's bytes) and on one that also has an
// autoincrement field and a memo (kept as values and encoded at Append):
// stored as writing the fields and posting stores them.
class TableRecordKinds : public EngineTest, public ::testing::WithParamInterface<bool> {
protected:
    // The counter comes first and the memo last, so with them every other column moves up by one:
    // Small is column 1 without them and column 2 with them.
    static std::vector<paradox::FieldDef> fieldsOf(bool withBlobAndCounter)
    {
        using T = paradox::FieldType;
        std::vector<paradox::FieldDef> fields;
        if (withBlobAndCounter)
            fields.push_back({"Id", T::AutoInc, 0});
        for (const paradox::FieldDef& f : std::vector<paradox::FieldDef>{{"Name", T::Alpha, 10},
                                                                         {"Small", T::Short, 0},
                                                                         {"Large", T::Long, 0},
                                                                         {"Flag", T::Logical, 0},
                                                                         {"Day", T::Date, 0},
                                                                         {"At", T::Time, 0},
                                                                         {"Spare", T::Short, 0}})
            fields.push_back(f);
        if (withBlobAndCounter)
            fields.push_back({"Notes", T::Memo, 20});
        return fields;
    }

    // Mirrors fieldsOf in names, order and widths; a change to one needs the same change in the
    // other.
    void declare(engine::TTable& table, bool withBlobAndCounter)
    {
        if (withBlobAndCounter)
            new engine::TAutoIncField(&table, QStringLiteral("Id"));
        new engine::TStringField(&table, QStringLiteral("Name"), 10);
        new engine::TSmallintField(&table, QStringLiteral("Small"));
        new engine::TIntegerField(&table, QStringLiteral("Large"));
        new engine::TBooleanField(&table, QStringLiteral("Flag"));
        new engine::TDateField(&table, QStringLiteral("Day"));
        new engine::TTimeField(&table, QStringLiteral("At"));
        new engine::TSmallintField(&table, QStringLiteral("Spare"));
        if (withBlobAndCounter)
            new engine::TMemoField(&table, QStringLiteral("Notes"), 20);
    }

    // Two records written by `write` into a new table `name`.
    std::vector<paradox::Record> fill(const QString& name, const std::function<void(engine::TTable&, int)>& write)
    {
        // The table is made here and not in SetUp, because each call brings its own name. The
        // writer receives 1 and then 2, and may append nothing, in which case fewer records come
        // back.
        makeTable(name, fieldsOf(GetParam()));
        engine::TTable table;
        table.setObjectName(QStringLiteral("tb"));
        table.SetDatabaseName(path(QString()));
        table.SetTableName(name);
        declare(table, GetParam());
        table.Open();
        table.BeginBatch();
        write(table, 1);
        write(table, 2);
        table.EndBatch();
        table.Close();
        return readAll(name);
    }
};

// The number n varies the values, so the two records differ and a value carried over from the
// first into the second would show.
TEST_P(TableRecordKinds, StoresWhatTheFieldsStore)
{
    const bool memo = GetParam();
    const QString notes = QStringLiteral("a memo longer than its leader of ten bytes, Åland");
    const auto byFields = [&](engine::TTable& t, int n) {
        t.Append();
        t.FieldByName(QStringLiteral("Name"))->SetAsString(QStringLiteral("Åland %1").arg(n));
        t.FieldByName(QStringLiteral("Small"))->SetAsInteger(-12 * n);
        // 70000 and 140000 lie beyond the 16-bit range, so a long stored as a short could not
        // pass.
        t.FieldByName(QStringLiteral("Large"))->SetAsInteger(70000 * n);
        t.FieldByName(QStringLiteral("Flag"))->SetAsBoolean(n == 1);
        t.FieldByName(QStringLiteral("Day"))->SetAsDateTime(QDateTime(QDate(2024, 3, n), QTime(0, 0), Qt::UTC));
        // The field wants a date and time, but a time field keeps the time of day, so the date is
        // a mere carrier. The other road hands over the bare QTime.
        t.FieldByName(QStringLiteral("At"))->SetAsDateTime(QDateTime(QDate(1899, 12, 30), QTime(23, 59, n), Qt::UTC));
        if (memo)
            t.FieldByName(QStringLiteral("Notes"))->SetAsString(notes);
        t.Post();
    };
    const auto byRecord = [&](engine::TTable& t, int n) {
        engine::TTableRecord record(t);
        record.SetText(t.FieldByName(QStringLiteral("Name")), QStringLiteral("Åland %1").arg(n));
        record.SetInteger(t.FieldByName(QStringLiteral("Small")), -12 * n);
        record.SetInteger(t.FieldByName(QStringLiteral("Large")), 70000 * n);
        record.SetBoolean(t.FieldByName(QStringLiteral("Flag")), n == 1);
        record.SetDate(t.FieldByName(QStringLiteral("Day")), QDate(2024, 3, n));
        record.SetTime(t.FieldByName(QStringLiteral("At")), QTime(23, 59, n));
        // Set and then blanked, whereas the road through the fields never touches Spare: the
        // result must equal a field that was never set, with no trace of the 5.
        record.SetInteger(t.FieldByName(QStringLiteral("Spare")), 5);
        record.SetBlank(t.FieldByName(QStringLiteral("Spare")));
        if (memo)
            record.SetText(t.FieldByName(QStringLiteral("Notes")), notes);
        record.Append();
    };
    const std::vector<paradox::Record> expected = fill(QStringLiteral("A.DB"), byFields);
    const std::vector<paradox::Record> got = fill(QStringLiteral("B.DB"), byRecord);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got, expected);
    if (memo) {
        // Neither road sets Id. Comparing the two tables would also succeed if both had left it
        // blank, so the second record's counter is checked on its own.
        EXPECT_EQ(got[1][0], paradox::Value(std::int64_t(2))) << "the counter is handed out";
    }
}

// A value the field takes but the table cannot hold (-32768 in a short
// field) is refused by Append with the error Post gives, and nothing is
// appended; a value set in its place afterwards is taken.
TEST_P(TableRecordKinds, AValueTheTableCannotHoldIsRefusedByAppend)
{
    QString byPost, byAppend;
    const auto refusedByPost = [&](engine::TTable& t, int n) {
        // One attempt is enough on this road, so the second call does nothing and the table must
        // stay empty.
        if (n > 1)
            return;
        t.Append();
        t.FieldByName(QStringLiteral("Small"))->SetAsInteger(-32768);
        byPost = errorOf([&] { t.Post(); });
        // The refused record is still in progress after Post fails; it is dropped here so that
        // ending the batch and closing do not meet it again.
        t.Cancel();
    };
    const auto refusedByAppend = [&](engine::TTable& t, int n) {
        engine::TTableRecord record(t);
        engine::TField* small = t.FieldByName(QStringLiteral("Small"));
        record.SetText(t.FieldByName(QStringLiteral("Name")), QStringLiteral("K1ABC"));
        record.SetInteger(small, -32768);
        // The first call tries the value and keeps the error. The second starts with a new record,
        // sets the same value and replaces it with 7 before appending, so the refusal must not
        // outlast the value that caused it.
        if (n == 1) {
            byAppend = errorOf([&] { record.Append(); });
            return;
        }
        record.SetInteger(small, 7);
        record.Append();
    };
    EXPECT_TRUE(fill(QStringLiteral("A.DB"), refusedByPost).empty());
    const std::vector<paradox::Record> got = fill(QStringLiteral("B.DB"), refusedByAppend);
    EXPECT_FALSE(byPost.isEmpty());
    // The message names the table, and the two roads write to different ones, so the name is
    // exchanged before comparing.
    EXPECT_EQ(byAppend, QString(byPost).replace(QStringLiteral("A.DB"), QStringLiteral("B.DB")));
    // One record out of two calls: the refused one left nothing behind.
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0][GetParam() ? 2 : 1], paradox::Value(std::int64_t(7)));
}

// Runs each test on both layouts: false gives the plain one, true the one with the counter and the
// memo.
INSTANTIATE_TEST_SUITE_P(Roads, TableRecordKinds, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "WithAnAutoincrementFieldAndAMemo" : "EveryFieldInTheRecord");
});

}  // namespace
