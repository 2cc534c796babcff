// Layout lengths are whole thousandths of a millimetre; these convert them to
// and from device units at a given resolution.
#pragma once

#include <cmath>

namespace report {

inline constexpr int kMicrosPerInch = 25400;  // thousandths of a mm in an inch

// Rounds to nearest with halves to even, as the layouts' pixel values expect.
inline int roundHalfEven(double v) { return static_cast<int>(std::nearbyint(v)); }

inline int pixelsFromMicros(int micros, int pixelsPerInch)
{
    return roundHalfEven(double(micros) * pixelsPerInch / kMicrosPerInch);
}

inline int microsFromPixels(int pixels, int pixelsPerInch)
{
    return roundHalfEven(double(pixels) * kMicrosPerInch / pixelsPerInch);
}

inline double deviceFromMicros(double micros, double dotsPerInch)
{
    return micros * dotsPerInch / kMicrosPerInch;
}

// The logical resolution of the primary screen, 96 when there is none.
int screenPixelsPerInch();

}  // namespace report
