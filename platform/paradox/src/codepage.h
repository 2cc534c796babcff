// Single-byte code pages: table text to UTF-8 and back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace paradox::detail {

// HP Roman-8 has no Windows code page number; this is its IBM one.
constexpr int kRoman8 = 1051;

struct CodePageTable {
    int number;
    std::uint16_t high[128];   // code points of bytes 0x80..0xFF
};

extern const CodePageTable kCodePageTables[];
extern const int kCodePageTableCount;

class CodePage {
public:
    // The table for `number`; 0 means 1252. Unknown (for example multi-byte)
    // code pages decode ASCII and turn every other byte into U+FFFD.
    static const CodePage& get(int number);

    int number() const { return number_; }
    bool known() const { return high_ != nullptr; }
    // Code points of bytes 0x80..0xFF; nullptr when not known.
    const std::uint16_t* high() const { return high_; }

    // Appends the UTF-8 form of `n` bytes to `out` (after clearing it).
    void decode(const char* p, std::size_t n, std::string& out) const;
    std::string decode(std::string_view s) const {
        std::string out;
        decode(s.data(), s.size(), out);
        return out;
    }
    // UTF-8 to table bytes; characters the page lacks become '?'.
    std::string encode(std::string_view utf8) const;

    explicit CodePage(int number, const std::uint16_t* high);

private:
    int number_;
    const std::uint16_t* high_;
    std::vector<std::pair<std::uint32_t, unsigned char>> reverse_;   // sorted by code point
    unsigned char utf8_[128][4] = {};   // UTF-8 of bytes 0x80..0xFF: length, then the bytes
};

}  // namespace paradox::detail
