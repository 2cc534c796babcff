// Aliases in the engine's configuration file and database connections.
#include "support.h"

#include <QDir>
#include <QFile>

#include <sys/wait.h>
#include <unistd.h>

TEST_F(EngineTest, AliasIsAddedPersistentlyAndRead)
{
    EXPECT_FALSE(engine::Session().IsAlias(QStringLiteral("korvel")));
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), QStringLiteral("/ham/korvel/"), QStringLiteral("PARADOX"));
    EXPECT_TRUE(engine::Session().IsAlias(QStringLiteral("korvel")));
    // Alias names are matched without regard to case, so KORVEL finds the entry added as korvel.
    EXPECT_TRUE(engine::Session().IsAlias(QStringLiteral("KORVEL")));
    EXPECT_EQ(engine::Session().GetAliasParams(QStringLiteral("korvel")),
              (QStringList{"PATH=/ham/korvel/", "DEFAULT DRIVER=PARADOX"}));
    EXPECT_EQ(engine::Session().ConfigFileName(), QDir(dir_->path()).filePath(QStringLiteral("config/korvel/engine.conf")));
    EXPECT_TRUE(QFile::exists(engine::Session().ConfigFileName()));
    // The duplicate check ignores case too: Korvel collides with korvel, and the message repeats
    // the name as the caller spelled it.
    EXPECT_EQ(errorOf([] { engine::Session().AddStandardAlias(QStringLiteral("Korvel"), QStringLiteral("/x"), QStringLiteral("PARADOX")); }),
              QStringLiteral("Alias already exists: Korvel"));
    // The refused call carried the path /x; the first entry must come through it unchanged.
    EXPECT_EQ(engine::Session().GetAliasParams(QStringLiteral("korvel")).first(), QStringLiteral("PATH=/ham/korvel/"));
}

TEST_F(EngineTest, UnreadableConfigurationStopsTheEngineSayingWhy)
{
    // Taken while the configuration is still usable, since both cases put something bad at this
    // path and the error text must name it.
    const QString config = engine::Session().ConfigFileName();
    struct Case {
        const char* name;
        std::function<void()> spoil;
    };
    // The order matters: the first case leaves a directory at the path, and the second has to
    // clear it before a file can be written there.
    const Case cases[] = {
        {"directory in its place", [&] { QDir().mkpath(config); }},
        {"malformed", [&] {
             QDir().rmpath(config);
             // rmpath also removes parent directories that have become empty, so the folder is
             // made again before the file is opened.
             QDir().mkpath(QFileInfo(config).path());
             QFile f(config);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("PATH=/nowhere\n");
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.spoil();
        try {
            engine::initEngine();
            // FAIL returns from the test instead of throwing, so the handler below sees only what
            // initEngine threw.
            FAIL() << "engine started";
        } catch (const engine::EDBEngineError& e) {
            EXPECT_EQ(e.Kind(), engine::TEngineErrorKind::Config);
            EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Cannot use the engine configuration ") + config))
                << e.Message().toStdString();
        }
        // After a failed start a lookup must throw as well; answering false would pass a broken
        // configuration off as a missing alias.
        EXPECT_THROW(engine::Session().IsAlias(QStringLiteral("korvel")), engine::EDBEngineError);
    }
}

TEST_F(EngineTest, TwoProcessesAddingAtOnceLoseNothing)
{
    constexpr int perProcess = 40;
    pid_t children[2];
    for (int p = 0; p < 2; ++p) {
        children[p] = ::fork();
        ASSERT_GE(children[p], 0);
        if (children[p] == 0) {
            // A failed add is remembered and the loop goes on; the child reports it through its
            // exit status, as a test failure recorded in the child would not reach the parent.
            int rc = 0;
            for (int i = 0; i < perProcess; ++i) {
                try {
                    // The process number is part of the name (p0_0 to p0_39, p1_0 to p1_39), so no
                    // add can fail as a duplicate and any loss comes from the two writers
                    // overlapping.
                    engine::Session().AddStandardAlias(QStringLiteral("p%1_%2").arg(p).arg(i), QStringLiteral("/d/%1").arg(i),
                                               QStringLiteral("PARADOX"));
                } catch (...) {
                    rc = 1;
                }
            }
            ::_exit(rc);
        }
    }
    // Both children must have ended before the names are read, or the count could be taken
    // halfway.
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    // The parent added nothing itself, so these names can only come from what the children stored:
    // 2 x 40 = 80.
    const QStringList names = engine::Session().GetAliasNames();
    EXPECT_EQ(names.size(), 2 * perProcess);
    for (int p = 0; p < 2; ++p)
        for (int i = 0; i < perProcess; ++i)
            EXPECT_TRUE(names.contains(QStringLiteral("p%1_%2").arg(p).arg(i)));
}

TEST_F(EngineTest, DatabasePathParamReplacesTheAliasDirectoryForThatConnectionOnly)
{
    addKorvelAlias();
    QDir(dir_->path()).mkpath(QStringLiteral("other"));
    const QString other = QDir(dir_->path()).filePath(QStringLiteral("other"));

    engine::TDatabase db;
    db.setObjectName(QStringLiteral("euDatabase"));
    db.SetAliasName(QStringLiteral("korvel"));
    db.SetDatabaseName(QStringLiteral("euDatabase"));
    db.SetLoginPrompt(false);
    db.Open();
    // Without a PATH parameter the connection takes the directory of its alias.
    EXPECT_EQ(db.Directory(), QDir::cleanPath(path(QString())));
    EXPECT_NE(db.Handle(), nullptr);
    // Parameters are locked while the connection is open, hence the Close before the same call is
    // repeated.
    EXPECT_EQ(errorOf([&] { db.SetParamValue(QStringLiteral("PATH"), other + u'/'); }),
              QStringLiteral("euDatabase: Cannot perform this operation on an open database"));
    db.Close();
    db.SetParamValue(QStringLiteral("PATH"), other + u'/');
    // The parameter keeps its trailing slash as given, while Directory() below answers the path
    // without it.
    EXPECT_EQ(db.Params(), QStringList{QStringLiteral("PATH=") + other + u'/'});
    db.Open();
    EXPECT_EQ(db.Directory(), other);
    // Only the open connection is listed; the alias korvel is not, though DatabaseDirectory
    // accepts both names.
    EXPECT_EQ(engine::Session().GetDatabaseNames(), QStringList{QStringLiteral("euDatabase")});

    // The session tells each database's folder as its tables find it.
    EXPECT_EQ(engine::Session().DatabaseDirectory(QStringLiteral("euDatabase")), other);
    EXPECT_EQ(engine::Session().DatabaseDirectory(QStringLiteral("korvel")), QDir::cleanPath(path(QString())));

    // Tables naming the alias keep the alias's own directory.
    makeTable(QStringLiteral("t.db"), {{"A", paradox::FieldType::Alpha, 3}});
    engine::TTable t;
    t.SetDatabaseName(QStringLiteral("korvel"));
    t.SetTableName(QStringLiteral("t.db"));
    // Exists needs no Open, so the same table object can be pointed at the other database next.
    EXPECT_TRUE(t.Exists());
    t.SetDatabaseName(QStringLiteral("euDatabase"));
    // The table file was made in the alias's directory only, so the same name is not found through
    // the connection redirected to the empty folder.
    EXPECT_FALSE(t.Exists());
    EXPECT_EQ(t.DBHandle(), db.Handle());

    db.Close();
    db.SetParamValue(QStringLiteral("PATH"), QString());   // empty removes the entry
    EXPECT_TRUE(db.Params().isEmpty());
}

TEST_F(EngineTest, UnknownAliasOrDatabaseIsTheEnginesError)
{
    engine::TDatabase db;
    db.SetAliasName(QStringLiteral("nowhere"));
    // Setting an unknown name is accepted; the error comes at Open. A database reports an unknown
    // alias, a table an unknown database, since its name may be either kind.
    EXPECT_EQ(errorOf([&] { db.Open(); }), QStringLiteral("Unknown alias: nowhere"));
    engine::TTable t;
    t.SetDatabaseName(QStringLiteral("nowhere"));
    t.SetTableName(QStringLiteral("t.db"));
    EXPECT_EQ(errorOf([&] { t.Open(); }), QStringLiteral("Unknown database: nowhere"));
    EXPECT_EQ(errorOf([] { engine::Session().DatabaseDirectory(QStringLiteral("nowhere")); }),
              QStringLiteral("Unknown database: nowhere"));
}
