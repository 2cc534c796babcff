// WingDings character codes and the Unicode characters that show the same
// glyphs. Only codes with a clear Unicode equivalent are listed; the others
// draw nothing rather than a wrong glyph.
#include "report/draw/fonts.h"

#include <array>
#include <utility>

namespace {

constexpr std::pair<unsigned, char32_t> kSingles[] = {
    {0x20, U' '},     {0x21, U'\u270F'}, {0x22, U'\u2702'}, {0x23, U'\u2701'}, {0x28, U'\u260E'},
    {0x2A, U'\u2709'}, {0x37, U'\u2328'}, {0x3F, U'\u270D'}, {0x41, U'\u270C'},
    {0x45, U'\u261C'}, {0x46, U'\u261E'}, {0x47, U'\u261D'}, {0x48, U'\u261F'}, {0x4A, U'\u263A'},
    {0x4C, U'\u2639'}, {0x4E, U'\u2620'}, {0x4F, U'\u2690'}, {0x51, U'\u2708'}, {0x52, U'\u263C'},
    {0x54, U'\u2744'}, {0x56, U'\u271E'}, {0x58, U'\u2720'}, {0x59, U'\u2721'}, {0x5A, U'\u262A'},
    {0x5B, U'\u262F'}, {0x5D, U'\u2638'}, {0x6C, U'\u25CF'}, {0x6E, U'\u25A0'}, {0x6F, U'\u25A1'},
    {0x71, U'\u2751'}, {0x72, U'\u2752'}, {0x75, U'\u25C6'}, {0x76, U'\u2756'}, {0x78, U'\u2327'},
    {0x7A, U'\u2318'}, {0x7B, U'\u2740'}, {0x7C, U'\u273F'}, {0x7D, U'\u275D'}, {0x7E, U'\u275E'},
    {0xA1, U'\u25CB'}, {0xA4, U'\u25C9'}, {0xA5, U'\u25CE'}, {0xA7, U'\u25AA'},
    // The empty box is drawn as the ballot box, so that it matches the
    // checked and crossed boxes (253, 254) of the same font.
    {0xA8, U'\u2610'}, {0xAB, U'\u2605'},
    {0xFB, U'\u2717'}, {0xFC, U'\u2713'}, {0xFD, U'\u2612'}, {0xFE, U'\u2611'},
};

}  // namespace

char32_t draw::wingDingsToUnicode(unsigned code)
{
    if (code >= 0x5E && code <= 0x69)  // the twelve signs of the zodiac
        return U'\u2648' + (code - 0x5E);
    if (code >= 0x81 && code <= 0x8A)  // circled digits one to ten
        return U'\u2460' + (code - 0x81);
    if (code >= 0x8C && code <= 0x95)  // negative circled digits one to ten
        return U'\u2776' + (code - 0x8C);
    for (const auto& [from, to] : kSingles) {
        if (from == code)
            return to;
    }
    return 0;
}
