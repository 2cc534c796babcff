// Declared fields against the columns found: by name, by type family, with
// the data layer's messages.
#include "support.h"

using paradox::FieldType;

namespace {

// Opens real tables with a field declared on the dataset and checks whether the column found is
// accepted or which message refuses it. Each pair of types goes through a TTable and then through
// a TQuery over the same file, since both must apply the same rule and wording. Field types that a
// Paradox column cannot have are put to the compatibility function directly. The last tests cover
// a declared field without a column, and what declaring some fields does to the columns left out.
struct MatchCase {
    const char* name;
    engine::TFieldType declared;
    FieldType column;
    // The width of the column in the file, not of the declared field; 0 for types whose size is
    // fixed.
    int size;
    const char* actualName;   // nullptr: the column matches
};

void PrintTo(const MatchCase& c, std::ostream* os)
{
    *os << c.name;
}


// The families are wider than single types: the two integer fields accept Short, Long and AutoInc,
// date and time fields accept each other's columns and timestamps, and a memo field accepts the
// blob kinds but not Bytes. The actual name is the engine's word for the column, so a Long column
// reads Integer and a Number column Float.
const MatchCase matchCases[] = {
    {"StringAlpha", engine::TFieldType::ftString, FieldType::Alpha, 20, nullptr},
    {"StringLong", engine::TFieldType::ftString, FieldType::Long, 0, "Integer"},
    {"StringMemo", engine::TFieldType::ftString, FieldType::Memo, 11, "Memo"},
    {"SmallIntShort", engine::TFieldType::ftSmallint, FieldType::Short, 0, nullptr},
    {"SmallIntLong", engine::TFieldType::ftSmallint, FieldType::Long, 0, nullptr},
    {"SmallIntAutoInc", engine::TFieldType::ftSmallint, FieldType::AutoInc, 0, nullptr},
    {"SmallIntNumber", engine::TFieldType::ftSmallint, FieldType::Number, 0, "Float"},
    {"IntegerShort", engine::TFieldType::ftInteger, FieldType::Short, 0, nullptr},
    {"IntegerLong", engine::TFieldType::ftInteger, FieldType::Long, 0, nullptr},
    {"IntegerAutoInc", engine::TFieldType::ftInteger, FieldType::AutoInc, 0, nullptr},
    {"IntegerAlpha", engine::TFieldType::ftInteger, FieldType::Alpha, 5, "String"},
    {"IntegerCurrency", engine::TFieldType::ftInteger, FieldType::Currency, 0, "Currency"},
    {"BooleanLogical", engine::TFieldType::ftBoolean, FieldType::Logical, 0, nullptr},
    {"BooleanShort", engine::TFieldType::ftBoolean, FieldType::Short, 0, "SmallInt"},
    {"BooleanAlpha", engine::TFieldType::ftBoolean, FieldType::Alpha, 1, "String"},
    {"DateDate", engine::TFieldType::ftDate, FieldType::Date, 0, nullptr},
    {"DateTime", engine::TFieldType::ftDate, FieldType::Time, 0, nullptr},
    {"DateTimestamp", engine::TFieldType::ftDate, FieldType::Timestamp, 0, nullptr},
    {"DateAlpha", engine::TFieldType::ftDate, FieldType::Alpha, 10, "String"},
    {"TimeTime", engine::TFieldType::ftTime, FieldType::Time, 0, nullptr},
    {"TimeDate", engine::TFieldType::ftTime, FieldType::Date, 0, nullptr},
    {"TimeTimestamp", engine::TFieldType::ftTime, FieldType::Timestamp, 0, nullptr},
    {"TimeLong", engine::TFieldType::ftTime, FieldType::Long, 0, "Integer"},
    {"MemoMemo", engine::TFieldType::ftMemo, FieldType::Memo, 50, nullptr},
    {"MemoBlob", engine::TFieldType::ftMemo, FieldType::Blob, 11, nullptr},
    {"MemoFmtMemo", engine::TFieldType::ftMemo, FieldType::FmtMemo, 11, nullptr},
    {"MemoGraphic", engine::TFieldType::ftMemo, FieldType::Graphic, 11, nullptr},
    {"MemoOle", engine::TFieldType::ftMemo, FieldType::OLE, 11, nullptr},
    {"MemoAlpha", engine::TFieldType::ftMemo, FieldType::Alpha, 50, "String"},
    {"MemoBytes", engine::TFieldType::ftMemo, FieldType::Bytes, 10, "Bytes"},
};

class FieldMatch : public EngineTest, public ::testing::WithParamInterface<MatchCase> {};

// Constructing a field with the dataset is what declares it there, so the caller can drop the
// pointer. The widths 10 and 50 are arbitrary: StringAlpha matches a column of 20, so width plays
// no part. A declared type added to the cases needs a branch here, or no field is declared and no
// mismatch can arise.
engine::TField* declare(engine::TDataSet* ds, engine::TFieldType type, const QString& name)
{
    switch (type) {
    case engine::TFieldType::ftString: return new engine::TStringField(ds, name, 10);
    case engine::TFieldType::ftSmallint: return new engine::TSmallintField(ds, name);
    case engine::TFieldType::ftInteger: return new engine::TIntegerField(ds, name);
    case engine::TFieldType::ftBoolean: return new engine::TBooleanField(ds, name);
    case engine::TFieldType::ftDate: return new engine::TDateField(ds, name);
    case engine::TFieldType::ftTime: return new engine::TTimeField(ds, name);
    case engine::TFieldType::ftMemo: return new engine::TMemoField(ds, name, 50);
    default: return nullptr;
    }
}

}  // namespace

// Every row both through a table and through `select *` of a query.
TEST_P(FieldMatch, OnTableAndQuery)
{
    const MatchCase& c = GetParam();
    // Id comes first, so a match by position instead of by name would meet the wrong column.
    makeTable(QStringLiteral("m.db"), {{"Id", FieldType::Long, 0}, {"Col", c.column, c.size}});
    // Empty when the types match. Otherwise, as in SmallIntNumber, it is "Type mismatch for field
    // 'Col', expecting: SmallInt actual: Float", and each dataset puts its own object name in
    // front.
    const QString expected = c.actualName ? QStringLiteral("Type mismatch for field 'Col', expecting: %1 actual: %2")
                                                .arg(FieldTypeName(c.declared), QString::fromLatin1(c.actualName))
                                          : QString();
    engine::TTable table;
    table.setObjectName(QStringLiteral("tbM"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    declare(&table, c.declared, QStringLiteral("Col"));
    // errorOf gives an empty string when nothing is thrown, so one comparison serves both matching
    // and refused cases.
    EXPECT_EQ(errorOf([&] { table.Open(); }), expected.isEmpty() ? QString() : QStringLiteral("tbM: ") + expected);
    EXPECT_EQ(table.Active(), expected.isEmpty());

    // In the matching cases the table above is still open here, so the query also reads a file
    // that another dataset has open.
    engine::TQuery query;
    query.setObjectName(QStringLiteral("wwQuery1"));
    query.SetDatabaseName(path(QString()));
    query.SQL() << QStringLiteral("select * from m.db");
    declare(&query, c.declared, QStringLiteral("Col"));
    EXPECT_EQ(errorOf([&] { query.Open(); }), expected.isEmpty() ? QString() : QStringLiteral("wwQuery1: ") + expected);
}

INSTANTIATE_TEST_SUITE_P(Engine, FieldMatch, ::testing::ValuesIn(matchCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Types that no Paradox table has, checked on the rule itself.
TEST(FieldTypeFamilies, KindsOutsideParadox)
{
    // These go to the rule itself, without a file. Word belongs with the integers, but Largeint
    // does not, and a boolean takes no integer.
    EXPECT_TRUE(FieldTypesCompatible(engine::TFieldType::ftString, engine::TFieldType::ftFixedChar));
    EXPECT_TRUE(FieldTypesCompatible(engine::TFieldType::ftSmallint, engine::TFieldType::ftWord));
    EXPECT_TRUE(FieldTypesCompatible(engine::TFieldType::ftInteger, engine::TFieldType::ftWord));
    EXPECT_FALSE(FieldTypesCompatible(engine::TFieldType::ftInteger, engine::TFieldType::ftLargeint));
    EXPECT_FALSE(FieldTypesCompatible(engine::TFieldType::ftBoolean, engine::TFieldType::ftInteger));
    // The names follow the messages' spelling, which is not always the enumerator's: ftSmallint
    // gives SmallInt with a capital I.
    EXPECT_EQ(FieldTypeName(engine::TFieldType::ftParadoxOle), QStringLiteral("ParadoxOle"));
    EXPECT_EQ(FieldTypeName(engine::TFieldType::ftSmallint), QStringLiteral("SmallInt"));
}

TEST_F(EngineTest, MissingDeclaredFieldFailsTheOpenNamingIt)
{
    makeTable(QStringLiteral("m.db"), {{"Call", FieldType::Alpha, 15}, {"Extra", FieldType::Long, 0}});
    engine::TTable table;
    table.setObjectName(QStringLiteral("tbQSLLabels"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    // This field has its column, and a width of 12 against 15 is no mismatch, so the error can
    // only be about NewBandMode.
    new engine::TStringField(&table, QStringLiteral("Call"), 12);
    new engine::TBooleanField(&table, QStringLiteral("NewBandMode"));
    EXPECT_EQ(errorOf([&] { table.Open(); }), QStringLiteral("tbQSLLabels: Field 'NewBandMode' not found"));
    EXPECT_FALSE(table.Active());
}

TEST_F(EngineTest, DeclaredFieldsAreTheOnlyOnesAndTakeTheColumnsWidth)
{
    // The column is spelled "call" and the field is declared as "Call", so names must match
    // without regard to case.
    makeTable(QStringLiteral("m.db"), {{"call", FieldType::Alpha, 15}, {"Extra", FieldType::Long, 0}},
              {{std::string("DL1ABCDEFGHIJKL"), std::int64_t(5)}});
    engine::TTable table;
    table.setObjectName(QStringLiteral("tbM"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("m.db"));
    engine::TField* call = new engine::TStringField(&table, QStringLiteral("Call"), 12);
    table.Open();
    // Once a field is declared, the other columns get none, so Extra is out of reach although the
    // file has it.
    EXPECT_EQ(table.FieldCount(), 1);
    EXPECT_EQ(call->AsString(), QStringLiteral("DL1ABCDEFGHIJKL"));   // read whole, whatever the declared width
    // The two lookups differ for an absent field: FindField returns null, while FieldByName throws
    // with the dataset's name in the message.
    EXPECT_EQ(table.FindField(QStringLiteral("Extra")), nullptr);
    EXPECT_EQ(errorOf([&] { table.FieldByName(QStringLiteral("Extra")); }), QStringLiteral("tbM: Field 'Extra' not found"));
    table.Close();
    EXPECT_EQ(table.FieldCount(), 1);   // declared fields outlive the open
}
