// loggen [--seed S] [--records N] OUT.DB: writes a realistic Korvel log.
#include <cstdlib>
#include <iostream>
#include <string>

#include "loggen.h"

namespace {

bool parseNumber(const char* text, std::uint64_t& out) {
    char* end = nullptr;
    out = std::strtoull(text, &end, 10);
    return *text != '\0' && *end == '\0' && text[0] != '-';
}

int usage() {
    std::cerr << "usage: loggen [--seed S] [--records N] OUT.DB\n";
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    std::uint64_t seed = 1, records = 1000;
    std::string out;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if ((arg == "--seed" || arg == "--records") && i + 1 < argc) {
            if (!parseNumber(argv[++i], arg == "--seed" ? seed : records)) return usage();
        } else if (!arg.empty() && arg[0] != '-' && out.empty()) {
            out = arg;
        } else {
            return usage();
        }
    }
    if (out.empty()) return usage();
    try {
        loggen::writeLog(out, seed, records);
    } catch (const std::exception& e) {
        std::cerr << "loggen: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
