/*
 * Checks the conversion between single-byte code pages and UTF-8 in both directions. A table of
 * samples is decoded and encoded back through the CodePage that get() returns for a number;
 * separate tests cover what has no exact counterpart: characters outside the page, unknown pages
 * and bytes the page leaves undefined.
 */
#include <gtest/gtest.h>

#include "testname.h"

#include "codepage.h"

using paradox::detail::CodePage;

// The two strings must be exact inverses, since the test converts each into the other.
struct CodePageCase {
    int codePage;
    std::string bytes;
    std::string utf8;
};

class CodePageTest : public testing::TestWithParam<CodePageCase> {};

TEST_P(CodePageTest, DecodesAndEncodesBack) {
    const auto& c = GetParam();
    const CodePage& cp = CodePage::get(c.codePage);
    EXPECT_EQ(cp.decode(c.bytes), c.utf8);
    EXPECT_EQ(cp.encode(c.utf8), c.bytes);
}

INSTANTIATE_TEST_SUITE_P(Pages, CodePageTest,
                         testing::Values(CodePageCase{1252, "Caf\xE9 \x80", "Café €"},
                                         CodePageCase{0, "\x8A\xBD", "Š½"},   // 0 reads as 1252
                                         CodePageCase{437, "\x81\xE1\xB3", "üß│"},
                                         CodePageCase{850, "\x9B\xD0", "øð"},
                                         CodePageCase{852, "\xA5\xE4", "ąń"},
                                         CodePageCase{866, "\x8C\xA8\xE0", "Мир"},
                                         CodePageCase{1250, "\x8A\xE8", "Šč"},
                                         CodePageCase{1251, "\xCC\xE8\xF0", "Мир"},
                                         CodePageCase{1051, "\xEB\xF8\xBE\xF4", "Š½ƒ¶"},
                                         CodePageCase{1252, "plain ascii", "plain ascii"}),
                         [](const auto& info) {
                             // Test names must be unique within a suite, and page 1252 occurs
                             // twice, so the index goes into the name too.
                             return korvel_test::testName("cp" + std::to_string(info.param.codePage), info.index);
                         });

TEST(CodePage, UnmappableCharactersBecomeQuestionMarks) {
    // The three bytes of the character give one question mark, not three: replacement is per
    // character.
    EXPECT_EQ(CodePage::get(1252).encode("a\xE2\x98\x83z"), "a?z");   // U+2603 snowman
    EXPECT_EQ(CodePage::get(1252).encode("\xFF"), "?");               // malformed UTF-8
}

TEST(CodePage, UnknownPageKeepsAsciiAndMarksTheRest) {
    // get() answers with a usable object even for a page it has no table for. Each byte above
    // ASCII then becomes its own U+FFFD (EF BF BD), so the pair C4 E3 gives two.
    const CodePage& cp = CodePage::get(936);
    EXPECT_FALSE(cp.known());
    EXPECT_EQ(cp.decode(std::string("ab\xC4\xE3")), "ab\xEF\xBF\xBD\xEF\xBF\xBD");
}

TEST(CodePage, UndefinedBytesSurviveARoundTrip) {
    const CodePage& cp = CodePage::get(1252);
    // Windows-1252 assigns no character to these five bytes. Decoding must still keep them apart,
    // as a shared replacement character could not be encoded back.
    const std::string undefined = "\x81\x8D\x8F\x90\x9D";
    EXPECT_EQ(cp.encode(cp.decode(undefined)), undefined);
}
