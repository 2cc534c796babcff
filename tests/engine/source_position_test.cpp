// A query that gives one table's rows as the table reads them tells, for
// each row, the place of its record in the table's own order, and so does
// one that selects a table's bare rowid, whatever it joins or sorts; any
// other query tells none. Either way the rows are those of the query.
#include "support.h"

#include "engine/query.h"
#include "engine/table.h"
#include "sql/querycursor.h"
#include "sql/scan.h"

using paradox::FieldType;

namespace {

struct PositionCase {
    const char* name;
    const char* sql;
    bool known;   // whether the rows tell their record's place
};

void PrintTo(const PositionCase& c, std::ostream* os)
{
    *os << c.name;
}

const PositionCase positionCases[] = {
    {"TableOrder", "select * from pos.db", true},
    {"LabelQueryForm", "select * from pos.db \n where Sent <> True\norder by Call", true},
    {"SortedDescending", "select * from pos.db order by Call desc, Place", true},
    {"SomeColumnsRenamed", "select Call c, Place from pos.db where Place > 1", true},
    {"LimitAndOffset", "select * from pos.db order by Call limit 4 offset 2", true},
    {"WhereWithExpression", "select * from pos.db where lower(Call) like 'k%'", true},
    {"SQLiteSorts", "select * from pos.db order by lower(Call)", false},
    {"Distinct", "select distinct Call, Place from pos.db", false},
    {"GroupBy", "select Call, min(Place) as Place from pos.db group by Call", false},
    {"UnionAll", "select * from pos.db union all select * from pos.db", false},
    {"SelfJoin", "select a.* from pos.db a, pos.db b where a.Place = b.Place", false},
    // A statement that selects a table's bare rowid tells its rows' places
    // by it, however it joins, filters or sorts.
    {"RowidThroughSQLitesSort", "select rowid as R, Call, Place from pos.db order by lower(Call)", true},
    {"RowidOfAJoin",
     "select a.Call, a.Place, a.rowid as LabelRec, b.Sent from pos.db a join pos.db b on b.rowid = a.rowid"
     " order by lower(a.Call), a.Place desc",
     true},
    {"RowidOfALeftJoinFiltered",
     "select a.rowid, a.Place from pos.db a left join pos.db b on b.rowid = a.Place + 1 where a.Place > 2 order by b.Call",
     true},
    {"RowidOfADerivedTable", "select x.r, x.Place from (select rowid as r, Place, Call from pos.db) x order by lower(x.Call)",
     true},
    {"RowidsTwice", "select a.rowid as A, b.rowid as B, a.Place from pos.db a join pos.db b on b.rowid = a.rowid", false},
    {"RowidInAnExpression", "select rowid + 0 as R, Call, Place from pos.db order by lower(Call)", false},
    {"RowidInAUnion", "select rowid, Call, Place from pos.db union all select rowid, Call, Place from pos.db", false},
};

class SourcePositions : public EngineTest, public ::testing::WithParamInterface<PositionCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // Place holds the record's own place; duplicates and a blank call
        // among them, Sent blank, false and true.
        const char* calls[] = {"W1AW", "k1abc", "DL1ABC", "W1AW", "", "K1ABC", "W1AW", "A", "k1abc"};
        std::vector<paradox::Record> records;
        for (int i = 0; i < 9; ++i)
            records.push_back({*calls[i] ? paradox::Value(std::string(calls[i])) : paradox::Value(), std::int64_t(i),
                               i % 3 == 0 ? paradox::Value() : paradox::Value(i % 3 == 1)});
        makeTable(QStringLiteral("pos.db"),
                  {{"Call", FieldType::Alpha, 15}, {"Place", FieldType::Long, 0}, {"Sent", FieldType::Logical, 0}},
                  records);
    }
};

}  // namespace

// Rows are read forwards, then backwards (which runs the statement again
// for every row), with the direct column reads on and off, and with sorts
// that gather one record per chunk.
TEST_P(SourcePositions, AreThoseOfTheRowsRecordsOrNone)
{
    const bool savedDirect = engine::sql::directColumns;
    const std::size_t savedChunk = engine::sql::sortChunkBytes;
    engine::sql::sortChunkBytes = 1;
    for (const bool direct : {false, true}) {
        engine::sql::directColumns = direct;
        engine::sql::QueryCursor cursor(QStringLiteral("Query1"), path(QString()), QString::fromUtf8(GetParam().sql), true);
        int placeColumn = -1;
        for (int c = 0; c < cursor.fieldDefs().size(); ++c)
            if (cursor.fieldDefs()[c].Name == QLatin1String("Place"))
                placeColumn = c;
        ASSERT_GE(placeColumn, 0);
        const int rows = cursor.count();
        ASSERT_GT(rows, 0);
        std::vector<int> order(static_cast<std::size_t>(rows));
        for (int i = 0; i < rows; ++i)
            order[std::size_t(i)] = i;
        std::vector<int> backwards(order.rbegin(), order.rend());
        for (const std::vector<int>& walk : {order, backwards})
            for (int i : walk) {
                const qint64 expected = GetParam().known ? cursor.value(i, placeColumn).toLongLong() : -1;
                EXPECT_EQ(cursor.sourcePosition(i), expected) << "row " << i << (direct ? " direct" : "");
            }
        EXPECT_EQ(cursor.sourcePosition(rows), -1) << "past the last row";
        EXPECT_EQ(cursor.sourceTable().isEmpty(), !GetParam().known);
    }
    engine::sql::directColumns = savedDirect;
    engine::sql::sortChunkBytes = savedChunk;
}

INSTANTIATE_TEST_SUITE_P(Engine, SourcePositions, ::testing::ValuesIn(positionCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The datasets pass it on for their current row: a query as above, a table
// ordered by index fields by the place in its own order; none while closed
// or at no row.
TEST_F(SourcePositions, ReachTheDatasetsCurrentRow)
{
    engine::TQuery query;
    query.setObjectName(QStringLiteral("Query1"));
    EXPECT_EQ(query.SourceRecordPosition(), -1);
    query.SetDatabaseName(path(QString()));
    query.SetSQL({QStringLiteral("select * from pos.db where Sent <> True order by Call")});
    query.Open();
    int rows = 0;
    for (; !query.Eof(); query.Next(), ++rows)
        EXPECT_EQ(query.SourceRecordPosition(), query.FieldByName(QStringLiteral("Place"))->AsInteger());
    EXPECT_EQ(rows, 3);

    engine::TTable table;
    table.setObjectName(QStringLiteral("Table1"));
    table.SetDatabaseName(path(QString()));
    table.SetTableName(QStringLiteral("pos.db"));
    table.SetIndexFieldNames(QStringLiteral("Call"));
    table.Open();
    for (rows = 0; !table.Eof(); table.Next(), ++rows)
        EXPECT_EQ(table.SourceRecordPosition(), table.FieldByName(QStringLiteral("Place"))->AsInteger());
    EXPECT_EQ(rows, 9);
    table.Close();
    EXPECT_EQ(table.SourceRecordPosition(), -1);
}

// In SQL a row's rowid is its record's place, whether the table is read
// whole, filtered or sorted, so that one table joins another row for row.
TEST_F(SourcePositions, AreTheRowidsOfSql)
{
    const char* sqls[] = {
        "select rowid as R, Place from pos.db",
        "select rowid as R, Place from pos.db where Sent <> True order by Call",
        "select rowid as R, Place from pos.db where Place > 3 order by Call desc, Place",
        "select b.rowid as R, a.Place from pos.db a join pos.db b on b.rowid = a.Place order by a.Call",
    };
    for (const char* sql : sqls) {
        engine::TQuery query;
        query.setObjectName(QStringLiteral("Query1"));
        query.SetDatabaseName(path(QString()));
        query.SetSQL({QString::fromLatin1(sql)});
        query.Open();
        int rows = 0;
        for (; !query.Eof(); query.Next(), ++rows)
            EXPECT_EQ(query.FieldByName(QStringLiteral("R"))->AsInteger(), query.FieldByName(QStringLiteral("Place"))->AsInteger())
                << sql << ", row " << rows;
        EXPECT_GT(rows, 0) << sql;
    }
}

// A record asked for by its rowid is read alone, found by its place: in a
// table of many blocks, one with records removed from some, for each place,
// and none for a place the table does not have.
TEST_F(SourcePositions, ARowidFindsItsRecordAlone)
{
    constexpr int kRecords = 3000;
    std::vector<paradox::Record> records;
    for (int i = 0; i < kRecords; ++i)
        records.push_back({std::string("N") + std::to_string(i) + "AB", std::int64_t(i), paradox::Value(i % 2 == 0)});
    makeTable(QStringLiteral("big.db"),
              {{"Call", FieldType::Alpha, 40}, {"Number", FieldType::Long, 0}, {"Sent", FieldType::Logical, 0}}, records);
    // Some records of the first thousand removed: blocks left part full.
    for (int number = 990; number > 0; number -= 37) {
        paradox::Table t = paradox::Table::open(stdPath(QStringLiteral("big.db")), paradox::OpenMode::ReadWrite);
        for (auto c = t.cursor(); c.next();)
            if (std::get<std::int64_t>(c.value(1)) == number) {
                t.remove(c.id());
                break;
            }
    }
    std::vector<std::int64_t> kept;
    {
        const paradox::Table t = paradox::Table::open(stdPath(QStringLiteral("big.db")));
        for (auto c = t.cursor(); c.next();)
            kept.push_back(std::get<std::int64_t>(c.value(1)));
    }
    ASSERT_LT(kept.size(), std::size_t(kRecords));
    const auto rows = [&](const QString& sql) {
        engine::sql::QueryCursor cursor(QStringLiteral("Query1"), path(QString()), sql, true);
        std::vector<std::pair<qint64, qint64>> got;
        for (int i = 0; cursor.seek(i); ++i)
            got.emplace_back(cursor.value(i, 0).toLongLong(), cursor.value(i, 1).toLongLong());
        return got;
    };
    // Each place joined to the place counted from the end.
    const qint64 last = qint64(kept.size()) - 1;
    const auto joined = rows(QStringLiteral("select a.rowid, b.Number from big.db a join big.db b on b.rowid = %1 - a.rowid")
                                 .arg(last));
    ASSERT_EQ(joined.size(), kept.size());
    for (const auto& [place, number] : joined)
        EXPECT_EQ(number, kept[std::size_t(last - place)]) << "place " << place;

    struct Case {
        const char* where;
        std::vector<qint64> numbers;
    };
    const Case cases[] = {
        {"rowid = 0", {kept[0]}},
        {"rowid = 2.0", {kept[2]}},
        {"rowid = '5'", {kept[5]}},
        {"rowid = 2.5", {}},
        {"rowid = -1", {}},
        {"rowid = 999999", {}},
        {"rowid = 'five'", {}},
        {"rowid = null", {}},
    };
    for (const Case& c : cases) {
        std::vector<qint64> numbers;
        for (const auto& [rowid, number] : rows(QStringLiteral("select rowid, Number from big.db where %1").arg(QLatin1String(c.where))))
            numbers.push_back(number);
        EXPECT_EQ(numbers, c.numbers) << c.where;
    }
    // A left join keeps the rows whose place the other table has not.
    const auto left = rows(QStringLiteral("select a.Number, b.Number from big.db a left join big.db b on b.rowid = a.rowid + %1")
                               .arg(last));
    ASSERT_EQ(left.size(), kept.size());
    EXPECT_EQ(left[0].second, kept[std::size_t(last)]);
}
