// loggen [--seed S] [--records N] [--varied-routes] OUT.DB: writes a realistic Korvel log.
#include <cstdlib>
#include <iostream>
#include <string>

#include "loggen.h"
#include "options.h"

namespace {

// An empty value name marks --varied-routes as a plain switch, which the parser then refuses to
// give a value.
const options::CommandLine kCommandLine(
    "loggen", {"[--seed S] [--records N] [--varied-routes] OUT.DB"},
    "Writes a realistic Korvel log of N records (1000 unless given) to OUT.DB;\n"
    "the same seed S (1 unless given) always gives the same log.",
    {{"--seed", "S", "seed of the generator"}, {"--records", "N", "number of records"},
     {"--varied-routes", "", "managers, electronic routes and calls signed abroad, for QSL-bureau sorting"}});

// Accepts the text only if strtoull used all of it, so "12x" fails. The empty text and a leading
// minus need their own tests, because strtoull would give 0 for the one and wrap the other round
// to a large number.
bool parseNumber(const std::string& text, std::uint64_t& out)
{
    char* end = nullptr;
    out = std::strtoull(text.c_str(), &end, 10);
    return !text.empty() && *end == '\0' && text[0] != '-';
}

}  // namespace

int main(int argc, char** argv)
{
    options::Parsed parsed;
    // An exit code means that help, version or an error was already printed; otherwise the run
    // goes on.
    if (const auto exitCode = kCommandLine.parse(argc, argv, parsed))
        return *exitCode;
    // The help text names these defaults too, so change both together.
    std::uint64_t seed = 1, records = 1000;
    for (const auto& [option, target] : {std::pair{"--seed", &seed}, std::pair{"--records", &records}})
        if (parsed.has(option) && !parseNumber(parsed.value(option), *target))
            return kCommandLine.usageError(std::string("not a number for ") + option + ": " +
                                           parsed.value(option));
    if (parsed.operands.size() != 1)
        return kCommandLine.usageError("one output table expected");
    try {
        loggen::writeLog(parsed.operands.front(), seed, records, parsed.has("--varied-routes"));
    } catch (const std::exception& e) {
        std::cerr << "loggen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
