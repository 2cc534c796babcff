// Every tool: --help, --version, unknown options and usage errors, and no
// option ever taken for a file or directory name.
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One program under test: `name` is what it calls itself in its usage and version lines, `program`
// the path to start.
struct Tool {
    const char* name;
    const char* program;
};

// A tool added here goes through all the Conventions tests; its name must match its own output
// exactly.
const Tool kTools[] = {
    {"korvel-labels", KORVEL_LABELS_PROGRAM},
    {"korvel-setup", KORVEL_SETUP_PROGRAM},
    {"loggen", LOGGEN_PROGRAM},
    {"paradox-dump", PARADOX_DUMP_PROGRAM},
    {"report-print", REPORT_PRINT_PROGRAM},
};

// GoogleTest finds this by argument-dependent lookup and shows the tool's name in failures instead
// of the raw bytes of the struct.
void PrintTo(const Tool& tool, std::ostream* os) { *os << tool.name; }

// The default exit code of -1 stands for a run that timed out or crashed. It equals neither 0 nor
// 2, the codes expected below, so such a run fails its test.
struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs in `cwd`, so that anything a tool makes of its arguments lands there.
ToolRun run(const char* program, const QStringList& args, const QString& cwd)
{
    QProcess process;
    process.setWorkingDirectory(cwd);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Lets a tool that needs Qt's GUI start on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QString::fromLocal8Bit(program), args);
    if (!process.waitForFinished(60000)) {
        process.kill();
        // Waits for the killed child to be gone before the QProcess is destroyed.
        process.waitForFinished();
        return {};
    }
    ToolRun r;
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

// Runs one tool per test in a scratch working directory. GoogleTest builds a new fixture object
// for each test, so files left by one test cannot upset another's check for an empty directory.
class Conventions : public testing::TestWithParam<Tool> {
protected:
    // A fatal failure in SetUp keeps the test body from running, so no tool is started without a
    // valid directory.
    void SetUp() override { ASSERT_TRUE(cwd.isValid()); }

    ToolRun tool(const QStringList& args) { return run(GetParam().program, args, cwd.path()); }
    // The closing space ends the name, so a longer name that merely begins with this one does not
    // match.
    QString usageLine() const { return QStringLiteral("usage: %1 ").arg(QLatin1String(GetParam().name)); }
    // Nothing was made of an option: the working directory is still empty.
    void expectNothingMade() const
    {
        // Hidden is included so that a dot file made by a tool counts as well.
        EXPECT_TRUE(QDir(cwd.path()).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
            << QDir(cwd.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).join(' ').toStdString();
    }

    QTemporaryDir cwd;
};

TEST_P(Conventions, HelpPrintsTheUsageOnStandardOutputAndExitsZero)
{
    const ToolRun r = tool({QStringLiteral("--help")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith(usageLine())) << r.out.toStdString();
    EXPECT_TRUE(r.out.contains(QLatin1String("--version")));
    // QString compares null and empty as equal, so this asks for no output at all.
    EXPECT_EQ(r.err, QString());
    expectNothingMade();
}

TEST_P(Conventions, VersionPrintsTheNameAndVersion)
{
    const ToolRun r = tool({QStringLiteral("--version")});
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Compares the whole output, so an extra line or a missing line break fails.
    EXPECT_EQ(r.out, QStringLiteral("%1 %2\n").arg(QLatin1String(GetParam().name), QLatin1String(KORVEL_VERSION)));
    EXPECT_EQ(r.err, QString());
    expectNothingMade();
}

// An unknown option is refused wherever it stands, with one operand or the
// two that every tool could take as names.
TEST_P(Conventions, UnknownOptionIsRefusedWithTheUsageOnStandardErrorAndExitTwo)
{
    // The option stands alone, before an operand and between two operands, in a long and a short
    // spelling.
    const QStringList forms[] = {
        {QStringLiteral("--bogus")},
        {QStringLiteral("-x"), QStringLiteral("out.db")},
        {QStringLiteral("in.txt"), QStringLiteral("--bogus"), QStringLiteral("out.db")},
    };
    for (const QStringList& args : forms) {
        const ToolRun r = tool(args);
        EXPECT_EQ(r.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_EQ(r.out, QString()) << args.join(' ').toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("unknown option"))) << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(usageLine())) << r.err.toStdString();
    }
    // One check serves the three runs, which share the directory; a file made by an earlier run
    // would still be there.
    expectNothingMade();
}

TEST_P(Conventions, NoOperandsIsAUsageError)
{
    const ToolRun r = tool({});
    EXPECT_EQ(r.exitCode, 2);
    EXPECT_EQ(r.out, QString());
    EXPECT_TRUE(r.err.contains(usageLine())) << r.err.toStdString();
    expectNothingMade();
}

INSTANTIATE_TEST_SUITE_P(EveryTool, Conventions, testing::ValuesIn(kTools), [](const auto& info) {
    std::string name = info.param.name;
    // GoogleTest allows only letters, digits and underscores in a case name, so "korvel-labels"
    // becomes "korvel_labels".
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
});

// After "--" a name that looks like an option is a name.
TEST(KorvelSetup, TakesANameLikeAnOptionOnlyAfterTheDoubleDash)
{
    QTemporaryDir cwd;
    // The directory has to exist beforehand, as the tool is expected to fill it and not to make
    // it.
    ASSERT_TRUE(QDir(cwd.path()).mkdir(QStringLiteral("--help")));
    const ToolRun r = run(KORVEL_SETUP_PROGRAM, {QStringLiteral("--"), QStringLiteral("--help")}, cwd.path());
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // Exit code 0 alone would prove little, since printing the help also gives 0; the table shows
    // that "--help" was used as a directory.
    EXPECT_TRUE(QFile::exists(cwd.filePath(QStringLiteral("--help/rbItem.DB"))));
}

// The usage errors of the two forms of report-print.
TEST(ReportPrint, WrongFormsAreUsageErrors)
{
    struct Case {
        QStringList args;
        const char* problem;
    };
    // In order: one operand where two are needed, --item without --alias, both options but no
    // output file, and --item followed by another option, which must not be swallowed as its
    // value.
    const Case cases[] = {
        {{QStringLiteral("TEMPLATE")}, "a template file and an output file expected"},
        {{QStringLiteral("--item"), QStringLiteral("log Book"), QStringLiteral("out.pdf")},
         "--item and --alias go together"},
        {{QStringLiteral("--item"), QStringLiteral("log Book"), QStringLiteral("--alias"), QStringLiteral("korvel")},
         "one output file expected"},
        {{QStringLiteral("--item"), QStringLiteral("--alias"), QStringLiteral("korvel"), QStringLiteral("out.pdf")},
         "option --item needs a value NAME"},
    };
    QTemporaryDir cwd;
    for (const Case& c : cases) {
        const ToolRun r = run(REPORT_PRINT_PROGRAM, c.args, cwd.path());
        EXPECT_EQ(r.exitCode, 2) << c.args.join(' ').toStdString();
        // Only the start is compared, as the usage text follows the problem.
        EXPECT_TRUE(r.err.startsWith(QStringLiteral("report-print: %1").arg(QLatin1String(c.problem))))
            << r.err.toStdString();
        EXPECT_TRUE(r.err.contains(QLatin1String("usage: report-print"))) << r.err.toStdString();
    }
    EXPECT_TRUE(QDir(cwd.path()).isEmpty());
}

}  // namespace
