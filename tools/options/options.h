// The command-line conventions every tool follows: --help prints the usage on
// standard output and exits 0, --version prints the version, an unknown
// option prints the usage on standard error and exits 2, and "--" ends the
// options, so a file named like an option can still be given.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace options {

struct Option {
    std::string name;       // with its dashes: "--force"
    std::string valueName;  // empty for a flag; "N" for "--records N"
    std::string help;
};

struct Parsed {
    std::map<std::string, std::string> values;  // given options; a flag maps to ""
    std::vector<std::string> operands;          // everything that is not an option

    bool has(const std::string& option) const { return values.count(option) > 0; }
    std::string value(const std::string& option) const;
};

class CommandLine {
public:
    // `synopses`: the forms of the command after its name, one per line of
    // the usage ("DIR [--force]").
    CommandLine(std::string program, std::vector<std::string> synopses, std::string summary,
                std::vector<Option> options);

    // Parses argv. When the tool should stop at once (--help, --version, a
    // bad option) the answer is its exit code, after the text is written to
    // `out` or `err`; otherwise `parsed` holds the options and operands.
    std::optional<int> parse(int argc, const char* const* argv, Parsed& parsed, std::ostream& out,
                             std::ostream& err) const;
    std::optional<int> parse(int argc, const char* const* argv, Parsed& parsed) const;

    // A usage error found by the tool itself (wrong number of operands and
    // the like): `problem` and the usage on standard error; answers 2.
    int usageError(const std::string& problem, std::ostream& err) const;
    int usageError(const std::string& problem) const;

    std::string usage() const;
    const std::string& program() const { return program_; }

private:
    const Option* find(const std::string& name) const;

    std::string program_;
    std::vector<std::string> synopses_;
    std::string summary_;
    std::vector<Option> options_;
};

// The project's version, as --version prints it.
const char* version();

}  // namespace options
