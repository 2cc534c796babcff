// A join whose inner table is found by an integer field equal to a value of
// the outer row (the label companion's LabelNo = the label's rowid + 1): the
// inner table is looked up rather than read again for every outer row, and
// the rows are those of a join that reads it whole each time.
#include "support.h"

#include <QStringList>

using paradox::FieldType;

namespace {

class JoinLookup : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        const std::vector<paradox::FieldDef> label{{"Call", FieldType::Alpha, 10}};
        const std::vector<paradox::FieldDef> info{
            {"LabelNo", FieldType::Long, 0}, {"Whole", FieldType::Alpha, 15}, {"Kind", FieldType::Short, 0}};
        // In Call order, its companion in the same order.
        makeTable(QStringLiteral("labels.db"), label, {{std::string("AA1A")}, {std::string("K1A")}, {std::string("W1AW")}});
        makeTable(QStringLiteral("info.db"), info,
                  {{std::int64_t(1), std::string("AA1A"), std::int64_t(0)},
                   {std::int64_t(2), std::string("K1A/P"), std::int64_t(1)},
                   {std::int64_t(3), std::string("W1AW/QRP"), std::int64_t(0)}});
        // Out of Call order; a companion out of order, with a number twice,
        // a blank one and one of no label.
        makeTable(QStringLiteral("mixed.db"), label,
                  {{std::string("W1AW")}, {std::string("AA1A")}, {std::string("K1A")}, {std::string("B1B")}});
        makeTable(QStringLiteral("mixedinfo.db"), info,
                  {{std::int64_t(3), std::string("K1A/P"), std::int64_t(1)},
                   {std::int64_t(1), std::string("W1AW/QRP"), std::int64_t(0)},
                   {std::monostate{}, std::string("blank"), std::int64_t(0)},
                   {std::int64_t(9), std::string("no label"), std::int64_t(0)},
                   {std::int64_t(2), std::string("AA1A"), std::int64_t(2)},
                   {std::int64_t(3), std::string("K1A/M"), std::int64_t(0)}});
        query.SetDatabaseName(path(QString()));
    }

    // Each row as "Call Whole".
    QStringList rows(const QString& sql)
    {
        query.Close();
        query.SetSQL({sql});
        query.Open();
        QStringList out;
        for (; !query.Eof(); query.Next())
            out.append(query.FieldByName(QStringLiteral("Call"))->AsString() + u' ' +
                       query.FieldByName(QStringLiteral("Whole"))->AsString());
        return out;
    }

    engine::TwwQuery query;
};

struct JoinCase {
    const char* sql;
    QStringList expected;
};

TEST_F(JoinLookup, GivesTheRowsOfAJoinThatReadsTheInnerTableWhole)
{
    const QList<JoinCase> cases = {
        {"select L.Call, I.Whole from labels.db L join info.db I on I.LabelNo = L.rowid + 1 order by L.Call",
         {"AA1A AA1A", "K1A K1A/P", "W1AW W1AW/QRP"}},
        {"select L.Call, I.Whole from mixed.db L join mixedinfo.db I on I.LabelNo = L.rowid + 1 order by L.Call",
         {"AA1A AA1A", "K1A K1A/P", "K1A K1A/M", "W1AW W1AW/QRP"}},
        {"select L.Call, I.Whole from mixed.db L join mixedinfo.db I on I.LabelNo = L.rowid + 1 and I.Kind = 0"
         " order by L.Call",
         {"K1A K1A/M", "W1AW W1AW/QRP"}},
        {"select L.Call, I.Whole from mixed.db L left join mixedinfo.db I on I.LabelNo = L.rowid + 1 order by L.Call",
         {"AA1A AA1A", "B1B ", "K1A K1A/P", "K1A K1A/M", "W1AW W1AW/QRP"}},
        {"select L.Call, I.Whole from mixed.db L join mixedinfo.db I on I.LabelNo = L.rowid + 1 order by I.Whole desc",
         {"W1AW W1AW/QRP", "K1A K1A/P", "K1A K1A/M", "AA1A AA1A"}},
        {"select L.Call, I.Whole from mixed.db L join mixedinfo.db I on I.LabelNo = L.rowid + 1 order by I.Kind, L.Call",
         {"K1A K1A/M", "W1AW W1AW/QRP", "K1A K1A/P", "AA1A AA1A"}},
        {"select L.Call, I.Whole from mixed.db L, mixedinfo.db I where I.LabelNo = 3 and L.rowid = 2", {"K1A K1A/P", "K1A K1A/M"}},
    };
    for (const JoinCase& c : cases) {
        SCOPED_TRACE(c.sql);
        EXPECT_EQ(rows(QString::fromLatin1(c.sql)), c.expected);
        // Again on the same query: the lookups it made answer as before.
        EXPECT_EQ(rows(QString::fromLatin1(c.sql)), c.expected);
    }
}

}  // namespace
