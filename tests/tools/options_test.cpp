// The option helper on its own: what it takes as an option, a value or an
// operand, and what it answers for help, version and mistakes.
#include "options.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

// A single command line with one flag and one option that takes a value serves all the tests. Each
// row of a table is parsed with string streams in place of the standard ones, and the answer, the
// values, the operands and the printed text are compared with the row. The usage text and the
// answer to a caller's own mistake are checked directly at the end.
const options::CommandLine kLine("tool", {"[--flag] [--count N] FILE..."}, "Does things.",
                                     {{"--flag", "", "a flag"}, {"--count", "N", "a number"}});

struct ParseCase {
    const char* name;
    std::vector<const char*> args;
    // Empty when the program should go on; otherwise the code it should exit with.
    std::optional<int> exitCode;
    std::map<std::string, std::string> values;
    std::vector<std::string> operands;
    const char* out;   // part of standard output; "" for none at all
    const char* err;   // part of standard error; "" for none at all
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ParseCase.
void PrintTo(const ParseCase& c, std::ostream* os) { *os << c.name; }

class Parse : public testing::TestWithParam<ParseCase> {};

TEST_P(Parse, TakesOptionsValuesAndOperandsApart)
{
    const ParseCase& c = GetParam();
    // The program's name comes first, as in main(), but no null pointer closes the array; the
    // parser has to go by the count.
    std::vector<const char*> argv{"tool"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::ostringstream out, err;
    options::Parsed parsed;
    EXPECT_EQ(kLine.parse(int(argv.size()), argv.data(), parsed, out, err), c.exitCode);
    // Values and operands are compared just for runs that go on, so rows with an exit code leave
    // them empty even where "a.db" was given.
    if (!c.exitCode) {
        EXPECT_EQ(parsed.values, c.values);
        EXPECT_EQ(parsed.operands, c.operands);
    }
    for (const auto& [stream, expected] : {std::pair{out.str(), c.out}, std::pair{err.str(), c.err}}) {
        // Needs its own branch, since find("") succeeds in any text and would let unexpected
        // output through.
        if (*expected == '\0')
            EXPECT_EQ(stream, "");
        else
            EXPECT_NE(stream.find(expected), std::string::npos) << stream;
    }
}

// "--count=--7" gives the value "--7", while "--count" followed by "--flag" is a missing value.
// "--bogus" after "--help" is not complained of.
const ParseCase kParseCases[] = {
    {"OperandsAndOptionsInAnyOrder", {"a.db", "--flag", "b.db", "--count", "3"}, {},
     {{"--flag", ""}, {"--count", "3"}}, {"a.db", "b.db"}, "", ""},
    {"ValueAfterEquals", {"--count=--7"}, {}, {{"--count", "--7"}}, {}, "", ""},
    {"DoubleDashEndsTheOptions", {"--", "--help", "-x"}, {}, {}, {"--help", "-x"}, "", ""},
    {"LoneDashIsAnOperand", {"-"}, {}, {}, {"-"}, "", ""},
    {"HelpGoesToStandardOutput", {"a.db", "--help", "--bogus"}, 0, {}, {},
     "usage: tool [--flag] [--count N] FILE...", ""},
    {"VersionGoesToStandardOutput", {"--version"}, 0, {}, {}, "tool " KORVEL_VERSION "\n", ""},
    {"UnknownLongOption", {"a.db", "--bogus"}, 2, {}, {}, "", "tool: unknown option --bogus\nusage: tool"},
    {"UnknownShortOption", {"-h"}, 2, {}, {}, "", "unknown option -h"},
    {"MissingValue", {"--count"}, 2, {}, {}, "", "option --count needs a value N"},
    {"OptionIsNoValue", {"--count", "--flag"}, 2, {}, {}, "", "option --count needs a value N"},
    {"FlagTakesNoValue", {"--flag=yes"}, 2, {}, {}, "", "option --flag takes no value"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Parse, testing::ValuesIn(kParseCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Usage, ListsEveryOptionWithHelpAndVersion)
{
    const std::string usage = kLine.usage();
    // kLine does not list --help and --version, so usage() has to add them itself.
    for (const char* part : {"usage: tool [--flag]", "Does things.", "--flag", "--count N", "--help", "--version"})
        EXPECT_NE(usage.find(part), std::string::npos) << part << " in\n" << usage;
    std::ostringstream err;
    EXPECT_EQ(kLine.usageError("two files expected", err), 2);
    EXPECT_EQ(err.str(), "tool: two files expected\n" + usage);
}

}  // namespace
