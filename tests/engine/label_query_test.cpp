// The label query, exactly as the program runs it, over a generated log.
#include "support.h"

#include <loggen.h>

#include <algorithm>
#include <set>

using paradox::FieldType;

namespace {

// Checks that a query with declared fields over a generated table returns just the rows whose
// QSent is false, in Call order. The fixture writes 2000 records to lb.DB, keeps the same records
// in memory and prepares the query without opening it, so a test can still replace the table
// before it calls Open. The first test works out the expected rows from memory; the other two
// rebuild the table with a column missing or added.
void declareQsoFields(engine::TDataSet* query)
{
    for (const paradox::FieldDef& f : loggen::qsoFields()) {
        const QString name = QString::fromStdString(f.name);
        switch (f.type) {
        case FieldType::Alpha: new engine::TStringField(query, name, f.size); break;
        case FieldType::Short: new engine::TSmallintField(query, name); break;
        case FieldType::Long: new engine::TIntegerField(query, name); break;
        case FieldType::Logical: new engine::TBooleanField(query, name); break;
        case FieldType::Date: new engine::TDateField(query, name); break;
        case FieldType::Time: new engine::TTimeField(query, name); break;
        case FieldType::Memo: new engine::TMemoField(query, name, 50); break;
        // FAIL returns from this function only, which compiles because the function returns void;
        // the caller carries on.
        default: FAIL() << "unexpected type in the QSO record: " << f.name;
        }
    }
}

int columnOf(const char* name)
{
    const auto& fields = loggen::qsoFields();
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (fields[i].name == name)
            return int(i);
    // Callers cast the result to size_t and index with it unchecked, so the name must match a
    // field exactly, letter case included.
    return -1;
}

std::string text(const paradox::Value& v)
{
    // std::get throws on a value of another type, so this is for text columns such as Call and
    // Notes.
    return paradox::isBlank(v) ? std::string() : std::get<std::string>(v);
}

class LabelQuery : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addKorvelAlias();
        loggen::QsoGenerator gen(20240615);
        const int qsent = columnOf("QSent");
        paradox::Table log = paradox::Table::create(stdPath(QStringLiteral("lb.DB")), loggen::qsoFields());
        for (int i = 0; i < 2000; ++i) {
            paradox::Record r = gen.next();
            // Every state of QSent appears, whatever the generator chose.
            if (i % 10 == 0)
                r[std::size_t(qsent)] = std::monostate{};
            else if (i % 10 == 1)
                r[std::size_t(qsent)] = true;
            else if (i % 10 == 2)
                r[std::size_t(qsent)] = false;
            // Append comes first because the move below empties r.
            log.append(r);
            records.push_back(std::move(r));
        }
        query.setObjectName(QStringLiteral("wwQuery1"));
        query.SetDatabaseName(QStringLiteral("korvel"));
        // The second piece ends in "True" with no space, so the pieces must stay separated when
        // joined, or the text would read "Trueorder by".
        query.SQL() << QStringLiteral("select * from lb.db ") << QStringLiteral(" where qsent <> True")
                    << QStringLiteral("order by call");
        declareQsoFields(&query);
    }
    std::vector<paradox::Record> records;
    engine::TwwQuery query;
};

}  // namespace

TEST_F(LabelQuery, SelectsTheUnsentQsosOrderedByCall)
{
    const int qsent = columnOf("QSent"), call = columnOf("Call"), freq = columnOf("Freq");
    std::vector<const paradox::Record*> expected;
    int blanks = 0, sent = 0;
    for (const paradox::Record& r : records) {
        const paradox::Value& v = r[std::size_t(qsent)];
        blanks += paradox::isBlank(v);
        // The blank test must come first: std::get<bool> throws on a blank value.
        sent += !paradox::isBlank(v) && std::get<bool>(v);
        if (!paradox::isBlank(v) && !std::get<bool>(v))
            expected.push_back(&r);
    }
    ASSERT_GT(blanks, 0);
    ASSERT_GT(sent, 0);
    // Compares callsigns byte by byte, so the query has to sort them the same way for the
    // row-by-row check to hold.
    std::stable_sort(expected.begin(), expected.end(),
                     [&](const auto* a, const auto* b) { return text((*a)[std::size_t(call)]) < text((*b)[std::size_t(call)]); });

    // The order among QSOs of one callsign is the SQL engine's: rows are
    // compared in callsign order, and as a whole set.
    std::multiset<std::string> want, got;
    // A blank Freq is keyed as 0 on the expected side, to equal what AsInteger gives for a null
    // field.
    const auto key = [](const std::string& callText, std::int64_t f, const std::string& notes) {
        return callText + '|' + std::to_string(f) + '|' + notes;
    };
    for (const paradox::Record* r : expected) {
        const paradox::Value& f = (*r)[std::size_t(freq)];
        want.insert(key(text((*r)[std::size_t(call)]), paradox::isBlank(f) ? 0 : std::get<std::int64_t>(f),
                        text((*r)[std::size_t(columnOf("Notes"))])));
    }

    query.Open();
    EXPECT_EQ(query.FieldCount(), 60);
    engine::TField* callField = query.FieldByName(QStringLiteral("Call"));
    EXPECT_EQ(callField->objectName(), QStringLiteral("wwQuery1Call"));
    std::size_t n = 0;
    for (; !query.Eof(); query.Next(), ++n) {
        // Stops before expected[n] would run past the end if the query returns too many rows; the
        // count after the loop catches too few.
        ASSERT_LT(n, expected.size());
        ASSERT_EQ(callField->AsString().toStdString(), text((*expected[n])[std::size_t(call)])) << "row " << n;
        ASSERT_FALSE(query.FieldByName(QStringLiteral("QSent"))->AsBoolean());
        ASSERT_FALSE(query.FieldByName(QStringLiteral("QSent"))->IsNull());
        got.insert(key(callField->AsString().toStdString(), query.FieldByName(QStringLiteral("Freq"))->AsInteger(),
                       query.FieldByName(QStringLiteral("Notes"))->AsString().toStdString()));
    }
    EXPECT_EQ(n, expected.size());
    EXPECT_TRUE(got == want);
    EXPECT_EQ(query.RecordCount(), int(expected.size()));
}

TEST_F(LabelQuery, LogWithoutADeclaredFieldFailsNamingIt)
{
    std::vector<paradox::FieldDef> fields = loggen::qsoFields();
    fields.pop_back();   // NewBandMode
    paradox::Table::create(stdPath(QStringLiteral("lb.DB")), fields);
    EXPECT_EQ(errorOf([&] { query.Open(); }), QStringLiteral("wwQuery1: Field 'NewBandMode' not found"));
}

TEST_F(LabelQuery, ExtraColumnsAreIgnored)
{
    std::vector<paradox::FieldDef> fields = loggen::qsoFields();
    paradox::FieldDef extra;
    extra.name = "Extra";
    extra.type = FieldType::Long;
    fields.push_back(extra);
    paradox::Record r = records.front();
    // The first record is row 0, which the fixture made blank; without this the filter would drop
    // it and the count would be 0.
    r[std::size_t(columnOf("QSent"))] = false;
    r.resize(r.size() + 1);
    r.back() = std::int64_t(7);
    paradox::Table::create(stdPath(QStringLiteral("lb.DB")), fields).append(r);
    query.Open();
    EXPECT_EQ(query.FieldCount(), 60);
    EXPECT_EQ(query.RecordCount(), 1);
}
