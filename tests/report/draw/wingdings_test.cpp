/*
 * Checks how WingDings character codes become Unicode characters and whether the symbol family can
 * draw them. Single codes go through wingDingsToUnicode, whole strings through drawableText, which
 * also looks at the font. A result of 0 from the first means the code has no equivalent, and the
 * second then puts a space in its place.
 */
#include "report/draw/fonts.h"

#include <QRawFont>

#include <gtest/gtest.h>

#include "testname.h"

namespace {

struct Glyph {
    unsigned code;
    char32_t unicode;
};

class WingDingsMapping : public testing::TestWithParam<Glyph> {};

// The codes the check boxes print, and a few others of the table.
INSTANTIATE_TEST_SUITE_P(Codes, WingDingsMapping,
                         testing::Values(Glyph{168, U'\u2610'}, Glyph{251, U'\u2717'}, Glyph{252, U'\u2713'},
                                         Glyph{253, U'\u2612'}, Glyph{254, U'\u2611'}, Glyph{32, U' '},
                                         Glyph{0x6E, U'\u25A0'}, Glyph{0x5E, U'\u2648'}, Glyph{0x69, U'\u2653'},
                                         Glyph{0x81, U'\u2460'}, Glyph{0x95, U'\u277F'}),
                         [](const auto& info) { return "code" + std::to_string(info.param.code); });

TEST_P(WingDingsMapping, MapsToUnicode)
{
    EXPECT_EQ(draw::wingDingsToUnicode(GetParam().code), GetParam().unicode);
}

TEST(WingDings, EveryMappedCodeHasAGlyphInTheSymbolFamily)
{
    QFont font(draw::symbolFamily());
    font.setPixelSize(40);
    const QRawFont raw = QRawFont::fromFont(font);
    // Stops here if the font can't be loaded, since the glyph checks below would say nothing about
    // the mapping.
    ASSERT_TRUE(raw.isValid());
    int mapped = 0;
    for (unsigned code = 33; code < 256; ++code) {
        const char32_t u = draw::wingDingsToUnicode(code);
        if (u == 0)
            continue;
        ++mapped;
        EXPECT_TRUE(raw.supportsCharacter(uint(u)))
            << draw::symbolFamily().toStdString() << " lacks U+" << std::hex << uint(u) << " for code " << std::dec << code;
    }
    // Codes that map to 0 are skipped above, so a table that mapped nothing would pass the loop
    // without one check; this floor catches that.
    EXPECT_GE(mapped, 5);
}

TEST(WingDings, UnmappedCodesDrawAsSpaces)
{
    EXPECT_EQ(draw::wingDingsToUnicode(0x41 + 1), 0u);  // 'B': no clear equivalent
    TppFont font;
    font.setName(QStringLiteral("WingDings"));
    font.setCharset(draw::SYMBOL_CHARSET);
    EXPECT_EQ(draw::drawableText(QString(QChar(0x42)), font), QStringLiteral(" "));
}

TEST(WingDings, TextIsMappedOnlyForTheSymbolFont)
{
    // Only the name is set, in lower case and without a charset, so the name alone must be enough
    // to turn the mapping on.
    TppFont wing;
    wing.setName(QStringLiteral("wingdings"));
    const QString codes = QString(QChar(254)) + QChar(168);
    EXPECT_EQ(draw::drawableText(codes, wing), QString::fromUcs4(U"\u2611\u2610"));

    TppFont arial;
    arial.setName(QStringLiteral("ARIAL"));
    EXPECT_EQ(draw::drawableText(codes, arial), codes);
}

TEST(WingDings, SymbolFamilyIsInstalledDejaVu)
{
    EXPECT_EQ(draw::symbolFamily(), QStringLiteral("DejaVu Sans"));
}

}  // namespace
