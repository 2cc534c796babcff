// Local SQL is input: what a statement may make and how long it may run is
// bounded, and a statement stopped says why instead of giving a short answer.
#include "support.h"

#include "engine/query.h"

#include <algorithm>

using paradox::FieldType;

namespace {

class SqlBounds : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        std::vector<paradox::Record> rows;
        for (int i = 0; i < 600; ++i)
            rows.push_back({std::string("K") + std::to_string(i)});
        makeTable(QStringLiteral("lb.db"), {{"Call", FieldType::Alpha, 10}}, rows);
        query.setObjectName(QStringLiteral("wwQuery1"));
        query.SetDatabaseName(path(QString()));
        saved_ = engine::sqlWatch();
    }
    void TearDown() override
    {
        engine::setSqlWatch(saved_);
        EngineTest::TearDown();
    }
    // The first column of the first rows, or the error; the rows are counted.
    QString run(const QString& sql)
    {
        query.Close();
        query.SetSQL({sql});
        QStringList out;
        const QString error = errorOf([&] {
            query.Open();
            for (int n = 0; n < 50 && !query.Eof(); ++n, query.Next())
                out.append(query.Fields().front()->AsString());
            query.RecordCount();
        });
        return error.isEmpty() ? out.join(u',') : error;
    }
    engine::TwwQuery query;
    engine::SqlWatch saved_;
};

struct Bomb {
    const char* name;
    const char* sql;
    const char* message;
};

void PrintTo(const Bomb& c, std::ostream* os)
{
    *os << c.name;
}

const char* const tooLong = "wwQuery1: A value of the query would be longer than local SQL allows (128 MB)";
const char* const tooSlow = "wwQuery1: The query took longer than 1 second and was stopped";

const Bomb bombs[] = {
    {"WidthFromArgument", "select printf('%*d', 999999999, 1)", tooLong},
    {"PrecisionFromArgument", "select printf('%.*c', 2000000000, 'x')", tooLong},
    {"WidthInFormat", "select format('%1999999999s', 'x')", tooLong},
    {"GrowsByParts", "select printf('%s%s', printf('%.*c', 100000000, 'x'), printf('%.*c', 100000000, 'y'))", tooLong},
    {"ReplaceAmplified",
     "select length(replace(replace(replace(printf('%.*c', 1000, 'x'), 'x', printf('%.*c', 1000, 'y')), 'y', "
     "printf('%.*c', 1000, 'z')), 'z', 'zz'))",
     tooLong},
    {"RecursionInParentheses", "with recursive c(n) as (select 1 union all select n + 1 from (c)) select count(*) from c",
     tooSlow},
    {"RecursionPlain", "with recursive c(n) as (select 1 union all select n + 1 from c) select max(n) from c", tooSlow},
    {"ThreeWayCrossJoin", "select count(*) from lb.db a, lb.db b, lb.db c", tooSlow},
    {"EndlessRowsCounted", "with recursive c(n) as (select 1 union all select n + 1 from c) select n from c", tooSlow},
};

class SqlBombs : public SqlBounds, public ::testing::WithParamInterface<Bomb> {};

}  // namespace

TEST_P(SqlBombs, StopWithTheirReason)
{
    engine::setSqlWatch({1000, {}, {}});
    EXPECT_EQ(run(QString::fromUtf8(GetParam().sql)), QString::fromUtf8(GetParam().message));
}

INSTANTIATE_TEST_SUITE_P(Engine, SqlBombs, ::testing::ValuesIn(bombs),
                         [](const auto& info) { return std::string(info.param.name); });

// Below the limits the same functions answer as SQLite's own would.
TEST_F(SqlBounds, FormatsAndCommonTablesAnswer)
{
    const struct {
        const char* sql;
        const char* expected;
    } cases[] = {
        {"select printf('%5.2f|%-4d|%04x|%s|%q|%c%%', 3.14159, 7, 255, 'ab', 'it''s', 'xyz')", " 3.14|7   |00ff|ab|it''s|x%"},
        {"select format('%*d|%-*d|%.*s', 4, 1, 3, 2, 2, 'abcdef')", "   1|2  |ab"},
        {"select printf('%,d %!.3g %lld %Q', 1234567, 2.5, 12, null)", "1,234,567 2.5 12 NULL"},
        {"select printf('%.3c', 'ñ') || ifnull(printf(null), '-') || printf('%d')", "ñññ-0"},
        {"select length(printf('%.*c', 1000000, 'x'))", "1000000"},
        {"with x as (select Call from lb.db where Call < 'K10') select Call from x order by Call", "K0,K1"},
        {"with recursive c(n) as (select 1 union all select n + 1 from c where n < 5) select n from c", "1,2,3,4,5"},
        {"with a(v) as (select 'K1'), \"b\" as (select v from a) select Call from lb.db, b where Call = b.v", "K1"},
        {"with lb as (select Call from lb.db where Call = 'K7') select Call from lb", "K7"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(QString::fromUtf8(c.sql)), QString::fromUtf8(c.expected)) << c.sql;
}

// The question is asked while the statement runs, and its answer stops it.
TEST_F(SqlBounds, RunningQueryIsCancelled)
{
    int asked = 0;
    engine::setSqlWatch({0, [&](int) { return ++asked == 5; }, {}});
    EXPECT_EQ(run(QStringLiteral("select count(*) from lb.db a, lb.db b, lb.db c")), QStringLiteral("wwQuery1: The query was cancelled"));
    EXPECT_EQ(asked, 5);
    EXPECT_EQ(run(QStringLiteral("select count(*) from lb.db")), QStringLiteral("600"));
}

// The question is told how long the call has run, and `ended` hears once of
// each call that asked, also of one that was cancelled; a quick call asks
// nothing and is not told.
TEST_F(SqlBounds, QuestionsKnowTheirCallsTime)
{
    std::vector<int> elapsed;
    int ended = 0;
    engine::setSqlWatch({0, [&](int ms) {
                             elapsed.push_back(ms);
                             return ms >= 300;
                         },
                         [&] { ++ended; }});
    EXPECT_EQ(run(QStringLiteral("select count(*) from lb.db a, lb.db b, lb.db c")), QStringLiteral("wwQuery1: The query was cancelled"));
    ASSERT_GE(elapsed.size(), 2u);
    EXPECT_TRUE(std::is_sorted(elapsed.begin(), elapsed.end()));
    EXPECT_GE(elapsed.back(), 300);
    EXPECT_EQ(ended, 1);
    elapsed.clear();
    EXPECT_EQ(run(QStringLiteral("select count(*) from lb.db")), QStringLiteral("600"));
    EXPECT_TRUE(elapsed.empty());
    EXPECT_EQ(ended, 1);
}

// While a call on a query runs, what happens meanwhile (here: the question
// itself) cannot use that query: every read, move, count and close is
// refused without entering SQLite again, and the running call ends as it
// would have.
TEST_F(SqlBounds, RunningQueryRefusesCallsMadeMeanwhile)
{
    // The first row comes at once; the next never does.
    query.SetSQL({QStringLiteral("with recursive c(n) as (select 1 union all select n + 1 from c) "
                                 "select n from c where n = 1 or n = 0")});
    const QString refused = QStringLiteral("wwQuery1: The query is still running");
    QStringList meanwhile;
    bool busy = false;
    int asked = 0;
    engine::setSqlWatch({0, [&](int) {
                             busy = query.Busy();
                             if (++asked == 3) {
                                 meanwhile << errorOf([&] { query.Fields().front()->AsString(); })
                                           << errorOf([&] { query.RecordCount(); })
                                           << errorOf([&] { query.Next(); })
                                           << errorOf([&] { query.First(); })
                                           << errorOf([&] { query.SourceRecordPosition(); })
                                           << errorOf([&] { query.Close(); });
                             }
                             return asked == 5;
                         },
                         {}});
    query.Open();
    ASSERT_EQ(query.Fields().front()->AsInteger(), 1);
    asked = 0;
    EXPECT_EQ(errorOf([&] { query.Next(); }), QStringLiteral("wwQuery1: The query was cancelled"));
    EXPECT_TRUE(busy);
    EXPECT_EQ(meanwhile, QStringList(6, refused));
    EXPECT_FALSE(query.Busy());
    EXPECT_TRUE(query.Active());
    // The query stays usable: it reads again from its start, and the next
    // one runs.
    query.First();
    EXPECT_EQ(query.Fields().front()->AsInteger(), 1);
    EXPECT_EQ(run(QStringLiteral("select Call from lb.db where Call = 'K7'")), QStringLiteral("K7"));
}
