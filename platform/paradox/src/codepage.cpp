/*
 * Converts a table's single-byte text to UTF-8 and back. CodePage::get builds one object per page
 * number on first use and keeps it, so callers share it and may hold on to the reference. The
 * constructor prepares both directions: ready-made UTF-8 by byte for decode, and pairs sorted by
 * code point for encode's binary search. Bytes below 0x80 pass through unchanged either way.
 * highCharacters and decodeText are the public ways in, over the same cached objects.
 */
#include "codepage.h"

#include "paradox/table.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>

namespace paradox::detail {

namespace {

// Three bytes are enough because the tables' code points are 16 bits wide: U+20AC becomes E2 82
// AC.
void appendUtf8(std::string& out, std::uint32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Next code point of a UTF-8 string; malformed bytes yield U+FFFD.
std::uint32_t nextCodePoint(std::string_view s, std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i++]);
    if (b < 0x80) return b;
    // A stray continuation byte (0x80 to 0xBF) gives -1 and counts as malformed.
    int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (extra < 0 || i + extra > s.size()) return 0xFFFD;
    std::uint32_t cp = b & (0x3F >> extra);
    for (int k = 0; k < extra; ++k) {
        const auto c = static_cast<unsigned char>(s[i]);
        // The index stays on the byte that broke the sequence, so it is read again as the start of
        // the next character.
        if ((c & 0xC0) != 0x80) return 0xFFFD;
        cp = (cp << 6) | (c & 0x3F);
        ++i;
    }
    return cp;
}

}  // namespace

CodePage::CodePage(int number, const std::uint16_t* high) : number_(number), high_(high) {
    for (int b = 0; b < 128; ++b) {
        std::string u;
        appendUtf8(u, high_ ? high_[b] : 0xFFFD);
        utf8_[b][0] = static_cast<unsigned char>(u.size());
        std::memcpy(utf8_[b] + 1, u.data(), u.size());
    }
    if (!high_) return;
    for (int b = 0; b < 128; ++b) reverse_.emplace_back(high_[b], static_cast<unsigned char>(0x80 + b));
    std::sort(reverse_.begin(), reverse_.end());
}

const CodePage& CodePage::get(int number) {
    static std::mutex mutex;
    static std::map<int, std::unique_ptr<CodePage>> cache;
    if (number == 0) number = 1252;
    std::lock_guard lock(mutex);
    auto& slot = cache[number];
    if (!slot) {
        const std::uint16_t* high = nullptr;
        for (int i = 0; i < kCodePageTableCount; ++i)
            if (kCodePageTables[i].number == number) high = kCodePageTables[i].high;
        slot = std::make_unique<CodePage>(number, high);
    }
    return *slot;
}

void CodePage::decode(const char* p, std::size_t n, std::string& out) const {
    // The plain ASCII start is copied as it is; it is found eight bytes at a time.
    std::size_t ascii = 0;
    for (; ascii + 8 <= n; ascii += 8) {
        std::uint64_t w;
        std::memcpy(&w, p + ascii, 8);
        if (w & 0x8080808080808080ull) break;
    }
    while (ascii < n && static_cast<unsigned char>(p[ascii]) < 0x80) ++ascii;
    if (ascii == n) {
        out.assign(p, n);
        return;
    }
    // Room for the worst case, three bytes a character. The fixed three-byte copy below relies on
    // it: it may write past a shorter form before the pointer moves on by the real length.
    out.resize(ascii + (n - ascii) * 3);
    char* o = out.data() + ascii;
    std::memcpy(out.data(), p, ascii);
    for (std::size_t i = ascii; i < n; ++i) {
        const auto b = static_cast<unsigned char>(p[i]);
        if (b < 0x80) {
            *o++ = static_cast<char>(b);
        } else {
            const unsigned char* u = utf8_[b - 0x80];
            std::memcpy(o, u + 1, 3);
            o += u[0];
        }
    }
    out.resize(static_cast<std::size_t>(o - out.data()));
}

std::string CodePage::encode(std::string_view utf8) const {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const std::uint32_t cp = nextCodePoint(utf8, i);
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
            continue;
        }
        // Byte 0 sorts before the real entries of the same code point, so the lowest byte wins
        // when several share one. On an unknown page the list is empty and everything past ASCII
        // becomes '?'.
        auto it = std::lower_bound(reverse_.begin(), reverse_.end(), std::make_pair(cp, static_cast<unsigned char>(0)));
        out.push_back(it != reverse_.end() && it->first == cp ? static_cast<char>(it->second) : '?');
    }
    return out;
}

}  // namespace paradox::detail

namespace paradox {

const std::uint16_t* highCharacters(int codePage) {
    static const auto unknown = [] {
        std::array<std::uint16_t, 128> all{};
        all.fill(0xFFFD);
        return all;
    }();
    const std::uint16_t* high = detail::CodePage::get(codePage).high();
    return high ? high : unknown.data();
}

std::string decodeText(std::string_view bytes, int codePage) { return detail::CodePage::get(codePage).decode(bytes); }

}  // namespace paradox
