// Font names of the Windows world resolved to installed fonts, and the symbol
// font "WingDings" mapped to Unicode characters of an installed font.
#pragma once

#include "report/draw/font.h"

#include <QFont>
#include <QString>

namespace draw {

// The installed family to draw a Windows face name with: metric-compatible
// Liberation fonts for Times New Roman, Arial and Courier New, a sans font for
// MS Sans Serif, otherwise what fontconfig matches for the name.
QString resolveFontFamily(const QString& windowsName);

// True for the symbol font whose codes are mapped (WingDings, any letter case).
bool isWingDings(const QString& name);

// The Unicode character for a WingDings code, 0 when the code is not mapped.
char32_t wingDingsToUnicode(unsigned code);

// The installed family that holds the mapped WingDings glyphs.
QString symbolFamily();

// The text to draw for a text in `font`: WingDings codes mapped to Unicode,
// other text unchanged.
QString drawableText(const QString& text, const TppFont& font);

// A QFont for drawing `font` on a device of `deviceDpiY` logical resolution
// so that it comes out at `targetDpiY`: family resolved, styles set, size in
// points (cell heights converted to em heights of the resolved family).
QFont deviceFont(const TppFont& font, double targetDpiY, double deviceDpiY);

}  // namespace draw
