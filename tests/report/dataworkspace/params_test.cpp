// The engine's bound parameters, through a query.
#include "dberror.h"
#include "fixture.h"

#include "engine/engine.h"

#include <QDate>

namespace {

class QueryParams : public DataFixture {
protected:
    // The base SetUp runs first because it creates the alias and the tables that the query names.
    // The object name matters too: it is the prefix of the expected error messages.
    void SetUp() override
    {
        DataFixture::SetUp();
        query.setObjectName(QStringLiteral("qParams"));
        query.SetDatabaseName(QStringLiteral("korvel"));
    }
    engine::TQuery query;
};

using korvel_test::errorOf;

}  // namespace

TEST_F(QueryParams, ValuesOfEachKindReachThePlaceholders)
{
    struct Case {
        const char* name;
        QString where;
        QVariantList params;
        QStringList calls;
    };
    // Both bounds of BETWEEN count, so 10 and 50 select ZZ9ZZ and G4XYZ, while "Power > 100"
    // leaves out the contact with exactly 100 and keeps only 400. A null parameter gives no rows,
    // since comparing with NULL is never true in SQL.
    const Case cases[] = {
        {"text", "Band = ?", {QStringLiteral("20m")}, {"DL1ABC", "G4XYZ"}},
        {"integer", "Power > ?", {100}, {"K1O'B"}},
        {"double", "Power < ?", {10.5}, {"DL1ABC", "ZZ9ZZ"}},
        {"null matches nothing", "Band = ?", {QVariant()}, {}},
        {"two in order", "Power BETWEEN ? AND ?", {10, 50}, {"G4XYZ", "ZZ9ZZ"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        query.SetSQL({QStringLiteral("SELECT Call FROM lb WHERE ") + c.where + QStringLiteral(" ORDER BY Call, Power")});
        query.SetParams(c.params);
        query.Open();
        EXPECT_EQ(column(query, QStringLiteral("Call")), c.calls);
        EXPECT_EQ(query.RecordCount(), c.calls.size());
        query.Close();
    }
}

// Too few and too many values both fail, and the mismatch shows up in Open, not in SetParams,
// which is called outside errorOf. After the failure the query must still be inactive.
TEST_F(QueryParams, ACountThatDoesNotFitTheTextFails)
{
    query.SetSQL({QStringLiteral("SELECT Call FROM lb WHERE Band = ? AND Power > ?")});
    query.SetParams({QStringLiteral("20m")});
    EXPECT_EQ(errorOf([&] { query.Open(); }), "qParams: The SQL has 2 parameters but 1 values were given");
    EXPECT_FALSE(query.Active());
    query.SetParams({});
    query.SetSQL({QStringLiteral("SELECT Call FROM lb")});
    query.SetParams({1});
    EXPECT_EQ(errorOf([&] { query.Open(); }), "qParams: The SQL has 0 parameters but 1 values were given");
}
