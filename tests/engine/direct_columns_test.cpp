// Statements that select one table's columns read them from the table's scan
// instead of from SQLite: every such statement gives the same fields, rows
// and values either way, and statements of any other form keep SQLite's.
#include "support.h"

#include "sql/querycursor.h"
#include "sql/scan.h"

#include <QDateTime>

using paradox::FieldType;

namespace {

// Checks that reading columns straight from a table scan gives the same as letting SQLite deliver
// them. Each statement first runs with direct reading switched off, which sets the reference, and
// then with it on, once with a tiny sort chunk and once with the usual one. Field definitions,
// rows, value types and the count must all agree, and the cursor must report the path that the
// case expects. The switches are globals of the engine, so run() sets them for one cursor and puts
// them back.
struct DirectCase {
    const char* name;
    const char* sql;
    bool direct;   // whether the statement takes the direct form
};

void PrintTo(const DirectCase& c, std::ostream* os)
{
    *os << c.name;
}

// The direct form covers stars and plain columns of one table, with a where clause, a sort by
// named columns and a limit. Computed or renamed columns, grouping, joins, subqueries, an in list
// and sorts by expression or position stay with SQLite. Those cases still compare the rows, and
// they also check that the switch does not force the direct path on them.
const DirectCase directCases[] = {
    {"StarInTableOrder", "select * from kinds.db", true},
    {"StarSortedFiltered", "select * from kinds.db where Flag <> True order by Call", true},
    {"LabelQueryForm", "select * from kinds.db \n where Flag <> True\norder by Call", true},
    {"SortedDescendingOnTwoColumns", "select * from kinds.db order by Small desc, Call", true},
    {"NamedColumnsQuotedAndQualified", "select k.Call, k.\"Day\", Stamp, k.* from \"kinds.DB\" k order by Num", true},
    {"TableStar", "select kinds.* from kinds.db where Small > 0", true},
    {"WhereWithExpression", "select * from kinds.db where upper(Call) like 'K%' and Num < 100", true},
    {"LimitAndOffset", "select Call, Num from kinds.db order by Call limit 3 offset 1", true},
    {"NoRowPasses", "select * from kinds.db where Small > 1000", true},
    {"OrderSQLiteSorts", "select * from kinds.db order by lower(Call)", false},
    {"OrderByPosition", "select * from kinds.db order by 2", false},
    {"Distinct", "select distinct Flag from kinds.db", false},
    {"ColumnAlias", "select Call c from kinds.db", false},
    {"Expression", "select Call || 'x', Num * 2 from kinds.db", false},
    {"Aggregate", "select count(*) from kinds.db", false},
    {"GroupBy", "select Flag from kinds.db group by Flag", false},
    {"InList", "select * from kinds.db where Call in ('AA1A', 'W1AW')", false},
    {"Subquery", "select * from kinds.db where Num > (select avg(Num) from kinds.db)", false},
    {"UnionAll", "select Call from kinds.db union all select Call from kinds.db", false},
    {"SelfJoin", "select a.* from kinds.db a, kinds.db b where a.Call = b.Call", false},
};

class DirectColumns : public EngineTest, public ::testing::WithParamInterface<DirectCase> {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        // A timestamp is a count of milliseconds: the day number times 86,400,000 plus the time of
        // day. For example, 45,296,789 ms is 12:34:56.789.
        const auto stamp = [](int y, int mo, int d, std::int32_t ms) {
            return paradox::Timestamp{double(paradox::Date::fromYmd(y, mo, d).days) * 86'400'000.0 + ms};
        };
        // Rows chosen for where the two paths could part: a row blank in all but Call, an accented
        // name, a memo too long for the record, an empty memo, a very large number and a date in
        // 1899. The two k1abc rows also share Small = 20, so sorts on those columns meet a tie and
        // its order is compared too.
        makeTable(QStringLiteral("kinds.db"),
                  {{"Call", FieldType::Alpha, 15}, {"Small", FieldType::Short, 0}, {"Big", FieldType::Long, 0},
                   {"Num", FieldType::Number, 0}, {"Money", FieldType::Currency, 0}, {"Flag", FieldType::Logical, 0},
                   {"Day", FieldType::Date, 0}, {"Clock", FieldType::Time, 0}, {"Stamp", FieldType::Timestamp, 0},
                   {"Notes", FieldType::Memo, 11}},
                  {
                      {std::string("k1abc"), std::int64_t(20), std::int64_t(-70000), 3.25, 1.5, true,
                       paradox::Date::fromYmd(2020, 1, 2), paradox::Time{3'723'004}, stamp(2020, 1, 2, 45'296'789),
                       std::string("short")},
                      {std::string("AA1A"), std::int64_t(-3), std::int64_t(9), -0.5, 0.0, false,
                       paradox::Date::fromYmd(1899, 12, 30), paradox::Time{0}, stamp(1999, 12, 31, 86'399'000),
                       std::string("a memo longer than its eleven stored bytes")},
                      {std::string("W1AW"), std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{},
                       std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}, std::monostate{}},
                      {std::string("Ünïcödé"), std::int64_t(7), std::int64_t(123456789), 1e300, 99.99, true,
                       paradox::Date::fromYmd(2024, 2, 29), paradox::Time{86'399'999}, stamp(2024, 2, 29, 1),
                       std::string("line\nbreak")},
                      {std::string("k1abc"), std::int64_t(20), std::int64_t(1), 150.0, 2.0, false,
                       paradox::Date::fromYmd(2021, 6, 1), paradox::Time{500}, stamp(2021, 6, 1, 0), std::string()},
                  });
    }

    struct Result {
        QList<engine::TFieldDef> defs;
        QList<engine::Row> rows;
        int count = 0;
        // What the cursor reports, not what was asked for: a statement outside the direct form
        // says false even with the switch on.
        bool direct = false;
    };

    // Reads the rows one by one, then again from the start (which runs the
    // statement a second time), then the count. With a chunk of one byte a
    // sort gathers one record per chunk, so that rows are read across many
    // chunks; with the usual size its first pass keeps them all.
    Result run(bool direct, std::size_t chunk)
    {
        const bool saved = engine::sql::directColumns;
        const std::size_t savedChunk = engine::sql::sortChunkBytes;
        engine::sql::directColumns = direct;
        engine::sql::sortChunkBytes = chunk;
        Result r;
        {
            engine::sql::QueryCursor cursor(QStringLiteral("Query1"), path(QString()), QString::fromUtf8(GetParam().sql), true);
            r.defs = cursor.fieldDefs();
            r.direct = cursor.direct();
            engine::Row row;
            // fetch returns false past the last row, which ends the loop; a statement without rows
            // gives an empty list.
            for (int i = 0; cursor.fetch(i, row); ++i)
                r.rows.append(row);
            for (int i = 0; i < r.rows.size(); ++i)
                for (int c = 0; c < r.defs.size(); ++c)
                    EXPECT_EQ(cursor.value(i, c), r.rows[i][c]) << "row " << i << " column " << c << " read again";
            r.count = cursor.count();
        }
        engine::sql::directColumns = saved;
        engine::sql::sortChunkBytes = savedChunk;
        return r;
    }

    // Returns void because the ASSERT macros leave the function on failure. That stops the
    // comparison before it indexes into a list that is too short.
    void expectAlike(const Result& direct, const Result& general);
};

}  // namespace

TEST_P(DirectColumns, GiveWhatSQLiteGives)
{
    const Result general = run(false, 1);
    // The list takes the usual chunk size once, before the loop and after the reference run has
    // restored it, so the runs inside cannot alter it.
    for (const std::size_t chunk : {std::size_t(1), engine::sql::sortChunkBytes}) {
        SCOPED_TRACE("chunk of " + std::to_string(chunk) + " bytes");
        expectAlike(run(true, chunk), general);
    }
}

void DirectColumns::expectAlike(const Result& direct, const Result& general)
{
    // Guards the comparison itself: the reference must come from SQLite, and a case meant to be
    // direct must not pass by quietly falling back to SQLite.
    EXPECT_FALSE(general.direct);
    EXPECT_EQ(direct.direct, GetParam().direct);
    ASSERT_EQ(direct.defs.size(), general.defs.size());
    for (int c = 0; c < general.defs.size(); ++c) {
        EXPECT_EQ(direct.defs[c].Name, general.defs[c].Name);
        EXPECT_EQ(direct.defs[c].DataType, general.defs[c].DataType) << general.defs[c].Name.toStdString();
        EXPECT_EQ(direct.defs[c].Size, general.defs[c].Size) << general.defs[c].Name.toStdString();
    }
    ASSERT_EQ(direct.rows.size(), general.rows.size());
    EXPECT_EQ(direct.count, general.count);
    // The count is also held against the rows actually read, since two equal counts could both be
    // wrong.
    EXPECT_EQ(direct.count, general.rows.size());
    for (int i = 0; i < general.rows.size(); ++i)
        for (int c = 0; c < general.defs.size(); ++c) {
            const QVariant& want = general.rows[i][c];
            const QVariant& got = direct.rows[i][c];
            // Types are compared apart from values because QVariant treats numbers of different
            // types as equal: an integer 2 and a double 2.0 would pass the next check.
            EXPECT_EQ(got.metaType(), want.metaType()) << "row " << i << " " << general.defs[c].Name.toStdString();
            EXPECT_EQ(got, want) << "row " << i << " " << general.defs[c].Name.toStdString() << ": "
                                 << got.toString().toStdString() << " / " << want.toString().toStdString();
        }
}

INSTANTIATE_TEST_SUITE_P(Engine, DirectColumns, ::testing::ValuesIn(directCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A field named like the hidden slot column leaves the table to SQLite.
TEST_F(EngineTest, FieldNamedLikeTheSlotColumnKeepsSQLitesValues)
{
    // The values 5 and 0 are not the rows' positions, so a position returned in place of the
    // field's own value would show.
    makeTable(QStringLiteral("odd.db"), {{"Korvel_Scan_Slot", FieldType::Long, 0}, {"Call", FieldType::Alpha, 8}},
              {{std::int64_t(5), std::string("AA1A")}, {std::int64_t(0), std::string("W1AW")}});
    engine::sql::QueryCursor cursor(QStringLiteral("Query1"), path(QString()), QStringLiteral("select * from odd.db order by Call"), true);
    EXPECT_FALSE(cursor.direct());
    engine::Row row;
    // Asks for the second row at once. Sorted by Call that is W1AW, whose own field holds 0.
    ASSERT_TRUE(cursor.fetch(1, row));
    EXPECT_EQ(row, (engine::Row{qlonglong(0), QStringLiteral("W1AW")}));
}
