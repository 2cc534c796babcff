// Enumerations shared by draw commands and the report components that fill
// them. Plain enumerations in one Qt namespace so that properties of these
// types stream by name (Q_ENUM_NS) wherever they are published.
#pragma once

#include <QFlags>
#include <QObject>

namespace draw {
Q_NAMESPACE

enum TppTextAlignment { taLeftJustified, taRightJustified, taCentered };
Q_ENUM_NS(TppTextAlignment)

enum TppLinePositionType { lpTop, lpBottom, lpLeft, lpRight };
Q_ENUM_NS(TppLinePositionType)

enum TppLineStyleType { lsSingle, lsDouble };
Q_ENUM_NS(TppLineStyleType)

enum TShapeType { stRectangle, stSquare, stRoundRect, stRoundSquare, stEllipse, stCircle };
Q_ENUM_NS(TShapeType)

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };
Q_ENUM_NS(TPenStyle)

enum TBrushStyle { bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross, bsDiagCross };
Q_ENUM_NS(TBrushStyle)

enum TPrinterOrientation { poPortrait, poLandscape };
Q_ENUM_NS(TPrinterOrientation)

enum TFontStyle { fsBold = 0x1, fsItalic = 0x2, fsUnderline = 0x4, fsStrikeOut = 0x8 };
Q_DECLARE_FLAGS(TFontStyles, TFontStyle)
Q_FLAG_NS(TFontStyles)

// Character sets as the layouts store them.
inline constexpr int ANSI_CHARSET = 0;
inline constexpr int DEFAULT_CHARSET = 1;
inline constexpr int SYMBOL_CHARSET = 2;

}  // namespace draw

Q_DECLARE_OPERATORS_FOR_FLAGS(draw::TFontStyles)

namespace draw {

// Stores `value` and answers true when it differs from what `field` held.
template <class T, class V> bool storeIfChanged(T& field, const V& value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

}  // namespace draw
