/*
 * Parses the command lines of the tools and prints their usage text. A CommandLine holds the known
 * options, to which its constructor adds --help and --version. parse() looks each argument up with
 * find() and fills a Parsed with option values and operands. It returns nothing when the tool
 * should go on, or the exit code when it should stop: 0 after help or version, 2 after a usage
 * error.
 */
#include "options.h"

#include <iostream>
#include <sstream>

namespace options {

namespace {

// Plain literals: the tools' command lines are globals of other files, built
// in no set order with this file's globals.
constexpr const char* kHelp = "--help";
constexpr const char* kVersion = "--version";

// "--item --alias" is a forgotten value, not an item named "--alias"; such a
// value can still be given as "--item=--alias".
bool looksLikeOption(const std::string& arg)
{
    // A negative number also counts as an option here, so it must be given as "--item=-5".
    return arg.size() > 1 && arg[0] == '-';
}

}  // namespace

// An option that was not given and a switch that was both yield an empty text; has() tells them
// apart.
std::string Parsed::value(const std::string& option) const
{
    const auto it = values.find(option);
    return it == values.end() ? std::string() : it->second;
}

CommandLine::CommandLine(std::string program, std::vector<std::string> synopses,
                         std::string summary, std::vector<Option> options)
    : program_(std::move(program)), synopses_(std::move(synopses)), summary_(std::move(summary)),
      options_(std::move(options))
{
    options_.push_back({kHelp, "", "print this help and exit"});
    options_.push_back({kVersion, "", "print the version and exit"});
}

// Matches the full name only, without abbreviations. The pointer leads into options_, so it holds
// only as long as that list is unchanged.
const Option* CommandLine::find(const std::string& name) const
{
    for (const Option& option : options_)
        if (option.name == name)
            return &option;
    return nullptr;
}

std::string CommandLine::usage() const
{
    std::ostringstream text;
    for (std::size_t i = 0; i < synopses_.size(); ++i)
        text << (i == 0 ? "usage: " : "       ") << program_ << ' ' << synopses_[i] << '\n';
    if (!summary_.empty())
        text << '\n' << summary_ << '\n';
    text << "\noptions:\n";
    for (const Option& option : options_) {
        std::string left = option.name;
        if (!option.valueName.empty())
            left += ' ' + option.valueName;
        text << "  " << left;
        // Pads the left column to 20 characters: "--seed S" has 8 and gets 12 spaces. A longer one
        // gets no padding, only the single space below.
        for (std::size_t pad = left.size(); pad < 20; ++pad)
            text << ' ';
        text << ' ' << option.help << '\n';
    }
    return text.str();
}

// Returns the exit code 2, so that callers can print the problem and leave in one statement.
int CommandLine::usageError(const std::string& problem, std::ostream& err) const
{
    err << program_ << ": " << problem << '\n' << usage();
    err.flush();
    return 2;
}

int CommandLine::usageError(const std::string& problem) const
{
    return usageError(problem, std::cerr);
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv, Parsed& parsed,
                                      std::ostream& out, std::ostream& err) const
{
    // Clears results of an earlier call, so a Parsed can be used again.
    parsed = {};
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        // A lone "-" is an operand (standard input or output by custom).
        if (optionsEnded || !looksLikeOption(arg)) {
            parsed.operands.push_back(arg);
            continue;
        }
        // The first "--" is dropped and makes everything after it an operand, even a second "--".
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        const std::size_t equals = arg.find('=');
        // Without an equals sign the whole argument is the name. Only the first one splits, so
        // "--item=a=b" has the value "a=b".
        const std::string name = arg.substr(0, equals);
        const Option* option = find(name);
        if (!option)
            return usageError("unknown option " + name, err);
        // Ends the run at once, so arguments after --help are not checked, while a mistake before
        // it is still reported.
        if (option->name == kHelp) {
            out << usage();
            out.flush();
            return 0;
        }
        if (option->name == kVersion) {
            out << program_ << ' ' << version() << '\n';
            out.flush();
            return 0;
        }
        if (option->valueName.empty()) {
            if (equals != std::string::npos)
                return usageError("option " + name + " takes no value", err);
            // The empty entry only records that the switch was given.
            parsed.values[name] = "";
        } else if (equals != std::string::npos) {
            parsed.values[name] = arg.substr(equals + 1);
        } else if (i + 1 < argc && !looksLikeOption(argv[i + 1])) {
            // Takes the next argument as the value and steps over it, so that it is not read again
            // as an operand. If an option is repeated, the last value stays.
            parsed.values[name] = argv[++i];
        } else {
            return usageError("option " + name + " needs a value " + option->valueName, err);
        }
    }
    // The number of operands is not checked here; that is left to the tool.
    return std::nullopt;
}

std::optional<int> CommandLine::parse(int argc, const char* const* argv, Parsed& parsed) const
{
    return parse(argc, argv, parsed, std::cout, std::cerr);
}

const char* version() { return KORVEL_VERSION; }

}  // namespace options
