/*
 * Checks rounding to int and the conversions between pixels and micros, at 25400 micros to the
 * inch. Two tables of cases feed one parameterised test apiece: the first goes straight to
 * roundHalfEven, the second sends a single value through both conversions. Results beyond the
 * range of int are expected to stop at kMax or kMin instead of wrapping round.
 */
#include "report/draw/units.h"

#include <gtest/gtest.h>

#include "testname.h"

#include <iomanip>
#include <sstream>

#include <limits>

namespace {

constexpr int kMax = std::numeric_limits<int>::max();
constexpr int kMin = std::numeric_limits<int>::min();
constexpr double kInf = std::numeric_limits<double>::infinity();

struct RoundCase {
    double value;
    int rounded;
};

class RoundHalfEven : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundHalfEven, RoundsAndSaturates) { EXPECT_EQ(draw::roundHalfEven(GetParam().value), GetParam().rounded); }

// Ties go to the even neighbour, so 1.5 and 2.5 both give 2. Infinities stop at the ends of int
// and NaN gives 0.
INSTANTIATE_TEST_SUITE_P(Values, RoundHalfEven,
                         ::testing::Values(RoundCase{0.5, 0}, RoundCase{1.5, 2}, RoundCase{2.5, 2}, RoundCase{-2.5, -2},
                                           RoundCase{2.4999, 2}, RoundCase{double(kMax), kMax},
                                           RoundCase{double(kMax) + 0.4, kMax}, RoundCase{1e12, kMax},
                                           RoundCase{double(kMin), kMin}, RoundCase{-1e12, kMin},
                                           RoundCase{kInf, kMax}, RoundCase{-kInf, kMin},
                                           RoundCase{std::numeric_limits<double>::quiet_NaN(), 0}),
                         [](const auto& info) {
                             std::ostringstream value;
                             // Twelve digits keep 2147483647 and 2147483647.4 apart; the default
                             // six would print both as 2.14748e+09.
                             value << std::setprecision(12) << info.param.value;
                             return korvel_test::testName((info.param.value < 0 ? "minus " : "") + value.str(), info.index);
                         });

struct ConvertCase {
    int value;
    int pixelsPerInch;
    int micros;  // microsFromPixels(value, pixelsPerInch)
    int pixels;  // pixelsFromMicros(value, pixelsPerInch)
};

class UnitConversions : public ::testing::TestWithParam<ConvertCase> {};

TEST_P(UnitConversions, StayInsideTheIntRange)
{
    const ConvertCase c = GetParam();
    EXPECT_EQ(draw::microsFromPixels(c.value, c.pixelsPerInch), c.micros);
    EXPECT_EQ(draw::pixelsFromMicros(c.value, c.pixelsPerInch), c.pixels);
}

// At 96 to the inch, 25400 pixels are 25400 * 25400 / 96 = 6720416.67 micros, rounded to 6720417.
// At a resolution of 0, 100 pixels saturate to kMax, while 0 pixels stay 0.
INSTANTIATE_TEST_SUITE_P(Values, UnitConversions,
                         ::testing::Values(ConvertCase{96, 96, 25400, 0}, ConvertCase{25400, 96, 6720417, 96},
                                           ConvertCase{kMax, 96, kMax, 8116474},
                                           ConvertCase{kMin, 96, kMin, -8116474},
                                           ConvertCase{kMax, 1, kMax, 84547}, ConvertCase{-1000000, 1, kMin, -39},
                                           ConvertCase{100, 0, kMax, 0}, ConvertCase{0, 0, 0, 0}),
                         [](const auto& info) {
                             // The resolution belongs in the name because kMax occurs at both 96
                             // and 1, and test names within a suite must differ.
                             return korvel_test::testName((info.param.value < 0 ? "minus " : "") +
                                                          std::to_string(info.param.value) + " at " +
                                                          std::to_string(info.param.pixelsPerInch) + "ppi");
                         });

}  // namespace
