// Layout lengths are whole thousandths of a millimetre; these convert them to
// and from device units at a given resolution.
#pragma once

#include <cmath>
#include <limits>

namespace draw {

inline constexpr int kMicrosPerInch = 25400;  // thousandths of a mm in an inch

// Rounds to nearest with halves to even, as the layouts' pixel values expect.
// Values past the int range give its ends, and NaN gives 0: a length from a
// damaged layout or a zero resolution must not be undefined behaviour.
inline int roundHalfEven(double v)
{
    if (std::isnan(v))
        return 0;
    const double r = std::nearbyint(v);
    if (r >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return static_cast<int>(r);
}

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

}  // namespace draw
