// paradox-dump TABLE.DB: prints a Paradox table as tab-separated text.
#include <cstdio>
#include <exception>
#include <iostream>

#include "options.h"
#include "tsv.h"

namespace {

const options::CommandLine kCommandLine(
    "paradox-dump", {"TABLE.DB"},
    "Prints the Paradox table TABLE.DB as tab-separated text: its fields, then\n"
    "one line per record.",
    {});

}  // namespace

int main(int argc, char** argv) {
    options::Parsed parsed;
    if (const auto exitCode = kCommandLine.parse(argc, argv, parsed))
        return *exitCode;
    if (parsed.operands.size() != 1)
        return kCommandLine.usageError("one table expected");
    try {
        // Streams record by record: a large log never sits in memory whole.
        std::ios::sync_with_stdio(false);
        paradoxdump::tsv::dump(paradox::Table::open(parsed.operands.front()), std::cout);
        std::cout.flush();
        return std::cout ? 0 : 1;
    } catch (const std::exception& e) {
        std::string message = e.what();
        for (char& c : message)
            if (c == '\n' || c == '\r') c = ' ';
        std::cerr << "paradox-dump: " << message << '\n';
        return 1;
    }
}
