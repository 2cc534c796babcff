// Readable names for the cases of parameterised tests, so that ctest lists
// and reports a case by what it checks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvel_test {

// `text` as a test name: ASCII letters and digits kept, every other run of
// characters one '_'; "empty" for nothing left.
inline std::string testName(std::string_view text)
{
    std::string name;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name.empty() ? std::string("empty") : name;
}

// For texts that fold to the same name: the case's index follows.
inline std::string testName(std::string_view text, std::size_t index)
{
    return testName(text) + '_' + std::to_string(index);
}

}  // namespace korvel_test
