// The data layer's value rules: blanks, text cut to width, date-times into
// dates and times, conversions between the As* forms; before and after post.
#include "support.h"

#include <functional>

using paradox::FieldType;

namespace {

// One row of the rule table. The write step sets the named field of a freshly appended record, or
// leaves it untouched; the check step then runs twice, on the record in progress and again after
// the table was posted, closed and reopened. So check may only read, and must hold in both states.
struct ValueCase {
    const char* name;
    const char* field;
    std::function<void(engine::TField*)> write;
    std::function<void(engine::TField*)> check;
};

// GoogleTest finds this overload through the argument's namespace and uses it when it prints a
// parameter, so a failing case shows its name instead of the raw bytes of the struct.
void PrintTo(const ValueCase& c, std::ostream* os)
{
    *os << c.name;
}


// Both halves differ from the zero point (1899-12-30, 00:00), so a conversion that loses the date
// or the time shows up in the comparison.
const QDateTime someMoment(QDate(2024, 3, 5), QTime(14, 30, 15), Qt::UTC);

// Each field name must be a column made in ValueRules::SetUp. An empty write lambda leaves the
// field as Append made it, which is how the Blank cases get their blank. Widths matter too: S
// holds 5 characters, so "ABCDEFG" reads back as "ABCDE" while "abcde" fits whole.
const ValueCase valueCases[] = {
    {"TextCutToWidth", "S", [](engine::TField* f) { f->SetAsString(QStringLiteral("ABCDEFG")); },
     [](engine::TField* f) { EXPECT_EQ(f->AsString(), QStringLiteral("ABCDE")); }},
    {"TextOfExactWidthKept", "S", [](engine::TField* f) { f->SetAsString(QStringLiteral("abcde")); },
     [](engine::TField* f) { EXPECT_EQ(f->AsString(), QStringLiteral("abcde")); }},
    {"EmptyTextIsBlank", "S", [](engine::TField* f) { f->SetAsString(QString()); },
     [](engine::TField* f) {
         EXPECT_TRUE(f->IsNull());
         EXPECT_EQ(f->AsString(), QString());
     }},
    {"BlankTextReadsEmpty", "S", [](engine::TField*) {}, [](engine::TField* f) { EXPECT_EQ(f->AsString(), QString()); }},
    {"BlankSmallIntReadsZero", "N", [](engine::TField*) {},
     [](engine::TField* f) {
         // A blank number reads as 0, the same as a stored 0, so only IsNull tells the two apart.
         EXPECT_TRUE(f->IsNull());
         EXPECT_EQ(f->AsInteger(), 0);
         EXPECT_EQ(f->AsString(), QString());
     }},
    {"BlankIntegerReadsZero", "L", [](engine::TField*) {}, [](engine::TField* f) { EXPECT_EQ(f->AsInteger(), 0); }},
    {"BlankBooleanReadsFalse", "B", [](engine::TField*) {},
     [](engine::TField* f) {
         // Checked together with the value because a blank and a stored False both read as false;
         // BooleanFalseIsNotBlank covers the other side.
         EXPECT_TRUE(f->IsNull());
         EXPECT_FALSE(f->AsBoolean());
     }},
    {"BlankDateReadsZeroPoint", "D", [](engine::TField*) {},
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)); }},
    {"BlankTimeReadsZeroPoint", "T", [](engine::TField*) {},
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(0, 0), Qt::UTC)); }},
    {"BlankTimestampReadsZeroPoint", "TS", [](engine::TField*) {},
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), engine::TField::ZeroDateTime()); }},
    {"DateTimeIntoDateKeepsDate", "D", [](engine::TField* f) { f->SetAsDateTime(someMoment); },
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(2024, 3, 5), QTime(0, 0), Qt::UTC)); }},
    {"DateTimeIntoTimeKeepsTimeOfDay", "T", [](engine::TField* f) { f->SetAsDateTime(someMoment); },
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), QDateTime(QDate(1899, 12, 30), QTime(14, 30, 15), Qt::UTC)); }},
    {"ZeroPointIntoDateIsStoredAsThatDate", "D", [](engine::TField* f) { f->SetAsDateTime(engine::TField::ZeroDateTime()); },
     [](engine::TField* f) {
         // A blank date reads as this very date, so the date alone would not prove that anything
         // was stored.
         EXPECT_FALSE(f->IsNull());
         EXPECT_EQ(f->AsDateTime().date(), QDate(1899, 12, 30));
     }},
    {"DateTimeIntoTimestampKeepsBoth", "TS", [](engine::TField* f) { f->SetAsDateTime(someMoment); },
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime(), someMoment); }},
    {"LocalDateTimeKeepsItsWallClock", "TS",
     [](engine::TField* f) { f->SetAsDateTime(QDateTime(QDate(2024, 3, 31), QTime(2, 30), Qt::LocalTime)); },
     [](engine::TField* f) { EXPECT_EQ(f->AsDateTime().time().hour(), 2); }},
    {"IntegerFromText", "L", [](engine::TField* f) { f->SetAsString(QStringLiteral(" 42 ")); },
     [](engine::TField* f) {
         // The number is stored, not the text: " 42 " goes in with its spaces and comes back as
         // "42".
         EXPECT_EQ(f->AsInteger(), 42);
         EXPECT_EQ(f->AsString(), QStringLiteral("42"));
     }},
    {"NegativeSmallInt", "N", [](engine::TField* f) { f->SetAsInteger(-20); },
     [](engine::TField* f) { EXPECT_EQ(f->AsString(), QStringLiteral("-20")); }},
    {"BooleanTrue", "B", [](engine::TField* f) { f->SetAsBoolean(true); },
     [](engine::TField* f) {
         EXPECT_TRUE(f->AsBoolean());
         EXPECT_EQ(f->AsString(), QStringLiteral("True"));
     }},
    {"BooleanFalseIsNotBlank", "B", [](engine::TField* f) { f->SetAsBoolean(false); },
     [](engine::TField* f) {
         EXPECT_FALSE(f->IsNull());
         EXPECT_FALSE(f->AsBoolean());
     }},
    {"BooleanFromText", "B", [](engine::TField* f) { f->SetAsString(QStringLiteral("t")); },
     [](engine::TField* f) { EXPECT_TRUE(f->AsBoolean()); }},
    {"FloatValue", "F", [](engine::TField* f) { f->SetAsFloat(2.5); },
     [](engine::TField* f) {
         EXPECT_DOUBLE_EQ(f->AsFloat(), 2.5);
         // 2.5 gives 3, which rules out both cutting off the fraction and rounding halves to the
         // even neighbour, since either would give 2.
         EXPECT_EQ(f->AsInteger(), 3);
     }},
    {"MemoKeepsLongText", "M", [](engine::TField* f) { f->SetAsString(QString(300, u'x') + QStringLiteral("é")); },
     [](engine::TField* f) { EXPECT_EQ(f->AsString(), QString(300, u'x') + QStringLiteral("é")); }},
    {"ClearMakesBlank", "L",
     [](engine::TField* f) {
         // A value is set first so that Clear has something to remove; on an untouched field the
         // case would pass even if Clear did nothing.
         f->SetAsInteger(7);
         f->Clear();
     },
     [](engine::TField* f) { EXPECT_TRUE(f->IsNull()); }},
};

class ValueRules : public EngineTest, public ::testing::WithParamInterface<ValueCase> {
protected:
    // GoogleTest calls only the most derived SetUp, so the base version has to be called here, and
    // before makeTable and path are used.
    void SetUp() override
    {
        EngineTest::SetUp();
        // One column per field type under test, named as the rows of valueCases name them. The
        // memo's size of 11 is far below the 301 characters that MemoKeepsLongText writes, so that
        // text must survive beyond the declared size.
        makeTable(QStringLiteral("values.db"), {{"S", FieldType::Alpha, 5},
                                                {"N", FieldType::Short, 0},
                                                {"L", FieldType::Long, 0},
                                                {"B", FieldType::Logical, 0},
                                                {"D", FieldType::Date, 0},
                                                {"T", FieldType::Time, 0},
                                                {"TS", FieldType::Timestamp, 0},
                                                {"M", FieldType::Memo, 11},
                                                {"F", FieldType::Number, 0},
                                                {"A", FieldType::AutoInc, 0}});
        table.setObjectName(QStringLiteral("tbValues"));
        table.SetDatabaseName(path(QString()));
        table.SetTableName(QStringLiteral("values.db"));
    }
    engine::TTable table;
};

}  // namespace

// Each case runs on a table of its own holding the single record appended here.
TEST_P(ValueRules, HoldInTheRecordAndAfterPost)
{
    const ValueCase& c = GetParam();
    table.Open();
    table.Append();
    engine::TField* f = table.FieldByName(QString::fromLatin1(c.field));
    c.write(f);
    {
        // The inner block ends this trace before the second check, so a failure message names only
        // the stage it happened in.
        SCOPED_TRACE("in the record in progress");
        c.check(f);
    }
    table.Post();
    // Closing and reopening makes the second check read what was stored instead of what the posted
    // record still held.
    table.Close();
    table.Open();
    // An assertion, not an expectation: without exactly one record, the check below would be
    // looking at the wrong thing.
    ASSERT_EQ(table.RecordCount(), 1);
    SCOPED_TRACE("read back from the table");
    // The field is looked up again rather than reusing f, which was obtained before the table was
    // closed.
    c.check(table.FieldByName(QString::fromLatin1(c.field)));
}

// The case name becomes part of the test name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Engine, ValueRules, ::testing::ValuesIn(valueCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineTest, ValuesThatDoNotFitAreRefusedNamingTheField)
{
    makeTable(QStringLiteral("v.db"), {{"N", FieldType::Short, 0}, {"B", FieldType::Logical, 0}});
    engine::TTable table;
    table.setObjectName(QStringLiteral("tbV"));
    table.SetDatabaseName(path(QString()));
    // Given without its extension, though the file is made as v.db, so the test also relies on the
    // name being completed.
    table.SetTableName(QStringLiteral("v"));
    table.Open();
    table.Append();
    // The setter itself must refuse the value; no Post is involved. 70000 lies above 32767, the
    // largest 16-bit signed number, and the message has to name the table object, the value, the
    // field and the range.
    EXPECT_EQ(errorOf([&] { table.FieldByName(QStringLiteral("N"))->SetAsInteger(70000); }),
              QStringLiteral("tbV: 70000 is not a valid value for field 'N'. The allowed range is -32768 to 32767"));
    EXPECT_EQ(errorOf([&] { table.FieldByName(QStringLiteral("N"))->SetAsString(QStringLiteral("abc")); }),
              QStringLiteral("tbV: 'abc' is not a valid integer value for field 'N'"));
    EXPECT_EQ(errorOf([&] { table.FieldByName(QStringLiteral("B"))->SetAsString(QStringLiteral("maybe")); }),
              QStringLiteral("tbV: 'maybe' is not a valid boolean value for field 'B'"));
}

TEST_F(EngineTest, AutoIncrementFieldsAreNumberedByTheTable)
{
    makeTable(QStringLiteral("auto.db"), {{"Id", FieldType::AutoInc, 0}, {"Name", FieldType::Alpha, 10}});
    engine::TTable table;
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("auto.db"));
    table.Open();
    EXPECT_EQ(table.FieldByName(QStringLiteral("Id"))->DataType(), engine::TFieldType::ftAutoInc);
    QList<qint64> ids;
    // Only Name is set; Id is left for the table to fill.
    for (const char* name : {"a", "b", "c"}) {
        table.Append();
        table.FieldByName(QStringLiteral("Name"))->SetAsString(QString::fromLatin1(name));
        table.Post();
        // Read after Post, while the record just posted is still the current one.
        ids.append(table.FieldByName(QStringLiteral("Id"))->AsInteger());
    }
    // Numbering starts at 1 in an empty table and follows the order of posting.
    EXPECT_EQ(ids, (QList<qint64>{1, 2, 3}));
}
