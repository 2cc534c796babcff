// A second press, a press after choosing another log, and every way the
// command can fail: the error names the cause, Table1 is closed again, and
// what the failure did not reach is left as it was.
#include "labelfixture.h"
#include "corpus.h"

#include "datadir.h"

#include "engine/errors.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"
#include "labels/records.h"

#include <QDir>
#include <QFile>

#include <functional>
#include <optional>

#include <sys/mount.h>

namespace {

// Gives three QSOs with the callsigns OLD1 to OLD3, on days 1 to 3. The prefix marks where a
// record came from, so a test can tell from lb.DB whether the copy of this log is still in place.
std::vector<TQso> smallLog()
{
    std::vector<TQso> log;
    for (int day = 1; day <= 3; ++day) {
        TQso qso;
        qso.Call = "OLD" + std::to_string(day);
        qso.Day = day;
        log.push_back(qso);
    }
    return log;
}

// The callsign repeats after 700 QSOs, so 4000 QSOs share 700 calls, while logs of up to 700 QSOs
// have no call twice. Each call contains "NEW", which none from smallLog() does.
std::vector<TQso> bigLog(int qsos)
{
    std::vector<TQso> log;
    for (int i = 0; i < qsos; ++i) {
        TQso qso;
        qso.Call = "N" + std::to_string(i % 700) + "NEW";
        qso.Day = 1 + i % 28;
        // Forty characters are the full width of the Country field in a label record.
        qso.Country = std::string(40, 'c');
        log.push_back(qso);
    }
    return log;
}

class Presses : public LabelTest {};

TEST_F(Presses, ASecondPressBuildsTheSameLabelsAndAnotherLogItsOwn)
{
    writeLog(QStringLiteral("log1.db"), smallLog());
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    const std::vector<std::string> first = labelLines();
    ASSERT_EQ(first.size(), 3u);
    // The log is unchanged, so a build that added to QSLLabels.DB instead of replacing its records
    // would give six lines here.
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    EXPECT_EQ(labelLines(), first);

    // Table1 was closed, so its name can change to the next chosen log.
    writeLog(QStringLiteral("log2.db"), bigLog(10));
    // Ten distinct callsigns, N0NEW to N9NEW, make ten labels. A label left over from the first
    // log would raise the count and fail the search for "NEW".
    const labels::TLabelCounts counts = labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    const std::vector<std::string> second = labelLines();
    EXPECT_EQ(second.size(), 10u);
    EXPECT_EQ(counts.LabelsWritten, 10);
    for (const std::string& line : second)
        EXPECT_NE(line.find("NEW"), std::string::npos) << line;
}

// Takes the count from the table's info and reads no field, so it works whatever type the Call
// field has. callsIn() does not.
std::size_t recordCount(const QString& db)
{
    return paradox::Table::open(db.toStdString()).info().recordCount;
}

// Reads the working copy: its callsigns in the table's order.
std::vector<std::string> callsIn(const QString& db)
{
    std::vector<std::string> calls;
    const paradox::Table table = paradox::Table::open(db.toStdString());
    // std::get below throws unless each call is a string, so this suits copies of logs whose QSOs
    // all have a callsign.
    const int call = table.fieldIndex("Call");
    for (auto cursor = table.cursor(); cursor.next();)
        calls.push_back(std::get<std::string>(cursor.record()[std::size_t(call)]));
    return calls;
}

struct TFailure {
    const char* name;
    // The path comes by reference because a fault may spoil the file where it lies or put another
    // path in its place. The test opens whatever path stands here afterwards.
    std::function<void(LabelTest&, QString& log)> fault;
    const char* message;    // a part of the error's message
    bool copyReplaced;      // whether the failure came after the copy
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name; otherwise it
// would fall back to dumping the bytes of the struct.
void PrintTo(const TFailure& f, std::ostream* os)
{
    *os << f.name;
}

class Failures : public LabelTest, public ::testing::WithParamInterface<TFailure> {
protected:
    // Exposes the fixture's directories to the faults.
    friend struct TFaults;
    // A member and not a local of the fault, since the table must stay open after the fault
    // returns, while BuildLabels runs. It is destroyed before the base class removes the temporary
    // directories.
    std::optional<paradox::Table> otherWriter;   // another program writing a table, for the test's length
};

// The faults are lambdas that get a LabelTest, whose directories are protected. As a friend of
// Failures this struct reaches them through a cast, which is valid only while Failures is the
// fixture that runs the faults.
struct TFaults {
    // Writes five QSOs with just the given fields, in the given order. Each value is looked up by
    // field name in the full record, so a name that QsoRecord() lacks would leave the record
    // short. A field declared Long gets 7, which lets a case declare Call as a number and still
    // store a fitting value. Unlike writeLog(), this does not choose the log for Table1.
    static QString logOf(LabelTest& t, const char* name, const std::vector<paradox::FieldDef>& fields)
    {
        auto& f = static_cast<Failures&>(t);
        std::vector<paradox::Record> records;
        for (const TQso& q : bigLog(5)) {
            paradox::Record full = QsoRecordOf(q), r;
            for (const paradox::FieldDef& def : fields)
                for (qsizetype i = 0; i < labels::QsoRecord().size(); ++i)
                    if (labels::QsoRecord()[i].Name.toStdString() == def.name)
                        r.push_back(def.type == paradox::FieldType::Long ? paradox::Value(std::int64_t(7)) : full[std::size_t(i)]);
            records.push_back(r);
        }
        const QString path = f.logPath(QString::fromLatin1(name));
        korvelsetup::WriteTable(QFileInfo(path).absolutePath(), {QString::fromLatin1(name), fields}, records);
        return path;
    }
    static QString dataDir(LabelTest& t) { return static_cast<Failures&>(t).dataDir(); }
    static void holdLabelTable(LabelTest& t)
    {
        static_cast<Failures&>(t).otherWriter.emplace(
            paradox::Table::open((dataDir(t) + QStringLiteral("/QSLLabels.DB")).toStdString(), paradox::OpenMode::ReadWrite));
    }
};

// Each case pairs a fault with the message it must cause and the state of lb.DB afterwards. The
// two label table cases show the order of steps: a lock on QSLLabels.DB is noticed before the copy
// is replaced, its absence only after.
std::vector<TFailure> failures()
{
    return {
        {"MissingLog", [](LabelTest&, QString& log) { log += QStringLiteral(".gone"); }, "Table does not exist: ", false},
        {"EncryptedLog",
         [](LabelTest&, QString& log) {
             // A skip, like a failed ASSERT, returns from this lambda only, so the test body asks
             // IsSkipped() before it goes on.
             if (!korvel_test::corpusPresent())
                 GTEST_SKIP() << korvel_test::corpusMissing();
             // QFile::copy does not overwrite an existing file, so the log from writeLog() must go
             // first.
             QFile::remove(log);
             ASSERT_TRUE(QFile::copy(QString::fromStdString((korvel_test::corpusDirectory() / "encrypt/encrypted.db").string()), log));
         },
         "Table is password-protected: ", false},
        {"NotAParadoxTable",
         [](LabelTest&, QString& log) {
             // The path stays the same and the file still exists, so the error must come from its
             // content.
             QFile f(log);
             ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
             f.write(QByteArray(4096, 'x'));
         },
         "Not a Paradox table or damaged: ", false},
        {"LogLacksAField",
         [](LabelTest& t, QString& log) {
             // The copy takes whatever fields the log has, and the query is the first to miss this
             // one. That is why five new records are already in lb.DB when the build fails.
             std::vector<paradox::FieldDef> fields = labels::ParadoxFields(labels::QsoRecord());
             std::erase_if(fields, [](const paradox::FieldDef& d) { return d.name == "NewBandMode"; });
             log = TFaults::logOf(t, "lognofield.db", fields);
         },
         "wwQuery1: Field 'NewBandMode' not found", true},
        {"FieldOfTheWrongType",
         [](LabelTest& t, QString& log) {
             std::vector<paradox::FieldDef> fields = labels::ParadoxFields(labels::QsoRecord());
             for (paradox::FieldDef& d : fields)
                 if (d.name == "Call")
                     d = {"Call", paradox::FieldType::Long, 0};
             log = TFaults::logOf(t, "logbadtype.db", fields);
         },
         "wwQuery1: Type mismatch for field 'Call', expecting: String actual: Integer", true},
        {"LabelTableBeingWritten",
         [](LabelTest& t, QString& log) {
             // The log itself is sound, so the held label table is the only thing that can stop
             // the build.
             log = TFaults::logOf(t, "log4.db", labels::ParadoxFields(labels::QsoRecord()));
             TFaults::holdLabelTable(t);
         },
         "Table is locked by another user: ", false},
        {"MissingLabelTable",
         [](LabelTest& t, QString& log) {
             log = TFaults::logOf(t, "log3.db", labels::ParadoxFields(labels::QsoRecord()));
             ASSERT_TRUE(QFile::remove(TFaults::dataDir(t) + QStringLiteral("/QSLLabels.DB")));
         },
         "Table does not exist: ", true},
    };
}

// A good build from smallLog() comes first, so that there is an old copy and old labels to compare
// with. The fault is then applied, and the second build must throw.
TEST_P(Failures, EndTheCommandAtTheirStep)
{
    QString log = writeLog(QStringLiteral("log1.db"), smallLog());
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    const std::vector<std::string> labelsBefore = labelLines();
    ASSERT_EQ(labelsBefore.size(), 3u);

    GetParam().fault(*this, log);
    if (IsSkipped())
        return;
    // Needed for the faults that put another path into log. Table1 can take a new name here
    // because the first build closed it.
    Table1->SetTableName(log);
    try {
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        // Returns from the test at once when the build succeeds, so the checks below run only
        // after a failure.
        FAIL() << "built";
    } catch (const engine::EDatabaseError& e) {
        EXPECT_NE(e.Message().indexOf(QString::fromLatin1(GetParam().message)), -1) << e.Message().toStdString();
    }
    EXPECT_FALSE(Table1->Active());
    const QString lb = dataDir() + QStringLiteral("/lb.DB");
    // The fault's log has five records and the first one three, so the count alone shows which
    // copy is there. The labels are not compared in this branch; in one of its cases QSLLabels.DB
    // no longer exists.
    if (GetParam().copyReplaced) {
        EXPECT_EQ(recordCount(lb), 5u);
    } else {
        EXPECT_EQ(callsIn(lb), (std::vector<std::string>{"OLD1", "OLD2", "OLD3"}));
        EXPECT_EQ(labelLines(), labelsBefore);
    }
}

// GoogleTest accepts only letters, digits and underscores in these names, and no name twice, which
// binds the names in failures().
INSTANTIATE_TEST_SUITE_P(Builder, Failures, ::testing::ValuesIn(failures()),
                         [](const auto& info) { return std::string(info.param.name); });

// The data directory on a small file system of its own, which can fill up or
// turn read-only under the command.
class SmallDisk : public LabelTest {
protected:
    void SetUp() override
    {
        // The base class writes a label table into the plain directory. The mount then hides it,
        // so the table is written again below, on the small file system.
        LabelTest::SetUp();
        // Mounting needs privileges that a test run often lacks, hence a skip and not a failure.
        if (::mount("tmpfs", dataDir().toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0)
            GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
        // TearDown() runs even after a skip in SetUp(), and must not unmount what was never
        // mounted.
        mounted_ = true;
        korvelsetup::WriteTable(dataDir(), korvelsetup::LabelTable());
        writeLog(QStringLiteral("log1.db"), smallLog());
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        labelsBefore_ = labelLines();
        ASSERT_EQ(labelsBefore_.size(), 3u);
    }
    void TearDown() override
    {
        // The components are closed before the unmount, and the unmount comes before the fixture's
        // destructor removes the directory, which cannot succeed on a mount point.
        LabelTest::TearDown();
        if (mounted_)
            ::umount2(dataDir().toLocal8Bit().constData(), MNT_DETACH);
    }
    // Expects the new log to be chosen for Table1 already, as writeLog() does, and the old labels
    // to come from SetUp().
    void expectFailureKeepsTheOldCopy(const char* message)
    {
        try {
            labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
            FAIL() << "built";
        } catch (const engine::EDBEngineError& e) {
            EXPECT_NE(e.Message().indexOf(QString::fromLatin1(message)), -1) << e.Message().toStdString();
        }
        EXPECT_FALSE(Table1->Active());
        EXPECT_EQ(callsIn(dataDir() + QStringLiteral("/lb.DB")), (std::vector<std::string>{"OLD1", "OLD2", "OLD3"}));
        EXPECT_EQ(labelLines(), labelsBefore_);
        // Nothing of the failed copy is left behind.
        QStringList left = QDir(dataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        // This sort is case-sensitive, so the names with a capital Q come before those that start
        // with "lb".
        left.sort();
        EXPECT_EQ(left, (QStringList{"QSLLabelInfo.DB", "QSLLabels.DB", "QSLLabels.build", "lb.DB", "lb.MB"}));
    }

    bool mounted_ = false;
    std::vector<std::string> labelsBefore_;
};

TEST_F(SmallDisk, ADiskThatFillsDuringTheCopyLeavesTheOldCopy)
{
    // The log goes to the directory for logs, outside the small file system, so writing it
    // succeeds and only the build's copy runs out of space.
    writeLog(QStringLiteral("big.db"), bigLog(4000));
    expectFailureKeepsTheOldCopy("No space left on device");
}

TEST_F(SmallDisk, AReadOnlyDataDirectoryLeavesTheOldCopy)
{
    writeLog(QStringLiteral("log2.db"), bigLog(10));
    // A file system with open files cannot turn read-only.
    wwQuery1->Close();
    tbQSLLabels->Close();
    // A remount changes the flags of the existing mount and keeps its files, so the old copy and
    // labels can still be read for the checks.
    ASSERT_EQ(::mount(nullptr, dataDir().toLocal8Bit().constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
    expectFailureKeepsTheOldCopy("Read-only file system");
}

}  // namespace
