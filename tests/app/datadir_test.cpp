// korvel-setup: the tables it lays, the sample log, and what it never replaces.
#include "datadir.h"
#include "samplelog.h"

#include "labels/records.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>

namespace {

paradox::Table openTable(const QString& dir, const char* name)
{
    return paradox::Table::open(QDir(dir).filePath(QString::fromLatin1(name)).toStdString());
}

paradox::FieldType typeOf(const paradox::Table& table, const char* field)
{
    return table.fields()[std::size_t(table.fieldIndex(field))].type;
}

TEST(DataDirectory, LaysEveryTableWithItsFields)
{
    QTemporaryDir dir;
    const TSetUpResult result = SetUpDataDirectory(dir.path(), false);
    EXPECT_EQ(result.Created, (QStringList{"rbFolder.db", "rbItem.DB", "rbTable.db", "rbField.db",
                                           "rbJoin.DB", "QSLLabels.DB", "logSample.db"}));
    EXPECT_TRUE(result.Kept.isEmpty());

    using paradox::FieldType;
    struct Column {
        const char* table;
        const char* field;
        FieldType type;
    };
    const Column columns[] = {
        {"rbFolder.db", "FolderId", FieldType::AutoInc}, {"rbFolder.db", "Name", FieldType::Alpha},
        {"rbFolder.db", "ParentId", FieldType::Long},    {"rbItem.DB", "ItemId", FieldType::AutoInc},
        {"rbItem.DB", "FolderId", FieldType::Long},      {"rbItem.DB", "ItemType", FieldType::Long},
        {"rbItem.DB", "Modified", FieldType::Timestamp}, {"rbItem.DB", "Size", FieldType::Long},
        {"rbItem.DB", "Template", FieldType::Memo},      {"rbItem.DB", "Deleted", FieldType::Timestamp},
        {"rbTable.db", "TableAlias", FieldType::Alpha},  {"rbField.db", "Selectable", FieldType::Alpha},
        {"rbField.db", "DataType", FieldType::Alpha},    {"rbJoin.DB", "Operators", FieldType::Alpha},
    };
    for (const Column& c : columns) {
        const paradox::Table table = openTable(dir.path(), c.table);
        ASSERT_GE(table.fieldIndex(c.field), 0) << c.table << " " << c.field;
        EXPECT_EQ(typeOf(table, c.field), c.type) << c.table << " " << c.field;
        EXPECT_EQ(table.info().recordCount, 0u) << c.table;
    }

    const paradox::Table labels = openTable(dir.path(), "QSLLabels.DB");
    ASSERT_EQ(labels.fields().size(), std::size_t(LabelRecord().size()));
    for (qsizetype i = 0; i < LabelRecord().size(); ++i)
        EXPECT_EQ(QString::fromStdString(labels.fields()[std::size_t(i)].name), LabelRecord()[i].Name);
    EXPECT_EQ(labels.info().recordCount, 0u);
}

TEST(DataDirectory, SampleLogIsARealisticKorvelLog)
{
    QTemporaryDir dir;
    SetUpDataDirectory(dir.path(), false);
    paradox::Table log = openTable(dir.path(), "logSample.db");
    ASSERT_EQ(log.fields().size(), std::size_t(QsoRecord().size()));
    const int call = log.fieldIndex("Call");
    const int sent = log.fieldIndex("QSent");
    const int route = log.fieldIndex("Route");
    const int notes = log.fieldIndex("Notes");

    int qsos = 0, sentCount = 0, routes = 0, withNotes = 0;
    std::map<std::string, int> unsentByCall;
    std::set<std::string> calls;
    for (auto cursor = log.cursor(); cursor.next();) {
        ++qsos;
        const std::string c = std::get<std::string>(cursor.value(call));
        calls.insert(c);
        if (std::get<bool>(cursor.value(sent)))
            ++sentCount;
        else
            ++unsentByCall[c];
        if (!paradox::isBlank(cursor.value(route)))
            ++routes;
        if (!paradox::isBlank(cursor.value(notes)))
            ++withNotes;
    }
    EXPECT_GE(qsos, 200);
    EXPECT_LE(qsos, 600);
    EXPECT_GT(sentCount, 0);
    EXPECT_LT(sentCount, qsos);
    EXPECT_GE(std::count_if(unsentByCall.begin(), unsentByCall.end(), [](auto& e) { return e.second > 4; }), 3);
    EXPECT_GT(routes, 0);
    EXPECT_GT(withNotes, 0);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](auto& c) { return c.size() == 13; }));
    std::set<std::string> folded;
    for (const std::string& c : calls)
        folded.insert(QString::fromStdString(c).toUpper().toStdString());
    EXPECT_LT(folded.size(), calls.size()) << "callsigns differing only in letter case";
}

TEST(DataDirectory, NeverReplacesATableUnlessForced)
{
    QTemporaryDir dir;
    SetUpDataDirectory(dir.path(), false);
    {
        paradox::Table folders = paradox::Table::open(
            QDir(dir.path()).filePath("rbFolder.db").toStdString(), paradox::OpenMode::ReadWrite);
        folders.append({paradox::Value{}, std::string("Labels"), std::int64_t(0)});
    }
    ASSERT_TRUE(QFile::rename(dir.filePath("rbItem.DB"), dir.filePath("RBITEM.DB")));

    const TSetUpResult again = SetUpDataDirectory(dir.path(), false);
    EXPECT_TRUE(again.Created.isEmpty());
    EXPECT_EQ(again.Kept.size(), 7);
    EXPECT_EQ(openTable(dir.path(), "rbFolder.db").info().recordCount, 1u);
    EXPECT_FALSE(QFile::exists(dir.filePath("rbItem.DB"))) << "a table in other letter case counts";

    const TSetUpResult forced = SetUpDataDirectory(dir.path(), true);
    EXPECT_EQ(forced.Created.size(), 7);
    EXPECT_EQ(openTable(dir.path(), "rbFolder.db").info().recordCount, 0u);
}

TEST(DataDirectory, TheCommand)
{
    QTemporaryDir dir;
    struct Case {
        QStringList args;
        int exitCode;
    };
    const Case cases[] = {
        {{dir.path()}, 0},
        {{dir.path(), "--force"}, 0},
        {{}, 2},
        {{dir.filePath("missing")}, 1},
    };
    for (const Case& c : cases) {
        QProcess setup;
        setup.start(QStringLiteral(KORVEL_SETUP_PROGRAM), c.args);
        ASSERT_TRUE(setup.waitForFinished(60000));
        EXPECT_EQ(setup.exitCode(), c.exitCode) << c.args.join(' ').toStdString();
    }
    EXPECT_TRUE(QFile::exists(dir.filePath("logSample.db")));
}

}  // namespace
