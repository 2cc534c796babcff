// The data dictionary's lists as the query tools read them: flags, data
// type names and the tables' and fields' aliases, over real tables.
#include "fixture.h"

namespace {

// Returns a copy, so a test can retype a column of it without touching the shared definitions. The
// file name must match exactly, case included; an unknown name gives a default-constructed table.
korvelsetup::TDataTable repositoryTable(const char* fileName)
{
    for (const korvelsetup::TDataTable& t : korvelsetup::RepositoryTables())
        if (t.FileName == QLatin1String(fileName))
            return t;
    return {};
}

// Keeps a null apart from an empty text: nullptr becomes the monostate value, "" stays a string.
paradox::Value text(const char* value)
{
    return value ? paradox::Value(std::string(value)) : paradox::Value(std::monostate{});
}

class Dictionary : public RepositoryTest {
public:
    // One field record of "Contacts.DB" per flag text, in every flag column.
    void seedFieldFlags(const std::vector<const char*>& flags)
    {
        // Values stand in column order: table name, field name, alias, five flags, data type.
        // Fields are named F1, F2 and so on in the order of the flags, which lets a test find the
        // record of a given case again.
        std::vector<paradox::Record> records;
        int n = 0;
        for (const char* flag : flags) {
            const std::string name = "F" + std::to_string(++n);
            records.push_back({std::string("Contacts.DB"), name, "Alias " + name, text(flag), text(flag), text(flag),
                               text(flag), text(flag), std::string("dtString")});
        }
        korvelsetup::WriteTable(path(), repositoryTable("rbField.db"), records);
    }
};

struct FlagCase {
    const char* stored;   // nullptr: null
    bool reads;
};

// Only the first character counts, in either case: "Tak" reads true, while " T" reads false
// because the leading space is not skipped. Empty and null texts read false as well.
TEST_F(Dictionary, AFlagIsTrueOnlyWhenItsTextBeginsWithT)
{
    const std::vector<FlagCase> cases = {{"true", true}, {"T", true}, {"t", true}, {"TRUE", true}, {"Tak", true},
                                         {"Yes", false}, {"F", false}, {"false", false}, {"", false},
                                         {nullptr, false}, {" T", false}};
    // The tables are laid first, then filled, and wire() comes after the records are written; the
    // other tests here keep the same order.
    layTables();
    std::vector<const char*> flags;
    for (const FlagCase& c : cases)
        flags.push_back(c.stored);
    seedFieldFlags(flags);
    wire();
    const QList<dictionary::TppDictionaryField> read = dictionary->FieldsOf(QStringLiteral("Contacts.DB"));
    // A lost or doubled record ends the test here, before the search by name.
    ASSERT_EQ(read.size(), qsizetype(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].stored ? cases[i].stored : "(null)");
        // The field list is ordered by TableName, then FieldName: F1, F10, F11, F2, ...
        const auto it = std::find_if(read.begin(), read.end(), [&](const dictionary::TppDictionaryField& f) {
            return f.FieldName == QStringLiteral("F%1").arg(i + 1);
        });
        // Must be an assertion that ends the test, as the lines below dereference the iterator.
        ASSERT_NE(it, read.end());
        EXPECT_EQ(it->Selectable, cases[i].reads);
        EXPECT_EQ(it->Searchable, cases[i].reads);
        EXPECT_EQ(it->Sortable, cases[i].reads);
        EXPECT_EQ(it->AutoSearch, cases[i].reads);
        EXPECT_EQ(it->Mandatory, cases[i].reads);
    }
}

// The Logical column holds a real true and still reads false, because a flag counts only as text.
// Searchable, left as a text column in the same record, shows that the record itself was read
// properly.
TEST_F(Dictionary, AFlagStoredInALogicalFieldReadsFalse)
{
    layTables([](korvelsetup::TDataTable& t) {
        if (t.FileName == QLatin1String("rbField.db"))
            retypeColumn(t, "Selectable", paradox::FieldType::Logical);
    });
    // The definition used for writing needs the same change as the one the tables were laid with;
    // otherwise the bool in the record would not fit a text column.
    korvelsetup::TDataTable fieldsTable = repositoryTable("rbField.db");
    retypeColumn(fieldsTable, "Selectable", paradox::FieldType::Logical);
    korvelsetup::WriteTable(path(), fieldsTable,
               {{std::string("Contacts.DB"), std::string("Call"), std::string("Callsign"), true, text("T"), text("T"),
                 text("T"), text("T"), std::string("dtString")}});
    wire();
    const QList<dictionary::TppDictionaryField> read = dictionary->FieldsOf(QStringLiteral("Contacts.DB"));
    ASSERT_EQ(read.size(), 1);
    EXPECT_FALSE(read[0].Selectable);
    EXPECT_TRUE(read[0].Searchable);
}

// A name that matches no type gives an empty optional, as do an empty text and a null. That
// differs from "dtNotKnown", which is a type of its own and is returned as such.
TEST_F(Dictionary, DataTypeNamesMatchWithoutRegardToCase)
{
    struct TypeCase {
        const char* stored;
        std::optional<model::TppDataType> type;
    };
    const std::vector<TypeCase> cases = {{"dtString", model::dtString}, {"DTMEMO", model::dtMemo},
                                         {"dtdatetime", model::dtDateTime}, {"dtLongint", model::dtLongint},
                                         {"dtNotKnown", model::dtNotKnown}, {"", std::nullopt},
                                         {nullptr, std::nullopt}, {"varchar", std::nullopt}};
    layTables();
    std::vector<paradox::Record> records;
    // Records are read back by field name in text order. With the names F0 to F7 that is also the
    // order of the cases, so the loop below can compare by index. An eleventh case would be F10,
    // which sorts before F2 and would break this.
    for (std::size_t i = 0; i < cases.size(); ++i)
        records.push_back({std::string("Contacts.DB"), "F" + std::to_string(i), std::string("a"), text("T"), text("T"),
                           text("T"), text("T"), text("T"), text(cases[i].stored)});
    korvelsetup::WriteTable(path(), repositoryTable("rbField.db"), records);
    wire();
    const QList<dictionary::TppDictionaryField> read = dictionary->FieldsOf(QStringLiteral("Contacts.DB"));
    ASSERT_EQ(read.size(), qsizetype(cases.size()));
    for (std::size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(cases[i].stored ? cases[i].stored : "(null)");
        EXPECT_EQ(read[qsizetype(i)].DataType, cases[i].type);
    }
}

TEST_F(Dictionary, ListsTablesAndTheFieldsOfOneTableUnderTheirAliases)
{
    layTables();
    // Contacts would sort before QSLLabels, yet QSLLabels is expected first below: the list of
    // tables is not in name order, unlike the list of fields.
    korvelsetup::WriteTable(path(), repositoryTable("rbTable.db"),
               {{std::string("QSLLabels.DB"), std::string("QSL labels")}, {std::string("Contacts.DB"), std::string("Contacts")}});
    // The two Contacts records spell their table "contacts.db" and "CONTACTS.DB", and the query
    // below uses a third spelling, so finding both proves that case is ignored. Name is also
    // written before Band but must be read after it.
    korvelsetup::WriteTable(path(), repositoryTable("rbField.db"),
               {{std::string("QSLLabels.DB"), std::string("Call"), std::string("Callsign"), text("T"), text("F"),
                 text("T"), text("F"), text("F"), std::string("dtString")},
                {std::string("contacts.db"), std::string("Name"), std::string("Operator"), text("T"), text("T"),
                 text("T"), text("F"), text("F"), std::string("dtString")},
                {std::string("CONTACTS.DB"), std::string("Band"), std::string("Band"), text("T"), text("T"),
                 text("F"), text("F"), text("T"), std::string("dtString")}});
    wire();
    const QList<dictionary::TppDictionaryTable> tablesRead = dictionary->Tables();
    ASSERT_EQ(tablesRead.size(), 2);
    EXPECT_EQ(tablesRead[0].TableName, QStringLiteral("QSLLabels.DB"));
    EXPECT_EQ(tablesRead[0].TableAlias, QStringLiteral("QSL labels"));
    // Stored as "Contacts.DB" and asked for as "contacts.DB", so the alias lookup has to ignore
    // case too.
    EXPECT_EQ(dictionary->TableAlias(QStringLiteral("contacts.DB")), QStringLiteral("Contacts"));

    const QList<dictionary::TppDictionaryField> contactFields = dictionary->FieldsOf(QStringLiteral("Contacts.db"));
    ASSERT_EQ(contactFields.size(), 2);
    EXPECT_EQ(contactFields[0].FieldName, QStringLiteral("Band"));   // by TableName, then FieldName
    EXPECT_TRUE(contactFields[0].Mandatory);
    EXPECT_FALSE(contactFields[0].Sortable);
    EXPECT_EQ(contactFields[1].FieldAlias, QStringLiteral("Operator"));
    // Records of one table must not leak into another's list, and a table without field records
    // gives an empty list.
    EXPECT_EQ(dictionary->FieldsOf(QStringLiteral("QSLLabels.DB")).size(), 1);
    EXPECT_TRUE(dictionary->FieldsOf(QStringLiteral("Other.DB")).isEmpty());
}

}  // namespace
