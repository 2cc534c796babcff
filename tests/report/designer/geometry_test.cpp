// Grid, units and arranging a selection: pure arithmetic.
#include "core/geometry.h"

#include <gtest/gtest.h>

using designer::Align;

TEST(Geometry, GridStepAndSnapByUnit)
{
    EXPECT_EQ(designer::GridStep(ppm::utInches, 96), 3175);
    EXPECT_EQ(designer::GridStep(ppm::utMillimeters, 96), 2000);
    EXPECT_EQ(designer::GridStep(ppm::utScreenPixels, 96), 8 * 265);
    EXPECT_EQ(designer::SnapToGrid(4763, 3175), 6350);
    EXPECT_EQ(designer::SnapToGrid(4762, 3175), 3175);
    EXPECT_EQ(designer::SnapToGrid(-1600, 3175), -3175);
    EXPECT_EQ(designer::SnapToGrid(1234, 0), 1234);
}

TEST(Geometry, UnitsRoundTrip)
{
    const struct {
        ppm::TppUnitType units;
        int micros;
        double shown;
    } cases[] = {
        {ppm::utInches, 25400, 1.0},
        {ppm::utMillimeters, 12345, 12.345},
        {ppm::utScreenPixels, 6350, 24},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(designer::ToUnits(c.micros, c.units, 96), c.shown);
        EXPECT_EQ(designer::FromUnits(c.shown, c.units, 96), c.micros);
    }
}

TEST(Geometry, ArrangeFollowsTheFirstOfTheSelection)
{
    const QList<QRect> rects = {QRect(1000, 1000, 4000, 1000), QRect(3000, 5000, 2000, 3000),
                                QRect(9000, 2000, 1000, 500)};
    const struct {
        Align how;
        QList<QRect> expected;
    } cases[] = {
        {Align::Lefts, {rects[0], QRect(1000, 5000, 2000, 3000), QRect(1000, 2000, 1000, 500)}},
        {Align::Rights, {rects[0], QRect(3000, 5000, 2000, 3000), QRect(4000, 2000, 1000, 500)}},
        {Align::Centres, {rects[0], QRect(2000, 5000, 2000, 3000), QRect(2500, 2000, 1000, 500)}},
        {Align::Tops, {rects[0], QRect(3000, 1000, 2000, 3000), QRect(9000, 1000, 1000, 500)}},
        {Align::Bottoms, {rects[0], QRect(3000, -1000, 2000, 3000), QRect(9000, 1500, 1000, 500)}},
        {Align::Middles, {rects[0], QRect(3000, 0, 2000, 3000), QRect(9000, 1250, 1000, 500)}},
        {Align::SameWidth, {rects[0], QRect(3000, 5000, 4000, 3000), QRect(9000, 2000, 4000, 500)}},
        {Align::SameHeight, {rects[0], QRect(3000, 5000, 2000, 1000), QRect(9000, 2000, 1000, 1000)}},
        // Outermost stay; the middle one takes an even gap: (10000-1000-7000)/2 = 1000.
        {Align::SpaceAcross, {rects[0], QRect(6000, 5000, 2000, 3000), rects[2]}},
        // Top to bottom: 0, 2, 1; span 1000..8000, heights 4500, gap 1250.
        {Align::SpaceDown, {rects[0], rects[1], QRect(9000, 3250, 1000, 500)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.how));
        EXPECT_EQ(designer::Arrange(c.how, rects, {}), c.expected);
    }
    EXPECT_EQ(designer::Arrange(Align::CentreAcrossBand, {QRect(0, 0, 4000, 1000)}, QSize(10000, 5000)),
              QList<QRect>({QRect(3000, 0, 4000, 1000)}));
    EXPECT_EQ(designer::Arrange(Align::CentreDownBand, {QRect(0, 0, 4000, 1000)}, QSize(10000, 5000)),
              QList<QRect>({QRect(0, 2000, 4000, 1000)}));
}
