// paradox-dump TABLE.DB: prints a Paradox table as tab-separated text.
#include <cstdio>
#include <exception>
#include <iostream>

#include "tsv.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: paradox-dump TABLE.DB\n";
        return 1;
    }
    try {
        // Streams record by record: a large log never sits in memory whole.
        std::ios::sync_with_stdio(false);
        korvel::tsv::dump(paradox::Table::open(argv[1]), std::cout);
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
