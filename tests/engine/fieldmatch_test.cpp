// Declared fields against the columns found: by name, by type family, with
// the data layer's messages.
#include "support.h"

using paradox::FieldType;

namespace {

// One row of the type matrix. The name becomes the end of the test's name, so it must be unique
// among the rows and hold only letters, digits or underscores.
struct MatchCase {
    const char* name;
    TFieldType declared;
    FieldType column;
    int size;
    const char* actualName;   // nullptr: the column matches
};

// GoogleTest finds this by argument-dependent lookup; without it a failing row would be printed as
// raw bytes.
void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}


// actualName is the column's type as the message words it, not its Paradox name: Long reads
// "Integer", Alpha "String", Number "Float". The rows fix the families: both integer types take
// Short, Long and AutoInc; date and time take each other's columns and Timestamp; a memo takes the
// blob kinds but neither Alpha nor Bytes.
const MatchCase matchCases[] = {
    {"StringAlpha", TFieldType::ftString, FieldType::Alpha, 20, nullptr},
    {"StringLong", TFieldType::ftString, FieldType::Long, 0, "Integer"},
    {"StringMemo", TFieldType::ftString, FieldType::Memo, 11, "Memo"},
    {"SmallIntShort", TFieldType::ftSmallint, FieldType::Short, 0, nullptr},
    {"SmallIntLong", TFieldType::ftSmallint, FieldType::Long, 0, nullptr},
    {"SmallIntAutoInc", TFieldType::ftSmallint, FieldType::AutoInc, 0, nullptr},
    {"SmallIntNumber", TFieldType::ftSmallint, FieldType::Number, 0, "Float"},
    {"IntegerShort", TFieldType::ftInteger, FieldType::Short, 0, nullptr},
    {"IntegerLong", TFieldType::ftInteger, FieldType::Long, 0, nullptr},
    {"IntegerAutoInc", TFieldType::ftInteger, FieldType::AutoInc, 0, nullptr},
    {"IntegerAlpha", TFieldType::ftInteger, FieldType::Alpha, 5, "String"},
    {"IntegerCurrency", TFieldType::ftInteger, FieldType::Currency, 0, "Currency"},
    {"BooleanLogical", TFieldType::ftBoolean, FieldType::Logical, 0, nullptr},
    {"BooleanShort", TFieldType::ftBoolean, FieldType::Short, 0, "SmallInt"},
    {"BooleanAlpha", TFieldType::ftBoolean, FieldType::Alpha, 1, "String"},
    {"DateDate", TFieldType::ftDate, FieldType::Date, 0, nullptr},
    {"DateTime", TFieldType::ftDate, FieldType::Time, 0, nullptr},
    {"DateTimestamp", TFieldType::ftDate, FieldType::Timestamp, 0, nullptr},
    {"DateAlpha", TFieldType::ftDate, FieldType::Alpha, 10, "String"},
    {"TimeTime", TFieldType::ftTime, FieldType::Time, 0, nullptr},
    {"TimeDate", TFieldType::ftTime, FieldType::Date, 0, nullptr},
    {"TimeTimestamp", TFieldType::ftTime, FieldType::Timestamp, 0, nullptr},
    {"TimeLong", TFieldType::ftTime, FieldType::Long, 0, "Integer"},
    {"MemoMemo", TFieldType::ftMemo, FieldType::Memo, 50, nullptr},
    {"MemoBlob", TFieldType::ftMemo, FieldType::Blob, 11, nullptr},
    {"MemoFmtMemo", TFieldType::ftMemo, FieldType::FmtMemo, 11, nullptr},
    {"MemoGraphic", TFieldType::ftMemo, FieldType::Graphic, 11, nullptr},
    {"MemoOle", TFieldType::ftMemo, FieldType::OLE, 11, nullptr},
    {"MemoAlpha", TFieldType::ftMemo, FieldType::Alpha, 50, "String"},
    {"MemoBytes", TFieldType::ftMemo, FieldType::Bytes, 10, "Bytes"},
};

class FieldMatch : public EngineTest, public ::testing::WithParamInterface<MatchCase> {};

// The callers drop the result, so the constructor alone must make the field known to ds. The
// widths 10 and 50 do not depend on the row: StringAlpha declares 10 over a column of 20 and still
// matches, so width is no part of the rule.
TField* declare(TDataSet* ds, TFieldType type, const QString& name)
{
    switch (type) {
    case TFieldType::ftString: return new TStringField(ds, name, 10);
    case TFieldType::ftSmallint: return new TSmallintField(ds, name);
    case TFieldType::ftInteger: return new TIntegerField(ds, name);
    case TFieldType::ftBoolean: return new TBooleanField(ds, name);
    case TFieldType::ftDate: return new TDateField(ds, name);
    case TFieldType::ftTime: return new TTimeField(ds, name);
    case TFieldType::ftMemo: return new TMemoField(ds, name, 50);
    // A row with a type not listed here would declare no field and so test nothing; add its case
    // together with the row.
    default: return nullptr;
    }
}

}  // namespace

// Every row both through a table and through `select *` of a query.
TEST_P(FieldMatch, OnTableAndQuery)
{
    const MatchCase& c = GetParam();
    // Col is the table's second column but the dataset's only declared field, so a match by
    // position would pair it with Id.
    makeTable(QStringLiteral("m.db"), {{"Id", FieldType::Long, 0}, {"Col", c.column, c.size}});
    // Empty stands for an open without error. SmallIntNumber, for example, gives "Type mismatch
    // for field 'Col', expecting: SmallInt actual: Float"; the dataset's name is put in front
    // later, as table and query differ only there.
    const QString expected = c.actualName ? QStringLiteral("Type mismatch for field 'Col', expecting: %1 actual: %2")
                                                .arg(FieldTypeName(c.declared), QString::fromLatin1(c.actualName))
                                          : QString();
    TTable table;
    table.setObjectName(QStringLiteral("tbM"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    // This has to precede Open, which is where declared fields are compared with the columns.
    declare(&table, c.declared, QStringLiteral("Col"));
    EXPECT_EQ(errorOf([&] { table.Open(); }), expected.isEmpty() ? QString() : QStringLiteral("tbM: ") + expected);
    EXPECT_EQ(table.Active(), expected.isEmpty());

    TQuery query;
    query.setObjectName(QStringLiteral("wwQuery1"));
    query.SetDatabaseName(path(QString()));
    // The query takes the column through SQLite, which has no storage type for dates or booleans;
    // the same expected text as for the table shows that the Paradox type survives the trip.
    query.SQL() << QStringLiteral("select * from m.db");
    declare(&query, c.declared, QStringLiteral("Col"));
    EXPECT_EQ(errorOf([&] { query.Open(); }), expected.isEmpty() ? QString() : QStringLiteral("wwQuery1: ") + expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, FieldMatch, ::testing::ValuesIn(matchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Types that no Paradox table has, checked on the rule itself.
TEST(FieldTypeFamilies, KindsOutsideParadox)
{
    EXPECT_TRUE(FieldTypesCompatible(TFieldType::ftString, TFieldType::ftFixedChar));
    EXPECT_TRUE(FieldTypesCompatible(TFieldType::ftSmallint, TFieldType::ftWord));
    EXPECT_TRUE(FieldTypesCompatible(TFieldType::ftInteger, TFieldType::ftWord));
    EXPECT_FALSE(FieldTypesCompatible(TFieldType::ftInteger, TFieldType::ftLargeint));
    EXPECT_FALSE(FieldTypesCompatible(TFieldType::ftBoolean, TFieldType::ftInteger));
    // Type names drop the ft prefix, but SmallInt is capitalized unlike its enumerator, so a name
    // cannot simply be cut from the enum's spelling.
    EXPECT_EQ(FieldTypeName(TFieldType::ftParadoxOle), QStringLiteral("ParadoxOle"));
    EXPECT_EQ(FieldTypeName(TFieldType::ftSmallint), QStringLiteral("SmallInt"));
}

TEST_F(EngineTest, MissingDeclaredFieldFailsTheOpenNamingIt)
{
    // Call has its column, so the message must pick out the one declared field that has none.
    makeTable(QStringLiteral("m.db"), {{"Call", FieldType::Alpha, 15}, {"Extra", FieldType::Long, 0}});
    TTable table;
    table.setObjectName(QStringLiteral("tbQSLLabels"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    new TStringField(&table, QStringLiteral("Call"), 12);
    new TBooleanField(&table, QStringLiteral("NewBandMode"));
    EXPECT_EQ(errorOf([&] { table.Open(); }), QStringLiteral("tbQSLLabels: Field 'NewBandMode' not found"));
    EXPECT_FALSE(table.Active());
}

TEST_F(EngineTest, DeclaredFieldsAreTheOnlyOnesAndTakeTheColumnsWidth)
{
    // The column is spelled "call" and the field "Call": names match whatever their case. The
    // value fills all 15 characters, so a read cut to the declared 12 would show.
    makeTable(QStringLiteral("m.db"), {{"call", FieldType::Alpha, 15}, {"Extra", FieldType::Long, 0}},
              {{std::string("DL1ABCDEFGHIJKL"), std::int64_t(5)}});
    TTable table;
    table.setObjectName(QStringLiteral("tbM"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    TField* call = new TStringField(&table, QStringLiteral("Call"), 12);
    table.Open();
    EXPECT_EQ(table.FieldCount(), 1);
    EXPECT_EQ(call->AsString(), QStringLiteral("DL1ABCDEFGHIJKL"));   // read whole, whatever the declared width
    // A column nobody declared cannot be reached by name: FindField answers null, while
    // FieldByName raises an error.
    EXPECT_EQ(table.FindField(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(errorOf([&] { table.FieldByName(QStringLiteral("Extra")); }), QStringLiteral("tbM: Field 'Extra' not found"));
    table.Close();
    EXPECT_EQ(table.FieldCount(), 1);   // declared fields outlive the open
}
