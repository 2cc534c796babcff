// Start-up: the alias check before the window, the repository tables, and the
// failures that end the program before its window is shown.
#include "fixture.h"
#include "testname.h"

#include "aliascheck.h"
#include "datadir.h"
#include "startup.h"

#include "reporting/labelreport.h"

#include "report/model/report.h"

#include "engine/database.h"
#include "engine/table.h"

#include <QDir>
#include <algorithm>
#include <map>
#include <cctype>
#include <string>
#include <QFile>

using namespace app;

namespace {

// Alias parameters come as NAME=value entries. With param "PATH" the entry "PATH=/data" matches in
// any letter case, and mid(5) drops the name and the equals sign to leave "/data". The sign is
// part of the match, so a longer name that merely begins with param is passed over. An alias or
// entry that is not there gives an empty string.
QString aliasParam(const QString& param)
{
    const QStringList params = engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName));
    for (const QString& entry : params)
        if (entry.startsWith(param + QLatin1Char('='), Qt::CaseInsensitive))
            return entry.mid(param.size() + 1);
    return {};
}

// Comparing canonical paths makes a trailing slash or a symbolic link in the temporary path
// irrelevant. Both directories have to exist, because Qt gives an empty canonical path for one
// that does not.
bool sameDirectory(const QString& a, const QString& b)
{
    return QDir(a).canonicalPath() == QDir(b).canonicalPath();
}

// Searches the application's top-level widgets instead of taking a window, because a start that
// fails returns null and leaves the test no window to ask.
bool anyMainWindowShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (qobject_cast<TmyEndUserSolution*>(widget) && widget->isVisible())
            return true;
    return false;
}

using StartUpTest = AppTest;

TEST_F(StartUpTest, FirstStartAddsTheAliasOnceBeforeTheWindow)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    // Asserted, not just expected, because the lines below index shown[0], which must not be read
    // from an empty list.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("notice"));
    EXPECT_EQ(shown[0].Text, QStringLiteral("BDE Alias Added"));
    EXPECT_EQ(shown[0].Title, app().Title());
    EXPECT_TRUE(shown[0].Detail.contains(QStringLiteral("\"korvel\" was added"))) << shown[0].Detail.toStdString();
    EXPECT_TRUE(shown[0].Detail.contains(dataDir())) << "says where the alias points";
    // Tells this notice from the one a running window causes: here it has to come while no window
    // exists, and in the removed-alias test the same flag must be true.
    EXPECT_FALSE(shown[0].WindowBuilt);
    EXPECT_TRUE(sameDirectory(aliasParam(QStringLiteral("PATH")), dataDir()));
    EXPECT_EQ(aliasParam(QStringLiteral("DEFAULT DRIVER")).toUpper(), QStringLiteral("PARADOX"));

    // Three more chances for the message to appear: the first activation, a return from an own
    // window, and a second start on the same application. The alias exists by now, so the count
    // has to stay at the one notice from above.
    showAndActivate(*window);
    comeBackFromOwnWindow(*window);
    auto laterStart = StartUp(app());
    ASSERT_NE(laterStart, nullptr);
    EXPECT_EQ(shown.size(), 1u) << "later activations and starts show no message";
}

TEST_F(StartUpTest, AnAliasThatPointsElsewhereIsLeftAsItIs)
{
    QTemporaryDir elsewhere;
    layDataDirectory(elsewhere.path());
    // The alias has to exist before StartUp runs. Otherwise the start would add its own, pointing
    // at the program's data directory, and the test would prove nothing.
    addAlias(elsewhere.path());
    // The whole parameter list is kept, so a change to the driver or any other entry is noticed as
    // well as a changed path.
    const QStringList before = engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName));

    auto window = StartUp(app());   // the program's own directory holds no tables
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    comeBackFromOwnWindow(*window);

    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName)), before);
    // That the tables are open is not enough: their file paths must lie in the alias's directory,
    // which shows that the alias decides where the tables come from.
    for (engine::TTable* table : {window->tbJoin, window->tblField, window->tblTable, window->tblItem,
                          window->tblFolder}) {
        EXPECT_TRUE(table->Active()) << table->objectName().toStdString();
        EXPECT_TRUE(sameDirectory(QFileInfo(table->FilePath()).path(), elsewhere.path()))
            << table->FilePath().toStdString();
    }
}

// An alias left pointing at a folder without the tables (a bin folder an
// earlier start chose, a directory removed since) is reported, with the
// choice of laying the folder out; closing the box ends the start quietly.
TEST_F(StartUpTest, AnAliasOnAFolderWithoutTheTablesOffersToLayItOut)
{
    struct Case {
        const char* what;
        const char* folder;        // under a scratch directory
        const char* strayFile;     // already in it, or none
        bool layOut;               // the user's answer
    };
    // The two bin cases differ only in the answer, so the difference in outcome comes from the
    // answer alone. In the last case neither "gone" nor "gone/korvel" exists, so laying out has to
    // create the parent directory too.
    const Case cases[] = {
        {"a bin folder, closed", "bin", "korvel-reporter", false},
        {"a bin folder, laid out", "bin", "korvel-reporter", true},
        {"a folder removed since, laid out", "gone/korvel", nullptr, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QTemporaryDir base;
        const QString folder = base.filePath(QString::fromLatin1(c.folder));
        // Without a stray file the folder is deliberately not created, which makes it the removed
        // directory of the last case.
        if (c.strayFile) {
            ASSERT_TRUE(QDir().mkpath(folder));
            QFile stray(QDir(folder).filePath(QString::fromLatin1(c.strayFile)));
            ASSERT_TRUE(stray.open(QIODevice::WriteOnly));
        }
        // Drops the alias of the previous round, so that each case starts with just the one added
        // next. The result is not checked because there may be no file to remove.
        QFile::remove(engine::Session().ConfigFileName());
        addAlias(folder);
        const QStringList before = engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName));
        layDataDirectory();   // the program's own directory is not the alias's
        // Cleared in each round, so the size check below counts the messages of this start alone.
        shown.clear();
        askAnswer = c.layOut;

        auto window = StartUp(app());
        // One message in total, whatever the answer: a refusal brings no error box after the
        // question, and an acceptance brings no notice about an added alias.
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].Kind, QStringLiteral("ask"));
        EXPECT_EQ(shown[0].Title, app().Title());
        EXPECT_TRUE(shown[0].Text.contains(folder)) << shown[0].Text.toStdString();
        EXPECT_TRUE(shown[0].Text.contains(QStringLiteral("none of the program's tables")));
        EXPECT_TRUE(shown[0].Detail.contains(QStringLiteral("korvel-setup"))) << shown[0].Detail.toStdString();
        EXPECT_TRUE(shown[0].Detail.contains(engine::Session().ConfigFileName())) << "where to change the alias";
        EXPECT_EQ(engine::Session().GetAliasParams(QString::fromLatin1(labels::kAliasName)), before) << "the alias stays";
        // A window comes back exactly when the user agreed to the layout. A refusal gives null, as
        // a failed start does, but without an error message.
        EXPECT_EQ(window != nullptr, c.layOut);
        if (!window) {
            // The item table serves as the probe for the whole layout: after a refusal nothing may
            // have been written into the folder.
            EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("rbItem.DB"))));
            EXPECT_FALSE(anyMainWindowShown());
            continue;
        }
        EXPECT_TRUE(window->tblItem->Active());
        EXPECT_TRUE(sameDirectory(QFileInfo(window->tblItem->FilePath()).path(), folder));
        // Laying out adds the tables beside what is already there; a file that was in the folder
        // first must survive it.
        if (c.strayFile) {
            EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QString::fromLatin1(c.strayFile))));
        }
    }
}

TEST_F(StartUpTest, AnAliasRemovedWhileRunningIsAddedAgainAtTheNextActivation)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    showAndActivate(*window);
    // Removes the notice of the first start, so that the one expected below can only come from the
    // activation.
    shown.clear();

    ASSERT_TRUE(QFile::remove(engine::Session().ConfigFileName()));
    // Makes sure that the running session really has lost the alias once its file is gone. If it
    // still answered from memory, the activation would have nothing to add and the test would fail
    // for a misleading reason.
    ASSERT_FALSE(engine::Session().IsAlias(QString::fromLatin1(labels::kAliasName)));
    // The return from an own window is what triggers the check again; the window's first
    // activation has already been used up above.
    comeBackFromOwnWindow(*window);

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Text, QStringLiteral("BDE Alias Added"));
    EXPECT_TRUE(shown[0].WindowBuilt);
    EXPECT_TRUE(sameDirectory(aliasParam(QStringLiteral("PATH")), dataDir()));
}

TEST_F(StartUpTest, TheRepositoryTablesAreOpenWhenTheWindowIsBuilt)
{
    auto window = startUp();
    ASSERT_NE(window, nullptr);
    struct Expected {
        engine::TTable* table;
        const char* name;
        const char* tableName;
    };
    const Expected tables[] = {
        {window->tbJoin, "tbJoin", "rbJoin.DB"},       {window->tblField, "tblField", "rbField.db"},
        {window->tblTable, "tblTable", "rbTable.db"},  {window->tblItem, "tblItem", "rbItem.DB"},
        {window->tblFolder, "tblFolder", "rbFolder.db"},
    };
    for (const Expected& e : tables) {
        EXPECT_EQ(e.table->objectName(), QString::fromLatin1(e.name));
        EXPECT_EQ(e.table->TableName(), QString::fromLatin1(e.tableName));
        // The tables name the alias as their database, not a directory, which is why changing
        // where the alias points moves all five together.
        EXPECT_EQ(e.table->DatabaseName(), QStringLiteral("korvel"));
        EXPECT_TRUE(e.table->Active()) << e.name;
    }
    // The order of the two fields matters: entries are sorted by table first and by field within
    // the table.
    EXPECT_EQ(window->tblField->IndexFieldNames(), QStringLiteral("TableName;FieldName"));
}

TEST_F(StartUpTest, AnAliasThatCannotBeAddedEndsTheProgram)
{
    // A plain file is put where the configuration directory should be. No directory or file can be
    // created beneath a plain file, so saving the alias fails whatever rights the user running the
    // test has.
    QTemporaryDir base;
    QFile blocker(base.filePath(QStringLiteral("not-a-directory")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Has to be set before StartUp, which looks for the configuration when it checks the alias.
    qputenv("XDG_CONFIG_HOME", blocker.fileName().toUtf8());
    // The tables are all in place, so the alias is the only thing that can end this start.
    layDataDirectory();

    EXPECT_EQ(StartUp(app()), nullptr);
    // Exactly one message, of the error kind: the notice of an added alias must not appear when
    // adding it failed.
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].Kind, QStringLiteral("error"));
    EXPECT_FALSE(shown[0].Text.isEmpty());
    EXPECT_FALSE(anyMainWindowShown());
}

// The parameter is the file name of the table to take away. Each name gets a test of its own, so a
// failure tells which table was handled wrongly.
class MissingRepositoryTable : public AppTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(MissingRepositoryTable, EndsTheProgramWithTheEngineMessage)
{
    layDataDirectory();
    const QString missing = QString::fromLatin1(GetParam());
    // The full set is laid first and one file removed after, so the other four cannot be the cause
    // of the failure. The assertion also catches a name whose letter case differs from the file on
    // disk, such as "rbField.DB" for "rbField.db".
    ASSERT_TRUE(QFile::remove(dataDir() + missing));

    EXPECT_EQ(StartUp(app()), nullptr);
    ASSERT_EQ(shown.size(), 2u);   // "BDE Alias Added", then the failure
    EXPECT_EQ(shown[1].Kind, QStringLiteral("error"));
    EXPECT_EQ(shown[1].Title, app().Title());
    // Compared without regard to case, because the message may spell the file name differently
    // from the directory entry.
    EXPECT_TRUE(shown[1].Text.contains(missing, Qt::CaseInsensitive)) << shown[1].Text.toStdString();
    // Tables open during the window's construction, so a failure there must be reported as one
    // without a finished window.
    EXPECT_FALSE(shown[1].WindowBuilt);
    EXPECT_FALSE(anyMainWindowShown());
}

// GoogleTest accepts only letters, digits and underscores in the name of a parameterized test, so
// the dot in "rbJoin.DB" keeps the file name from being used directly.
INSTANTIATE_TEST_SUITE_P(EachOfTheFive, MissingRepositoryTable,
                         ::testing::Values("rbJoin.DB", "rbField.db", "rbTable.db", "rbItem.DB",
                                           "rbFolder.db"),
                         [](const auto& info) { return korvel_test::testName(info.param); });

// Both files are removed before the start. Their places in the struct give only the order of
// removal, and reported must be one of the two.
struct MissingPair {
    const char* first;
    const char* second;
    const char* reported;   // the one that opens first while the window is built
};

class TwoMissingRepositoryTables : public AppTest, public ::testing::WithParamInterface<MissingPair> {};

// The report object's look-up of its stored layout comes first but ignores
// its failures; then the tables open in the order tbJoin, tblField,
// tblTable, tblItem, tblFolder, and the first that fails is reported.
TEST_P(TwoMissingRepositoryTables, TheFirstToOpenIsReported)
{
    layDataDirectory();
    ASSERT_TRUE(QFile::remove(dataDir() + QString::fromLatin1(GetParam().first)));
    ASSERT_TRUE(QFile::remove(dataDir() + QString::fromLatin1(GetParam().second)));

    EXPECT_EQ(StartUp(app()), nullptr);
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_TRUE(shown[1].Text.contains(QString::fromLatin1(GetParam().reported), Qt::CaseInsensitive))
        << shown[1].Text.toStdString();
}

// Three of the four pairs name the later table first. In {"rbFolder.db", "rbJoin.DB"} the folder
// table is removed first, yet rbJoin.DB has to be reported, so neither the order of removal nor
// that of the pair can produce the right answer by accident.
INSTANTIATE_TEST_SUITE_P(OpeningOrder, TwoMissingRepositoryTables,
                         ::testing::Values(MissingPair{"rbFolder.db", "rbJoin.DB", "rbJoin.DB"},
                                           MissingPair{"rbJoin.DB", "rbItem.DB", "rbJoin.DB"},
                                           MissingPair{"rbTable.db", "rbField.db", "rbField.db"},
                                           MissingPair{"rbFolder.db", "rbTable.db", "rbTable.db"}),
                         [](const ::testing::TestParamInfo<MissingPair>& info) {
                             std::string name = std::string(info.param.first) + "_" + info.param.second;
                             // Turns "rbFolder.db_rbJoin.DB" into "rbFolder_db_rbJoin_DB". The
                             // cast is needed because std::isalnum is undefined for a negative
                             // char.
                             for (char& c : name)
                                 if (!std::isalnum(static_cast<unsigned char>(c)))
                                     c = '_';
                             return name;
                         });

}  // namespace

namespace {

// The Template of each item of the data directory's repository, by name.
std::map<std::string, std::string> storedTemplates(const QString& dir)
{
    // Reads the file through a table object of its own, not the window's, so the test sees what is
    // stored on disk.
    const paradox::Table items = paradox::Table::open(QDir(dir).filePath(QStringLiteral("rbItem.DB")).toStdString());
    std::map<std::string, std::string> templates;
    // The cursor starts before the first record, so next() has to succeed before a value is read;
    // an empty table gives an empty map.
    for (auto c = items.cursor(); c.next();) {
        const paradox::Value name = c.value(items.fieldIndex("Name"));
        const paradox::Value layout = c.value(items.fieldIndex("Template"));
        // A value is a variant, and a record whose name or layout holds no string is left out.
        // Should two items share a name, the later one replaces the earlier.
        if (const auto* n = std::get_if<std::string>(&name))
            if (const auto* t = std::get_if<std::string>(&layout))
                templates[*n] = *t;
    }
    return templates;
}

TEST_F(StartUpTest, ReadyReportsStillAsAnEarlierSetUpStoredThemAreRenewedAtTheStart)
{
    // The path comes from the build as a macro. The sample is opened read-only and taken byte for
    // byte, since the renewal depends on a layout being still as it was stored.
    QFile earlier(QStringLiteral(KORVEL_EARLIER_READY_REPORT));
    ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
    const std::string earlierLayout = earlier.readAll().toStdString();
    // A repository an earlier set-up laid: the 3 x 10 labels as it stored
    // them, the 3 x 7 ones changed by the user.
    const korvelsetup::TTableSeed seed = [&](const korvelsetup::TDataTable& table) -> std::vector<paradox::Record> {
        if (table.FileName == QLatin1String("rbFolder.db"))
            return reporting::ReadyLabelFolderRecords(table.Fields);
        if (table.FileName != QLatin1String("rbItem.DB"))
            return {};
        std::vector<paradox::Record> items = reporting::ReadyLabelItemRecords(table.Fields, 1);
        // The distance from begin() is the column's index in a record. Both columns must exist in
        // the definition, because a failed search would give an index one past the last value.
        const auto name = std::size_t(std::find_if(table.Fields.begin(), table.Fields.end(),
                                                   [](const paradox::FieldDef& f) { return f.name == "Name"; })
                                      - table.Fields.begin());
        const auto layout = std::size_t(std::find_if(table.Fields.begin(), table.Fields.end(),
                                                     [](const paradox::FieldDef& f) { return f.name == "Template"; })
                                        - table.Fields.begin());
        // The 3x10 item gets the earlier layout unchanged. Any other item keeps its current layout
        // plus one newline, the smallest edit that makes the text differ from a stored original
        // and so count as the user's own.
        for (paradox::Record& item : items)
            item[layout] = std::get<std::string>(item[name]) == "QSL Labels 3x10"
                               ? earlierLayout
                               : std::get<std::string>(item[layout]) + "\n";
        return items;
    };
    SetUpDataDirectory(dataDir(), false, seed);
    // Taken after seeding and before the start, so it holds what the start found.
    const std::map<std::string, std::string> before = storedTemplates(dataDir());
    auto window = StartUp(app());
    ASSERT_NE(window, nullptr);

    TppReport current;
    // The expected text is built by the current layout code, not read from a sample, so it follows
    // later changes to the layout. This relies on the first ready report being the 3x10 one.
    reporting::BuildQslLabelLayout(current, reporting::StockOf(reporting::ReadyLabelReports().at(0)));
    const std::map<std::string, std::string> after = storedTemplates(dataDir());
    // at() throws when an item is missing, so an item lost during the renewal fails the test as
    // well.
    EXPECT_EQ(after.at("QSL Labels 3x10"), current.SaveToText().toStdString());
    EXPECT_EQ(after.at("QSL Labels 3x7"), before.at("QSL Labels 3x7"));
}

}  // namespace
