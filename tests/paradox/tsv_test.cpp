// The dump form's own building blocks, checked against known answers.
#include <gtest/gtest.h>

#include "sha256.h"
#include "tsv.h"

namespace {

using namespace paradoxdump::tsv;

// The input is a std::string because one case holds NUL bytes, which a C string would cut short.
struct DigestCase {
    std::string input;
    const char* hex;
};

TEST(Sha256, KnownDigests) {
    std::string all256;
    for (int i = 0; i < 256; ++i) all256 += char(i);
    const DigestCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first padding block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1'000'000, 'a'),
         "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
        {all256 + all256 + all256, "f3a25aa93aa2fbba28d79260535bbd6a5eb0fc1c24a8b0f04e12b484c1dfe363"},
    };
    for (const auto& c : cases) EXPECT_EQ(paradoxdump::sha256Hex(c.input), c.hex) << c.input.size();
}

TEST(Sha256, PiecewiseUpdateMatchesWhole) {
    std::string text(1000, 'x');
    for (std::size_t i = 0; i < text.size(); ++i) text[i] = char(i * 7);
    paradoxdump::Sha256 sha;
    // Steps run 1, 4, 7 up to 70, then start again at 3, so pieces fall both short of and beyond
    // SHA-256's 64-byte block. The last step overshoots, and substr() cuts it to the 13 bytes
    // left.
    for (std::size_t at = 0, step = 1; at < text.size(); at += step, step = step % 70 + 3)
        sha.update(std::string_view(text).substr(at, step));
    auto digest = sha.finish();
    std::string hex;
    for (auto b : digest) {
        char buf[3];
        std::snprintf(buf, sizeof buf, "%02x", b);
        hex += buf;
    }
    EXPECT_EQ(hex, paradoxdump::sha256Hex(text));
}

// Whole numbers keep a ".0", and neither very large nor very small values switch to an exponent.
TEST(TsvFormat, Doubles) {
    const std::pair<double, const char*> cases[] = {
        {1001.0, "1001.0"},       {-0.123, "-0.123"}, {333333333.0, "333333333.0"},
        {0.1, "0.1"},             {200.36, "200.36"}, {0.0, "0.0"},
        {-200.0, "-200.0"},       {1e21, "1000000000000000000000.0"},
        {0.000001, "0.000001"},   {0.9999, "0.9999"},
    };
    for (auto [value, text] : cases) EXPECT_EQ(formatDouble(value), text);
}

// The backslash is itself escaped, so a real tab and the two characters \t stay distinct in the
// dump. Byte 0x7f and bytes of non-ASCII text pass unchanged. The NUL case needs its explicit
// length, or the string would be empty.
TEST(TsvFormat, TextEscapes) {
    const std::pair<std::string, const char*> cases[] = {
        {"plain", "plain"},
        {"a\tb\nc\rd\\e", "a\\tb\\nc\\rd\\\\e"},
        {std::string("\x01\x1f", 2), "\\x01\\x1f"},
        {std::string("\0", 1), "\\x00"},
        {"Grüße \x7f", "Grüße \x7f"},
    };
    for (const auto& [text, escaped] : cases) EXPECT_EQ(escapeText(text), escaped);
}

// Dates count days with 0001-01-01 as day 1, times count milliseconds since midnight, and
// timestamps combine both: 63716202001000 is 737456 * 86400000 + 3601000, which is 2020-02-01 at
// 01:00:01. Fractions are cut, not rounded, so 950 ms prints as .9 and 86399999 stays at 23:59:59.
TEST(TsvFormat, CalendarValues) {
    EXPECT_EQ(formatDate({1}), "0001-01-01");
    EXPECT_EQ(formatDate({693594}), "1899-12-30");
    EXPECT_EQ(formatDate({730179}), "2000-02-29");
    EXPECT_EQ(formatDate({736695}), "2018-01-01");
    EXPECT_EQ(formatDate({3652059}), "9999-12-31");
    EXPECT_EQ(formatTime({0}), "00:00:00");
    EXPECT_EQ(formatTime({3601000}), "01:00:01");
    EXPECT_EQ(formatTime({86399999}), "23:59:59");
    EXPECT_EQ(formatTimestamp({63716202001000.0}), "2020-02-01 01:00:01.0");
    EXPECT_EQ(formatTimestamp({63716202001000.0 + 950}), "2020-02-01 01:00:01.9");
}

TEST(TsvFormat, ValuesAndLines) {
    using paradox::FieldDef;
    using paradox::FieldType;
    EXPECT_EQ(headerLine({FieldDef{"Id", FieldType::AutoInc, 4}, FieldDef{"A b", FieldType::Alpha, 3},
                          FieldDef{"F", FieldType::FmtMemo, 10}}),
              "Id:AUTO_INCREMENT\tA b:VARCHAR\tF:FORMATTED_MEMO");
    // A blank prints as \N, which text cannot imitate because its backslash would be doubled.
    // Bytes appear as their length and digest, here those of "abc".
    EXPECT_EQ(recordLine({paradox::Value{}, std::int64_t{-5}, true, false, std::string("x\ty"),
                          paradox::Bytes{"abc"}}),
              "\\N\t-5\ttrue\tfalse\tx\\ty\t"
              "bytes:3:sha256:ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

}  // namespace
