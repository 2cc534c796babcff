// The corpus of real Paradox tables lives outside the checkout (see the
// README). Tests that read it skip, all with the same message, when it is not
// there: a clone on its own still passes everything else.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace korvel_test {

inline std::filesystem::path corpusDirectory()
{
    return std::filesystem::path(KORVEL_CORPUS_DIR).lexically_normal();
}

inline bool corpusPresent()
{
    std::error_code ec;
    return std::filesystem::is_directory(corpusDirectory(), ec);
}

inline std::string corpusMissing()
{
    return "Paradox corpus not found in " + corpusDirectory().string() +
           " (configure with -DKORVEL_SHARED_DIR=DIR, DIR holding corpus/paradox)";
}

}  // namespace korvel_test

// Skips the running test when the corpus is missing; use it in a test's body
// or its fixture's SetUp.
#define KORVEL_REQUIRE_CORPUS()                                \
    do {                                                       \
        if (!korvel_test::corpusPresent())                     \
            GTEST_SKIP() << korvel_test::corpusMissing();      \
    } while (false)
