// Local SQL: the classic dialect rewritten for SQLite, run over Paradox
// tables of the query's own database only.
#include "support.h"

#include "sql/authorizer.h"
#include "sql/rewrite.h"
#include "sql/scan.h"

#include <sqlite3.h>

#include <QSet>

using paradox::FieldType;

namespace {

// A statement in the classic dialect and the whole text it must become. The comparison is exact,
// so white space and line breaks count too.
struct RewriteCase {
    const char* name;
    const char* sql;
    const char* expected;
};

void PrintTo(const RewriteCase& c, std::ostream* os)
{
    *os << c.name;
}


// Tables are numbered pdx_1, pdx_2 in the order their names are first met, and the alias is the
// one written or else the file name without its extension. In "Joins", A.DB is a.db again and so
// gets pdx_1 a second time, under the alias z. In the last case the string literal stays as it is,
// while each comment shrinks to a single space: the one between two spaces leaves three.
const RewriteCase rewriteCases[] = {
    {"UnquotedFileName", "select * from lb.db \n where qsent <> True\norder by call",
     "select * from \"pdx_1\" AS \"lb\" \n where qsent <> True\norder by call"},
    {"QuotedFileNameWithAlias", "SELECT Contacts.\"Date\" Date_2 FROM \"Contacts.DB\" Contacts",
     "SELECT Contacts.\"Date\" Date_2 FROM \"pdx_1\" AS \"Contacts\""},
    {"NameWithoutExtension", "select Call from lb where Band = 20", "select Call from \"pdx_1\" AS \"lb\" where Band = 20"},
    {"AsAlias", "select * from 'log.db' as L", "select * from \"pdx_1\" AS \"L\""},
    {"CommaList", "select * from a.db x, b.db y where x.k = y.k",
     "select * from \"pdx_1\" AS \"x\", \"pdx_2\" AS \"y\" where x.k = y.k"},
    {"Joins", "select * from a.db inner join b.db on a.k = b.k left outer join A.DB z on z.k = b.k",
     "select * from \"pdx_1\" AS \"a\" inner join \"pdx_2\" AS \"b\" on a.k = b.k left outer join \"pdx_1\" AS \"z\" on z.k = b.k"},
    {"Subquery", "select * from lb.db where Call in (select Call from calls.db)",
     "select * from \"pdx_1\" AS \"lb\" where Call in (select Call from \"pdx_2\" AS \"calls\")"},
    {"SubstringKeywords", "select substring(Call from 1 for 3) from lb.db",
     "select substr(Call, 1, 3) from \"pdx_1\" AS \"lb\""},
    {"ExtractYear", "select extract(year from \"Date\") y from lb.db",
     "select CAST(strftime('%Y', \"Date\") AS INTEGER) y from \"pdx_1\" AS \"lb\""},
    {"TrimLeading", "select trim(leading '0' from Call) from lb.db", "select ltrim(Call, '0') from \"pdx_1\" AS \"lb\""},
    {"LiteralsAndCommentsUntouched", "select 'from x.db' /* from y.db */ from lb.db -- from z.db",
     "select 'from x.db'   from \"pdx_1\" AS \"lb\"  "},
};

class Rewrite : public ::testing::TestWithParam<RewriteCase> {};

}  // namespace

TEST_P(Rewrite, GivesSQLiteText)
{
    // Only the text is compared here; the list of tables that rewrite() returns with it has its
    // own test below.
    EXPECT_EQ(engine::sql::rewrite(QString::fromUtf8(GetParam().sql)).sql, QString::fromUtf8(GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P(Engine, Rewrite, ::testing::ValuesIn(rewriteCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(RewriteTables, OneVirtualTablePerDistinctName)
{
    // Three references but two files: A.DB differs from a.db in case alone, so it shares the
    // entry, which keeps the spelling met first.
    const auto r = engine::sql::rewrite(QStringLiteral("select * from a.db join A.DB b on 1 join c.db on 1"));
    // An ASSERT, because the lines below index the list and must not run on a shorter one.
    ASSERT_EQ(r.tables.size(), 2);
    EXPECT_EQ(r.tables[0].name, QStringLiteral("a.db"));
    EXPECT_EQ(r.tables[1].name, QStringLiteral("c.db"));
}

namespace {

// Gives each test two fresh tables and a closed query on their directory. The file is made as
// Contacts.DB while most statements say contacts.db, so the tests also rely on names being found
// whatever their case.
class LocalSql : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Every date made here is 2 January, so the year alone decides any order by date.
        const auto contact = [](const char* call, int y, bool qsent, std::int64_t band) {
            return paradox::Record{std::string(call), paradox::Date::fromYmd(y, 1, 2), qsent, band};
        };
        // The tests' expected lists follow from these four records and their order. Two calls
        // differ only in case, two share band 20, and W1AW is blank in all its other fields.
        // Adding or moving a record changes the results throughout the fixture.
        makeTable(QStringLiteral("Contacts.DB"),
                  {{"Call", FieldType::Alpha, 15}, {"Date", FieldType::Date, 0}, {"QSent", FieldType::Logical, 0},
                   {"Band", FieldType::Short, 0}},
                  {contact("k1abc", 2020, true, 20), contact("K1ABC", 2021, false, 40), contact("AA1A", 2022, false, 20),
                   paradox::Record{std::string("W1AW"), std::monostate{}, std::monostate{}, std::monostate{}}});
        makeTable(QStringLiteral("bands.db"), {{"Band", FieldType::Short, 0}, {"Name", FieldType::Alpha, 10}},
                  {{std::int64_t(20), std::string("twenty")}, {std::int64_t(40), std::string("forty")}});
        query.setObjectName(QStringLiteral("wwQuery1"));
        query.SetDatabaseName(path(QString()));
    }
    // Runs the statement and gives one field of every row as text. Closing first lets a test call
    // it repeatedly on the one query. The query is left open after the last row, and some tests go
    // on to read its field definitions or a field of that last row.
    QStringList column(const QString& sql, const QString& field)
    {
        query.Close();
        query.SetSQL(sql.split(u'\n'));
        query.Open();
        QStringList out;
        for (; !query.Eof(); query.Next())
            out.append(query.FieldByName(field)->AsString());
        return out;
    }
    engine::TwwQuery query;
};

}  // namespace

// Decided once: a blank is NULL, so no comparison with it is true; "<> True"
// and "= False" both leave blank rows out, "is null" finds them.
TEST_F(LocalSql, BlankComparesAsNull)
{
    // K1ABC (2021) and AA1A (2022) hold False and come in date order. W1AW, blank in QSent, is
    // missing although it is not True.
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db where QSent <> True order by \"Date\""), QStringLiteral("Call")),
              (QStringList{"K1ABC", "AA1A"}));
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db where QSent = False"), QStringLiteral("Call")).size(), 2);
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db where QSent is null"), QStringLiteral("Call")),
              QStringList{"W1AW"});
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db where QSent = True"), QStringLiteral("Call")),
              QStringList{"k1abc"});
}

// Decided once: text sorts by code point (BINARY): exact, upper case first,
// equal texts together; ties keep the table's order.
TEST_F(LocalSql, OrderByTextIsByCodePoint)
{
    // The first letters decide: A is 65, K is 75, W is 87 and lower case k is 107, so k1abc comes
    // after W1AW.
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db order by call"), QStringLiteral("Call")),
              (QStringList{"AA1A", "K1ABC", "W1AW", "k1abc"}));
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db order by call desc"), QStringLiteral("Call")),
              (QStringList{"k1abc", "W1AW", "K1ABC", "AA1A"}));
    // A blank sorts before every number, so W1AW leads. Band 20 follows with AA1A before k1abc,
    // then band 40.
    EXPECT_EQ(column(QStringLiteral("select Call, Band from contacts.db order by Band, Call"), QStringLiteral("Call")),
              (QStringList{"W1AW", "AA1A", "k1abc", "K1ABC"}));
    // Here the key is an expression and not a plain column. K1ABC and k1abc become equal by it,
    // and the later date, 2021 against 2020, puts K1ABC first.
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db order by upper(call), \"Date\" desc"), QStringLiteral("Call")),
              (QStringList{"AA1A", "K1ABC", "k1abc", "W1AW"}));
}

// The table sorts and filters as it reads; SQLite still checks each
// comparison. Every answer must be the same with chunks of one record.
TEST_F(LocalSql, SortsAndFiltersAlikeInAnyChunkSize)
{
    // Paired by position with the expected lists below, so a query added here needs its list at
    // the same index. Band = '20' compares a number column with text and must still find both
    // records of band 20. Call > 'K' and Band = 20 leaves k1abc alone: K1ABC passes the first test
    // but has band 40, and AA1A fails it.
    const QStringList queries = {
        QStringLiteral("select * from contacts.db order by call"),
        QStringLiteral("select * from contacts.db order by Band desc, call"),
        QStringLiteral("select * from contacts.db where Call = 'K1ABC' order by \"Date\""),
        QStringLiteral("select * from contacts.db where Call > 'K' and Band = 20 order by call"),
        QStringLiteral("select * from contacts.db where Band = '20' order by call desc"),
        QStringLiteral("select * from contacts.db where QSent <> True and Band >= 20 order by call"),
        QStringLiteral("select * from contacts.db where Band is not null order by \"Date\" desc"),
    };
    // In the second list the blank band comes last, since descending order turns round the rule
    // that blanks are smallest.
    const QList<QStringList> expected = {
        {"AA1A", "K1ABC", "W1AW", "k1abc"},
        {"K1ABC", "AA1A", "k1abc", "W1AW"},
        {"K1ABC"},
        {"k1abc"},
        {"k1abc", "AA1A"},
        {"AA1A", "K1ABC"},
        {"AA1A", "K1ABC", "k1abc"},
    };
    // A global, saved so that the one-byte setting does not outlast this test.
    const std::size_t saved = engine::sql::sortChunkBytes;
    for (const std::size_t chunk : {saved, std::size_t(1)}) {
        engine::sql::sortChunkBytes = chunk;
        for (qsizetype i = 0; i < queries.size(); ++i)
            EXPECT_EQ(column(queries[i], QStringLiteral("Call")), expected[i]) << queries[i].toStdString() << " chunk " << chunk;
    }
    engine::sql::sortChunkBytes = saved;
}

// Keys alike in their first bytes, keys that begin others, and ties (which
// keep the table's order), in one chunk and across many.
TEST_F(LocalSql, SortedRowsFollowTheWholeKeyAndTiesKeepTheTablesOrder)
{
    // The calls share up to eleven leading characters, so a comparison that stopped at a fixed
    // length would mix them up. A key that begins another comes before it: DL1ABCDEFG,
    // DL1ABCDEFG1, DL1ABCDEFG10, then DL1ABCDEFG2. The empty string stands for a blank.
    const char* calls[] = {"DL1ABCDEFG2", "DL1ABCDE", "DL1ABCDEFG1", "DL1ABCDEF", "DL1ABCDEFG1", "dl1abcdefg1",
                           "DL1ABCD",     "DL1ABCDE", "",            "DL1ABCDEFG10", "DL1ABCDEFG"};
    std::vector<paradox::Record> rows;
    // N holds each record's index in the table, so the result shows which of two equal calls came
    // first.
    for (std::int64_t n = 0; n < std::int64_t(std::size(calls)); ++n)
        rows.push_back({*calls[n] ? paradox::Value(std::string(calls[n])) : paradox::Value(), n});
    makeTable(QStringLiteral("alike.db"), {{"Call", FieldType::Alpha, 15}, {"N", FieldType::Short, 0}}, rows);
    // The blank is 8. The equal calls are 1 and 7 (DL1ABCDE), and 2 and 4 (DL1ABCDEFG1), each pair
    // in table order. The lower case call, 5, is last.
    const QStringList expected{"8",  "6", "1", "7", "3", "10", "2",
                               "4", "9", "0", "5"};
    const std::size_t saved = engine::sql::sortChunkBytes;
    for (const std::size_t chunk : {saved, std::size_t(1)}) {
        engine::sql::sortChunkBytes = chunk;
        EXPECT_EQ(column(QStringLiteral("select * from alike.db order by call"), QStringLiteral("N")), expected)
            << "chunk " << chunk;
    }
    engine::sql::sortChunkBytes = saved;
}

TEST_F(LocalSql, SelectStarKeepsTheParadoxTypes)
{
    query.SQL() << QStringLiteral("select * from Contacts.db");
    query.Open();
    const QList<engine::TFieldDef>& defs = query.FieldDefs();
    // Stops the test here if the count is wrong, as the indexing below would go past the end.
    ASSERT_EQ(defs.size(), 4);
    EXPECT_EQ(defs[0].DataType, engine::TFieldType::ftString);
    EXPECT_EQ(defs[0].Size, 15);
    EXPECT_EQ(defs[1].DataType, engine::TFieldType::ftDate);
    EXPECT_EQ(defs[2].DataType, engine::TFieldType::ftBoolean);
    EXPECT_EQ(defs[3].DataType, engine::TFieldType::ftSmallint);
    // The query has not moved since it was opened, so this and the next check read the first
    // record, k1abc.
    EXPECT_EQ(query.FieldByName(QStringLiteral("Date"))->AsDateTime().date(), QDate(2020, 1, 2));
    EXPECT_TRUE(query.FieldByName(QStringLiteral("QSent"))->AsBoolean());
    EXPECT_EQ(query.RecordCount(), 4);
}

TEST_F(LocalSql, ClassicFormsRun)
{
    // The alias Date_2 becomes the field's name, and its values read as year-month-day text.
    EXPECT_EQ(column(QStringLiteral("SELECT Contacts.\"Date\" Date_2, Contacts.Call\nFROM \"Contacts.DB\" Contacts\n"
                                    "WHERE Contacts.QSent = False ORDER BY Contacts.\"Date\""),
                     QStringLiteral("Date_2")),
              (QStringList{"2021-01-02", "2022-01-02"}));
    // A renamed column still has the type of the table's field. The definitions are those of the
    // statement column() just ran, as it leaves the query open.
    EXPECT_EQ(query.FieldDefs()[0].DataType, engine::TFieldType::ftDate);
    // upper() matches both k1abc, band 20, and K1ABC, band 40. By name, forty comes before twenty,
    // the reverse of the band order.
    EXPECT_EQ(column(QStringLiteral("select c.Call, b.Name from contacts.db c join bands.db b on b.Band = c.Band "
                                    "where upper(c.Call) = 'K1ABC' order by b.Name"),
                     QStringLiteral("Name")),
              (QStringList{"forty", "twenty"}));
    // The table is named without its extension. Only AA1A is dated 2022 or later, and two
    // characters from its second are A1.
    EXPECT_EQ(column(QStringLiteral("select substring(Call from 2 for 2) s, extract(year from \"Date\") y "
                                    "from contacts where \"Date\" >= '2022-01-01'"),
                     QStringLiteral("s")),
              QStringList{"A1"});
    // column() has walked to the end by now, yet the fields still give the last row, here the only
    // one.
    EXPECT_EQ(query.FieldByName(QStringLiteral("y"))->AsInteger(), 2022);
    EXPECT_EQ(column(QStringLiteral("select count(*) n, max(Band) m from contacts.db"), QStringLiteral("n")), QStringList{"4"});
    // Both sides have a field Call, and the second is given the name Call_1. The join compares
    // case exactly, so each record meets only itself and four rows come back, not six.
    EXPECT_EQ(column(QStringLiteral("select * from contacts.db a join contacts.db b on a.Call = b.Call"), QStringLiteral("Call_1")),
              (QStringList{"k1abc", "K1ABC", "AA1A", "W1AW"}));
}

TEST_F(LocalSql, QueryIsReadOnlyAndWalksBothWays)
{
    query.SQL() << QStringLiteral("select Call from contacts.db order by Call");
    query.Open();
    query.Next();
    query.Next();
    // Two steps forward reach W1AW, the third row, and one back gives K1ABC. RecNo counts from 1,
    // so it is 2 there.
    query.Prior();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("K1ABC"));
    EXPECT_EQ(query.RecNo(), 2);
    query.Last();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("k1abc"));
    query.First();
    EXPECT_EQ(query.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("AA1A"));
    // The refusal comes from the dataset itself, and its text starts with the query's object name
    // as the SQL errors do.
    EXPECT_EQ(errorOf([&] { query.Append(); }), QStringLiteral("wwQuery1: Cannot modify a read-only dataset"));
}

namespace {

struct SqlFailure {
    const char* name;
    const char* sql;
    const char* message;   // the front of the error's text
};

void PrintTo(const SqlFailure& c, std::ostream* os)
{
    *os << c.name;
}


// A refused function is reported in lower case however it was written, as FTS3_TOKENIZER shows,
// and is refused inside a condition or a subquery as well as in the column list. The name
// sqlite_master is taken for a table of the query's database like any other, so it is simply not
// found. Text with no statement at all is an error too, not an empty result.
const SqlFailure sqlFailures[] = {
    {"SyntaxError", "select * frm contacts.db", "wwQuery1: Invalid SQL: near "},
    {"MissingTable", "select * from nothere.db", "wwQuery1: Table does not exist: "},
    {"UnknownColumn", "select nope from contacts.db", "wwQuery1: Invalid SQL: no such column: nope"},
    {"Attach", "attach database '/tmp/x.sqlite' as x", "wwQuery1: Only reading is allowed in local SQL"},
    {"Pragma", "pragma table_info(x)", "wwQuery1: Only reading is allowed in local SQL"},
    {"Delete", "delete from contacts.db", "wwQuery1: Only reading is allowed in local SQL"},
    {"UpdateWithAlias", "update \"Contacts.DB\" c set Call = 'x'", "wwQuery1: Only reading is allowed in local SQL"},
    {"LoadExtension", "select load_extension('/tmp/evil.so')", "wwQuery1: Extensions are not allowed in local SQL: load_extension"},
    {"TokenizerAddress", "select fts3_tokenizer('simple')", "wwQuery1: Function not allowed in local SQL: fts3_tokenizer"},
    {"TokenizerInstall", "select fts3_tokenizer('mine', x'0000000000000000')",
     "wwQuery1: Function not allowed in local SQL: fts3_tokenizer"},
    {"RefusedInCondition", "select * from contacts.db where length(FTS3_TOKENIZER('simple')) > 0",
     "wwQuery1: Function not allowed in local SQL: fts3_tokenizer"},
    {"RefusedInSubquery", "select Call from contacts.db where Call in (select hex(zeroblob(9)))",
     "wwQuery1: Function not allowed in local SQL: zeroblob"},
    {"PathInName", "select * from \"../data/contacts.db\"", "wwQuery1: Invalid SQL: a table outside the query's database"},
    {"OtherDatabase", "select * from \":korvel:contacts.db\"", "wwQuery1: Invalid SQL: a table outside the query's database"},
    {"AbsolutePath", "select * from \"/etc/passwd\"", "wwQuery1: Invalid SQL: a table outside the query's database"},
    {"SqliteSchema", "select * from sqlite_master", "wwQuery1: Table does not exist: "},
    {"TwoStatements", "select 1; select 2", "wwQuery1: Invalid SQL: only one statement can be run"},
    {"NoRows", "", "wwQuery1: Invalid SQL: the text holds no statement"},
};

// Built on LocalSql, so the tables exist and a refusal cannot be put down to a missing
// contacts.db.
class SqlFailures : public LocalSql, public ::testing::WithParamInterface<SqlFailure> {};

}  // namespace

TEST_P(SqlFailures, NameTheQuery)
{
    query.SQL() << QString::fromUtf8(GetParam().sql);
    const QString message = errorOf([&] { query.Open(); });
    // Only the front is compared, since several messages go on with a detail after the part
    // listed.
    EXPECT_TRUE(message.startsWith(QString::fromUtf8(GetParam().message))) << message.toStdString();
    // A failed Open must leave the query closed.
    EXPECT_FALSE(query.Active());
}

INSTANTIATE_TEST_SUITE_P(Engine, SqlFailures, ::testing::ValuesIn(sqlFailures),
                         [](const auto& info) { return std::string(info.param.name); });

namespace {

// The functions a report's SQL is known to need, with a call that shows them
// working on the contacts table.
struct NeededFunction {
    const char* name;
    // Names parted by single spaces. The test of refused functions splits this text too, so a
    // function used in an expression should also be listed here.
    const char* functions;    // the functions the expression calls
    // It must give one value for one row, so the aggregate and window cases wrap their work in a
    // subquery of their own over the whole table.
    const char* expression;   // the query's one column, over the row of AA1A
    const char* expected;
};

void PrintTo(const NeededFunction& c, std::ostream* os)
{
    *os << c.name;
}

// The record AA1A has band 20 and the date 2022-01-02. Length is 4 characters plus position 3 of
// the '1', giving 7; Math is 2 + 3 + 4 + 8 + 3 = 20. In Aggregates, bands 20, 40 and 20 count as 3
// of 4 records, the blank being left out, and average 80 / 3. In Windows, K1ABC is second by call
// but fourth by band, after the blank and the two of band 20, hence K1ABC24 followed by the call
// before it.
const NeededFunction neededFunctions[] = {
    {"Case", "upper lower", "upper('aa') || lower(Call)", "AAaa1a"},
    {"Substr", "substr substring", "substr(Call, 2, 2) || substring(Call, 3)", "A11A"},
    {"Trim", "trim ltrim rtrim", "trim('  x ') || ltrim('xy', 'x') || rtrim('yz', 'z')", "xyy"},
    {"Length", "length instr", "length(Call) + instr(Call, '1')", "7"},
    {"Replace", "replace", "replace(Call, 'A', 'b')", "bb1b"},
    {"Nulls", "coalesce ifnull nullif", "coalesce(null, ifnull(null, nullif(1, 2)))", "1"},
    {"Iif", "iif", "iif(Band = 20, 'yes', 'no')", "yes"},
    {"Numbers", "abs round sign", "abs(-2) + round(2.4) + sign(-1)", "3"},
    {"Printf", "printf format", "printf('%05d', Band) || format('%s', 'x')", "00020x"},
    {"Text", "quote typeof hex char unicode", "quote(Call) || typeof(Band) || hex('A') || char(66) || unicode('C')",
     "'AA1A'integer41B67"},
    {"Like", "like glob", "(Call like 'aa%') + (Call glob 'A*')", "2"},
    {"Date", "date strftime", "date(\"Date\", '+1 day') || ' ' || strftime('%Y', \"Date\")", "2022-01-03 2022"},
    {"Time", "time datetime", "time('12:34:56') || datetime('2022-01-02 03:04:05')", "12:34:562022-01-02 03:04:05"},
    {"Julianday", "julianday unixepoch", "julianday('2000-01-01') - 2451544.5 + unixepoch('1970-01-02')", "86400"},
    {"Now", "current_date current_time", "length(current_date) + length(current_time)", "18"},
    {"Math", "floor ceil sqrt pow mod", "floor(2.5) + ceil(2.5) + sqrt(16) + pow(2, 3) + mod(7, 4)", "20"},
    {"Aggregates", "count sum total avg min max",
     "(select count(*) || ' ' || count(Band) || ' ' || sum(Band) || ' ' || total(Band) || ' ' || avg(Band) || ' ' || "
     "min(Call) || ' ' || max(Band) from contacts.db)",
     "4 3 80 80.0 26.6666666666667 AA1A 40"},
    {"GroupConcat", "group_concat", "(select group_concat(Call, '/') from (select Call from contacts.db order by Call))",
     "AA1A/K1ABC/W1AW/k1abc"},
    {"Windows", "row_number rank lag",
     "(select group_concat(v, ' ') from (select Call || row_number() over (order by Call) || rank() over (order by Band) || "
     "ifnull(lag(Call) over (order by Call), '-') v from contacts.db order by Call))",
     "AA1A12- K1ABC24AA1A W1AW31K1ABC k1abc42W1AW"},
};

class NeededFunctions : public LocalSql, public ::testing::WithParamInterface<NeededFunction> {};

}  // namespace

TEST_P(NeededFunctions, Run)
{
    // The condition leaves exactly one row, and the alias v gives every expression the same field
    // name to read.
    const QString sql = QStringLiteral("select %1 v from contacts.db where Call = 'AA1A'").arg(QString::fromUtf8(GetParam().expression));
    QStringList values;
    // errorOf gives empty text when nothing is thrown, so a refused function shows its message in
    // the failure.
    EXPECT_EQ(errorOf([&] { values = column(sql, QStringLiteral("v")); }), QString());
    EXPECT_EQ(values, QStringList{QString::fromUtf8(GetParam().expected)});
}

INSTANTIATE_TEST_SUITE_P(Engine, NeededFunctions, ::testing::ValuesIn(neededFunctions),
                         [](const auto& info) { return std::string(info.param.name); });

// Every function the SQLite library offers is either one a report needs or
// refused by name, so a function a newer library adds is refused too.
TEST_F(LocalSql, EveryOtherFunctionIsRefusedByName)
{
    QSet<QString> needed;
    for (const NeededFunction& f : neededFunctions)
        for (const QString& name : QString::fromUtf8(f.functions).split(u' '))
            needed.insert(name);
    // Functions SQLite calls for an operator rather than by their name.
    const QSet<QString> operators = {QStringLiteral("match"), QStringLiteral("regexp"), QStringLiteral("->"), QStringLiteral("->>")};

    // A plain connection apart from the query's, used only to ask the linked library which
    // functions it has.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    sqlite3_stmt* list = nullptr;
    // A name may be listed once for each number of arguments it takes, and each such form is
    // tried.
    ASSERT_EQ(sqlite3_prepare_v2(db, "select distinct name, narg from pragma_function_list", -1, &list, nullptr), SQLITE_OK);
    int refused = 0;
    while (sqlite3_step(list) == SQLITE_ROW) {
        const QString name = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(list, 0)));
        if (needed.contains(name) || engine::sql::functionAllowed(name.toUtf8().constData()))
            continue;
        ++refused;
        QStringList args;
        const int narg = sqlite3_column_int(list, 1);
        // The call is given a fitting number of arguments, so that it fails for the function and
        // not for a wrong count: two for an operator, one where narg is negative, meaning any
        // number, and otherwise narg itself.
        for (int i = 0; i < (operators.contains(name) ? 2 : narg < 0 ? 1 : narg); ++i)
            args.append(QStringLiteral("'1'"));
        // An operator goes between its operands, as in '1' match '1', and anything else is called
        // by name, as in f('1','1').
        const QString call = operators.contains(name) ? args.join(u' ' + name + u' ') : name + u'(' + args.join(u',') + u')';
        const QString expected = name == u"load_extension"
                                     ? QStringLiteral("wwQuery1: Extensions are not allowed in local SQL: load_extension")
                                     : QStringLiteral("wwQuery1: Function not allowed in local SQL: ") + name;
        EXPECT_EQ(errorOf([&] { column(QStringLiteral("select %1 v from contacts.db").arg(call), QStringLiteral("v")); }), expected)
            << call.toStdString();
    }
    // The statement has to be finalized first, since sqlite3_close refuses a connection that still
    // has one.
    sqlite3_finalize(list);
    sqlite3_close(db);
    // Without this the test would pass having tried nothing, if the list came back empty or every
    // name were skipped.
    EXPECT_GT(refused, 0) << "the library offered no function outside the needed ones";
}

// The connection's own guards, beside the authorizer: no extension can be
// loaded even through the C interface, the schema is not trusted, and the
// defensive mode forbids writing SQLite's internals.
TEST(SqlConnection, IsHardenedBeforeAnyTable)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(":memory:", &db), SQLITE_OK);
    // Both settings are switched on first, so the zeros expected below can only come from harden()
    // and not from the library's defaults.
    sqlite3_db_config(db, SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 1, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 1, nullptr);
    ASSERT_TRUE(engine::sql::Authorizer::harden(db));
    const struct {
        const char* name;
        int option;
        int expected;
    } settings[] = {
        {"extension loading", SQLITE_DBCONFIG_ENABLE_LOAD_EXTENSION, 0},
        {"defensive", SQLITE_DBCONFIG_DEFENSIVE, 1},
        {"trusted schema", SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0},
    };
    for (const auto& s : settings) {
        int now = -1;
        // A value of -1 leaves the setting alone and only reports it. Starting now at -1, which no
        // setting expects, keeps an unwritten result from passing.
        ASSERT_EQ(sqlite3_db_config(db, s.option, -1, &now), SQLITE_OK) << s.name;
        EXPECT_EQ(now, s.expected) << s.name;
    }
    // Again -1 only asks. A limit of 0 means no further database can be attached to the
    // connection.
    EXPECT_EQ(sqlite3_limit(db, SQLITE_LIMIT_ATTACHED, -1), 0);
    char* err = nullptr;
    EXPECT_NE(sqlite3_load_extension(db, "/nonexistent/evil.so", nullptr, &err), SQLITE_OK);
    // The path does not exist, so the wording matters: "not authorized" shows that loading was
    // refused as such, and not merely that the file could not be opened.
    EXPECT_NE(std::string(err ? err : "").find("not authorized"), std::string::npos) << (err ? err : "");
    // The message is allocated by SQLite and has to be released by its own function, which accepts
    // null if none was set.
    sqlite3_free(err);
    sqlite3_close(db);
}
