// The label tables are whole, or say they are not: a build killed at any
// moment or stopped by a full disk leaves the state unfinished, with the
// records posted before the stop still there, and the companion refuses to
// tell which QSOs the labels hold until a build finishes.
#include "labelfixture.h"

#include "engine/errors.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/builder.h"
#include "labels/buildstate.h"
#include "labels/companion.h"
#include "labels/records.h"

#include "datadir.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <random>

#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// QSOs of `calls` different callsigns, `perCall` QSOs each.
std::vector<TQso> logOf(int calls, int perCall)
{
    std::vector<TQso> log;
    for (int i = 0; i < calls * perCall; ++i) {
        TQso qso;
        qso.Call = "N" + std::to_string(i % calls) + "AB";
        qso.Day = 1 + i % 28;
        qso.Country = std::string(40, 'c');
        log.push_back(qso);
    }
    return log;
}

class BuildState : public LabelTest {};

TEST_F(BuildState, ExpectedLabelsFollowTheGroupingRule)
{
    struct Case {
        QList<QPair<QString, qint64>> runs;
        qint64 labels;
    };
    const Case cases[] = {
        {{}, 0},
        {{{"K1ABC", 1}}, 1},
        {{{"K1ABC", 4}, {"W2XYZ", 5}}, 3},
        {{{"K1ABC", 9}}, 3},
        {{{"VP2E/K1ABCDE", 5}}, 2},          // twelve characters group
        {{{"VP2E/K1ABCDE/Q", 3}}, 3},        // longer ones never do
        {{{"", 7}, {"   ", 2}, {"A", 2}}, 1}, // blank callsigns are skipped
    };
    for (const Case& c : cases)
        EXPECT_EQ(labels::ExpectedLabels(c.runs), c.labels) << c.labels;
}

// What refuses the companion: no build recorded, an unfinished one, a
// companion of another build or of another length than the labels.
TEST_F(BuildState, TheCompanionIsRefusedUnlessTheLastBuildFinished)
{
    const QString log = writeLog(QStringLiteral("log1.db"), logOf(5, 3));
    struct Case {
        const char* name;
        std::function<void(const QString& dir)> damage;
        const char* refusal;
    };
    const Case cases[] = {
        {"Whole", [](const QString&) {}, ""},
        {"NoState", [](const QString& dir) { QFile::remove(labels::BuildStatePath(dir)); }, "no label build has been recorded"},
        {"Unfinished",
         [](const QString& dir) {
             labels::TBuildState s = *labels::ReadBuildState(dir);
             s.Complete = false;
             s.Expected = 9;
             WriteBuildState(dir, s);
         },
         "the last label build did not finish (5 of 9 label records): press Reporter again"},
        {"OtherBuild",
         [](const QString& dir) {
             labels::TBuildState s = *labels::ReadBuildState(dir);
             s.BuildId = labels::NewBuildId();
             WriteBuildState(dir, s);
         },
         "not of the last label build"},
        {"RowMissing",
         [](const QString& dir) {
             paradox::Table t = paradox::Table::open(labels::LabelInfoPath(dir).toStdString(), paradox::OpenMode::ReadWrite);
             auto first = t.cursor();
             ASSERT_TRUE(first.next());
             t.remove(first.id());
         },
         "holds 4 rows for 5 label records"},
        {"Damaged", [](const QString& dir) { QFile::remove(labels::LabelInfoPath(dir)); }, "QSLLabelInfo.DB is missing"},
        {"StateUnreadable",
         [](const QString& dir) {
             QFile f(labels::BuildStatePath(dir));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
             f.write("complete=yes\n");
         },
         "did not finish (5 of ? label records)"},
    };
    for (const Case& c : cases) {
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        expectCompanionOf(log);
        tbQSLLabels->Close();
        c.damage(dataDir());
        const QString refusal = labels::LabelInfoRefusal(dataDir());
        if (!*c.refusal)
            EXPECT_TRUE(refusal.isEmpty()) << c.name << ": " << refusal.toStdString();
        else
            EXPECT_NE(refusal.indexOf(QString::fromUtf8(c.refusal)), -1) << c.name << ": " << refusal.toStdString();
    }
}

// A companion laid by an earlier program, without the Route field: it is
// laid again in the current layout, rows kept and Route blank, so the
// labels still tell their QSOs; the next build fills it whole. A table of
// the current layout is left as it is.
TEST_F(BuildState, ACompanionOfAnEarlierLayoutIsLaidAgainKeepingItsRows)
{
    std::vector<TQso> qsos = logOf(3, 2);
    for (TQso& q : qsos)
        q.Route = "EA5KB direct";
    const QString log = writeLog(QStringLiteral("log1.db"), qsos);
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    tbQSLLabels->Close();
    const std::vector<labels::TLabelInfo> built = labels::ReadLabelInfo(dataDir());
    ASSERT_EQ(built.size(), 3u);
    EXPECT_EQ(built[0].Route, QStringLiteral("EA5KB direct"));

    // The same rows in the layout before Route.
    std::vector<paradox::FieldDef> earlier = labels::ParadoxFields(labels::LabelInfoRecord());
    earlier.pop_back();
    ASSERT_EQ(earlier.size() + 1, labels::ParadoxFields(labels::LabelInfoRecord()).size());
    std::vector<paradox::Record> rows;
    {
        const paradox::Table current = paradox::Table::open(labels::LabelInfoPath(dataDir()).toStdString());
        for (auto c = current.cursor(); c.next();) {
            paradox::Record r = c.record();
            r.pop_back();
            rows.push_back(r);
        }
    }
    QFile::remove(labels::LabelInfoPath(dataDir()));
    paradox::Table::create(labels::LabelInfoPath(dataDir()).toStdString(), earlier).appendAll(rows);

    labels::EnsureLabelInfoTable(dataDir());
    const std::vector<labels::TLabelInfo> kept = labels::ReadLabelInfo(dataDir());
    ASSERT_EQ(kept.size(), built.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(kept[i].Call, built[i].Call);
        EXPECT_EQ(kept[i].BuildId, built[i].BuildId);
        EXPECT_EQ(kept[i].Qsos.size(), built[i].Qsos.size());
        EXPECT_EQ(kept[i].Bureau.BureauKey, built[i].Bureau.BureauKey);
        EXPECT_TRUE(kept[i].Route.isEmpty());
    }
    EXPECT_EQ(labels::LabelInfoRefusal(dataDir()).toStdString(), "");
    const QDateTime laid = QFileInfo(labels::LabelInfoPath(dataDir())).lastModified();
    labels::EnsureLabelInfoTable(dataDir());
    EXPECT_EQ(QFileInfo(labels::LabelInfoPath(dataDir())).lastModified(), laid);

    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    expectCompanionOf(log);
}

// A build killed at random moments: afterwards the state is complete and
// the tables whole, or the state is unfinished and says so; the next build
// finishes either way.
TEST_F(BuildState, AKilledBuildIsNeverTakenForAWholeOne)
{
    const QString log = writeLog(QStringLiteral("log1.db"), logOf(3000, 3));
    QElapsedTimer timer;
    timer.start();
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    const qint64 took = std::max<qint64>(timer.nsecsElapsed() / 1000, 1000);
    tbQSLLabels->Close();
    wwQuery1->Close();
    std::mt19937 random(20270102);
    int unfinished = 0;
    for (int kill = 0; kill < 24; ++kill) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            try {
                labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
            } catch (...) {
                ::_exit(2);
            }
            ::_exit(0);
        }
        ::usleep(useconds_t(std::uniform_int_distribution<qint64>(0, took * 11 / 10)(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        ASSERT_FALSE(WIFEXITED(status) && WEXITSTATUS(status) == 2) << "the build failed by itself";

        const std::optional<labels::TBuildState> state = labels::ReadBuildState(dataDir());
        ASSERT_TRUE(state.has_value());
        if (state->Complete) {
            expectCompanionOf(log);
        } else {
            ++unfinished;
            EXPECT_NE(labels::UnfinishedBuildWarning(dataDir()).indexOf(QStringLiteral("did not finish")), -1);
            EXPECT_FALSE(labels::LabelInfoRefusal(dataDir()).isEmpty());
        }
    }
    EXPECT_GT(unfinished, 0) << "no kill fell inside a build";
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    expectCompanionOf(log);
}

// The data directory on a small file system that fills while the labels are
// written: the records posted before the disk filled stay (not only whole
// batches of them), and the state says how far the build came.
TEST_F(BuildState, ADiskThatFillsDuringTheFillKeepsWhatWasPosted)
{
    const QString log = writeLog(QStringLiteral("log1.db"), logOf(6000, 1));
    labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
    const std::vector<std::string> whole = labelLines();
    tbQSLLabels->Close();
    wwQuery1->Close();

    // The small file system goes over the data directory, which the alias
    // points at; it starts with an empty label table.
    const qint64 copy = QFileInfo(log).size() + QFileInfo(QString(log).replace(QStringLiteral(".db"), QStringLiteral(".mb"))).size();
    const QByteArray options = "size=" + QByteArray::number(copy + 700 * 1024);
    const QByteArray mountPoint = dataDir().toLocal8Bit();
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, options.constData()) != 0)
        GTEST_SKIP() << "cannot mount a small file system here: " << std::strerror(errno);
    const std::shared_ptr<void> unmount(nullptr, [&](void*) { ::umount2(mountPoint.constData(), MNT_DETACH); });
    korvelsetup::WriteTable(dataDir(), korvelsetup::LabelTable());
    try {
        labels::BuildLabels(*Table1, *wwQuery1, *tbQSLLabels);
        ADD_FAILURE() << "the build fitted";
    } catch (const engine::EDBEngineError& e) {
        EXPECT_NE(e.Message().indexOf(QStringLiteral("No space left on device")), -1) << e.Message().toStdString();
    }
    tbQSLLabels->Close();
    wwQuery1->Close();
    const std::vector<std::string> kept = labelLines();
    EXPECT_GT(kept.size(), 0u);
    EXPECT_LT(kept.size(), whole.size());
    EXPECT_NE(kept.size() % 4096, 0u) << "only whole batches were kept";
    EXPECT_TRUE(std::equal(kept.begin(), kept.end(), whole.begin()));
    EXPECT_EQ(labels::UnfinishedBuildWarning(dataDir()), labels::UnfinishedBuildText(qint64(kept.size()), qint64(whole.size())));
}

}  // namespace
