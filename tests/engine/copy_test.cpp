// The direct table copy: the whole family under the new name, stale members
// gone, and the destination untouched when the copy fails.
#include "corpus.h"
#include "support.h"

#include <QDir>
#include <QFile>

using paradox::FieldType;

namespace {

// Copies real Paradox tables with engine::copyTable and judges the result by listing the
// destination folder and reading it back. The source has a memo column, so a right copy means two
// files that belong together. The fixture's table supplies the database handle, and copy() writes
// to one fixed target, prog/lb.DB, so a test can litter that folder first or copy onto an earlier
// result. The failure cases make one good copy, snapshot the folder, provoke the error and require
// the same bytes afterwards.
class TableCopy : public EngineTest {
protected:
    void SetUp() override
    {
        EngineTest::SetUp();
        addKorvelAlias();
        QDir(dir_->path()).mkpath(QStringLiteral("prog"));
        prog = QDir(dir_->path()).filePath(QStringLiteral("prog"));
        // The 200-character memo does not fit the field's 11 bytes in the record, so this row
        // needs the .MB file; the other row's memo is blank.
        makeTable(QStringLiteral("log2024.db"), {{"Call", FieldType::Alpha, 15}, {"Notes", FieldType::Memo, 11}},
                  {{std::string("K1ABC"), std::string(200, 'n')}, {std::string("W1AW"), std::monostate{}}});
        table.setObjectName(QStringLiteral("Table1"));
        table.SetDatabaseName(QStringLiteral("korvel"));
        // A full path, so that copy(table.TableName()) tries an absolute source while the other
        // tests pass bare names.
        table.SetTableName(path(QStringLiteral("log2024.db")));
    }
    QString dest(const QString& name) const { return QDir(prog).filePath(name); }
    void put(const QString& file, const QByteArray& bytes) const
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Maps each name to its bytes, so comparing two snapshots shows files added, removed or
    // changed. Hidden files are listed too, so a leftover dot file counts.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> files;
        for (const QString& name : QDir(prog).entryList(QDir::Files | QDir::Hidden)) {
            QFile f(dest(name));
            EXPECT_TRUE(f.open(QIODevice::ReadOnly));
            files.insert(name, f.readAll());
        }
        return files;
    }
    void copy(const QString& source)
    {
        // The handle may come from a table that was never opened, so the engine is initialised
        // here first.
        engine::initEngine();
        engine::copyTable(table.DBHandle(), true, source, QString(), dest(QStringLiteral("lb.DB")));
    }
    QString prog;
    engine::TTable table;
};

}  // namespace

TEST_F(TableCopy, CopiesTheWholeFamilyUnderTheNewName)
{
    table.Open();
    copy(table.TableName());
    table.Close();
    EXPECT_EQ(QDir(prog).entryList(QDir::Files | QDir::Hidden), (QStringList{"lb.DB", "lb.MB"}));
    engine::TTable lb;
    lb.SetDatabaseName(prog);
    lb.SetTableName(QStringLiteral("lb.db"));
    lb.Open();
    ASSERT_EQ(lb.RecordCount(), 2);
    EXPECT_EQ(lb.FieldByName(QStringLiteral("Call"))->AsString(), QStringLiteral("K1ABC"));
    // The long memo reads back only if the copied .MB still fits the references in the copied .DB.
    EXPECT_EQ(lb.FieldByName(QStringLiteral("Notes"))->AsString(), QString(200, u'n'));
}

TEST_F(TableCopy, StaleMembersOfTheOldFamilyAreRemoved)
{
    // LB.X02 is in the other case on purpose: members are matched without regard to case.
    for (const char* stale : {"lb.DB", "lb.MB", "lb.PX", "LB.X02", "lb.Y02", "lb.XG0", "lb.YG0", "lb.VAL"})
        put(dest(QString::fromLatin1(stale)), "old");
    // Shares the first two letters, so matching by the bare prefix "lb" would wrongly delete it.
    put(dest(QStringLiteral("lbx.DB")), "not of the family");
    copy(QStringLiteral("LOG2024.DB"));   // resolved in the database's directory, case ignored
    EXPECT_EQ(QDir(prog).entryList(QDir::Files | QDir::Hidden), (QStringList{"lb.DB", "lb.MB", "lbx.DB"}));
    EXPECT_EQ(readAll(QStringLiteral("../prog/lb.DB")).size(), 2u);
}

TEST_F(TableCopy, ReplacesAnEarlierCopy)
{
    copy(QStringLiteral("log2024.db"));
    // This table has no memo, so the lb.MB left by the first copy must go.
    makeTable(QStringLiteral("small.db"), {{"Call", FieldType::Alpha, 15}}, {{std::string("N0CALL")}});
    copy(QStringLiteral("small.db"));
    EXPECT_EQ(QDir(prog).entryList(QDir::Files | QDir::Hidden), QStringList{"lb.DB"});
    const auto rows = readAll(QStringLiteral("../prog/lb.DB"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(std::get<std::string>(rows[0][0]), "N0CALL");
}

namespace {

struct CopyFailure {
    const char* name;
    engine::TEngineErrorKind kind;
};

// GoogleTest finds this by argument lookup and prints the name instead of the struct's raw bytes.
void PrintTo(const CopyFailure& c, std::ostream* os)
{
    *os << c.name;
}


// Each name selects the branch of the test that sets up its failure; a name without a branch would
// just try the absent bad.db and get NotFound.
const CopyFailure copyFailures[] = {
    {"MissingSource", engine::TEngineErrorKind::NotFound},
    {"NotAParadoxTable", engine::TEngineErrorKind::NotParadox},
    {"EncryptedSource", engine::TEngineErrorKind::Encrypted},
    {"DestinationDirectoryMissing", engine::TEngineErrorKind::NotFound},
    {"NoOverwrite", engine::TEngineErrorKind::Other},
};

class CopyFailures : public TableCopy, public ::testing::WithParamInterface<CopyFailure> {};

}  // namespace

TEST_P(CopyFailures, LeaveTheDestinationAsItWas)
{
    copy(QStringLiteral("log2024.db"));
    // A successful copy removes this file, so it shows whether anything was cleared away before
    // the failure was noticed.
    put(dest(QStringLiteral("lb.PX")), "old index");
    const auto before = snapshot();
    const QString name = QString::fromLatin1(GetParam().name);
    QString source = QStringLiteral("bad.db");
    QString destination = dest(QStringLiteral("lb.DB"));
    bool overwrite = true;
    if (name == u"MissingSource")
        source = QStringLiteral("nothere.db");
    else if (name == u"NotAParadoxTable")
        put(path(source), QByteArray(4096, '\x7f'));
    else if (name == u"EncryptedSource" && !korvel_test::corpusPresent())
        GTEST_SKIP() << korvel_test::corpusMissing();
    else if (name == u"EncryptedSource")
        ASSERT_TRUE(QFile::copy(QStringLiteral(KORVEL_SHARED_DIR "/corpus/paradox/encrypt/encrypted.db"), path(source)));
    else if (name == u"DestinationDirectoryMissing")
        source = QStringLiteral("log2024.db"), destination = QDir(dir_->path()).filePath(QStringLiteral("gone/lb.DB"));
    else if (name == u"NoOverwrite")
        source = QStringLiteral("log2024.db"), overwrite = false;
    try {
        engine::copyTable(table.DBHandle(), overwrite, source, QString(), destination);
        FAIL() << "copied";
    } catch (const engine::EDBEngineError& e) {
        EXPECT_EQ(e.Kind(), GetParam().kind) << e.Message().toStdString();
        EXPECT_FALSE(e.Message().isEmpty());
    }
    EXPECT_EQ(snapshot(), before);   // no temporary file left either
}

INSTANTIATE_TEST_SUITE_P(Engine, CopyFailures, ::testing::ValuesIn(copyFailures),
                         [](const auto& info) { return std::string(info.param.name); });
