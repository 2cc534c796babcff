// korvel-labels run as a script runs it: the labels and the counts line, the
// default data directory, and an exit code of 1 with the message on errors.
#include "labelfixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>

namespace {


// All else keeps the defaults of TQso. QSent is therefore false, and the query selects the QSO
// unless a test changes that.
TQso qso(const std::string& call, int day)
{
    TQso q;
    q.Call = call;
    q.Day = day;
    return q;
}

class LabelsTool : public LabelTest {};

TEST_F(LabelsTool, BuildsTheLabelsAndCountsWhatItLeftOut)
{
    // Counting from 0, QSOs 1 and 4 get a blank QSent and 5 is already sent, so the query selects
    // 0, 2 and 3. QSO 3 has no callsign and is skipped, which leaves one label each for K1ABC and
    // W2XYZ.
    std::vector<TQso> log{qso("K1ABC", 1), qso("K1ABC", 2), qso("W2XYZ", 3), qso("", 4), qso("N3Q", 5), qso("N3Q", 6)};
    log[1].QSent.reset();   // blank: the query leaves it out
    log[4].QSent.reset();
    log[5].QSent = true;
    const QString path = writeLog(QStringLiteral("log2024.db"), log);
    QTemporaryDir other;
    // The build needs an existing label table in its data directory, so the second directory gets
    // a copy of the fixture's.
    ASSERT_TRUE(QFile::copy(dataDir() + QStringLiteral("/QSLLabels.DB"), other.path() + QStringLiteral("/QSLLabels.DB")));

    const TRun run = runTool({path, QStringLiteral("--data"), other.path()});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_EQ(run.out, QStringLiteral("read 6 QSOs, selected 3, left out 2 with a blank QSent, skipped 1 with a "
                                      "blank callsign, wrote 2 label records\n"));
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    const std::vector<std::string> labels = labelLines(other.path());
    ASSERT_EQ(labels.size(), 2u);
    // Nine characters cover the blank via line as \N, a tab, the five letters of the call and the
    // closing tab, so a longer callsign would not match.
    EXPECT_EQ(labels[0].substr(0, 9), "\\N\tK1ABC\t");
    EXPECT_EQ(labels[1].substr(0, 9), "\\N\tW2XYZ\t");
    EXPECT_TRUE(QFile::exists(other.path() + QStringLiteral("/lb.DB")));
    // The alias's directory was not touched.
    EXPECT_FALSE(QFile::exists(dataDir() + QStringLiteral("/lb.DB")));
}

TEST_F(LabelsTool, WorksWhereTheAliasPointsByDefault)
{
    const QString path = writeLog(QStringLiteral("log2024.db"), {qso("K1ABC", 1)});
    // Without --data the program has to find the directory through the alias that the fixture set
    // up in this process.
    const TRun run = runTool({path});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.out.endsWith(QStringLiteral("wrote 1 label records\n"))) << run.out.toStdString();
    EXPECT_EQ(labelLines().size(), 1u);
    EXPECT_TRUE(QFile::exists(dataDir() + QStringLiteral("/lb.DB")));
}

struct TToolError {
    const char* name;
    // A function and not a fixed list, because the temporary paths are known only when the test
    // runs. It is called before the program starts, so it can also prepare the directory.
    std::function<QStringList(const QString& log, const QString& dataDir)> arguments;
    const char* message;
};

void PrintTo(const TToolError& e, std::ostream* os)
{
    *os << e.name;
}

class LabelsToolErrors : public LabelTest, public ::testing::WithParamInterface<TToolError> {};

TEST_P(LabelsToolErrors, ExitWithOneAndTheMessage)
{
    const QString log = writeLog(QStringLiteral("log2024.db"), {qso("K1ABC", 1)});
    const TRun run = runTool(GetParam().arguments(log, dataDir()));
    // Exactly 1, since runTool() gives -1 for a crash, a timeout or a failed start.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.out.isEmpty()) << run.out.toStdString();
    // Only the beginning is compared, so what follows the fixed part of the message is left open.
    EXPECT_TRUE(run.err.startsWith(QStringLiteral("korvel-labels: ") + QString::fromLatin1(GetParam().message)))
        << run.err.toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Tool, LabelsToolErrors,
    ::testing::Values(
        TToolError{"MissingLog", [](const QString& log, const QString&) { return QStringList{log + ".gone"}; },
                   "Table does not exist: "},
        TToolError{"MissingDataDirectory",
                   [](const QString& log, const QString& data) {
                       // Names a subdirectory of the fixture's data directory that nothing has
                       // created.
                       return QStringList{log, QStringLiteral("--data"), data + QStringLiteral("/gone")};
                   },
                   "Directory does not exist: "},
        TToolError{"MissingLabelTable",
                   [](const QString& log, const QString& data) {
                       // Removes the table as a side effect of making the arguments; the log is
                       // left intact, so only the label table is missing.
                       QFile::remove(data + QStringLiteral("/QSLLabels.DB"));
                       return QStringList{log};
                   },
                   "Table does not exist: "}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
