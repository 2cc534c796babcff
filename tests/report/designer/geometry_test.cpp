// Grid, units and arranging a selection: pure arithmetic.
#include "core/geometry.h"

#include <gtest/gtest.h>

using designer::Align;

TEST(Geometry, GridStepAndSnapByUnit)
{
    EXPECT_EQ(designer::GridStep(model::utInches, 96), 3175);
    EXPECT_EQ(designer::GridStep(model::utMillimeters, 96), 2000);
    // At 96 pixels per inch a pixel is 25400 / 96 = 264.6, rounded to 265 before it is multiplied
    // by 8, so the pixel grid is 2120 and not 2117.
    EXPECT_EQ(designer::GridStep(model::utScreenPixels, 96), 8 * 265);
    // 4763 / 3175 is just over 1.5 and goes up to two steps; 4762 is just under and goes down to
    // one.
    EXPECT_EQ(designer::SnapToGrid(4763, 3175), 6350);
    EXPECT_EQ(designer::SnapToGrid(4762, 3175), 3175);
    // Negative positions round to the nearest line too: -1600 is past the half step of 1587.5, so
    // it goes to -3175 and not to 0.
    EXPECT_EQ(designer::SnapToGrid(-1600, 3175), -3175);
    // A step of 0 means no grid and gives the value back unchanged.
    EXPECT_EQ(designer::SnapToGrid(1234, 0), 1234);
}

TEST(Geometry, UnitsRoundTrip)
{
    // 6350 is a quarter of an inch, so 24 of 96 pixels.
    const struct {
        model::TppUnitType units;
        int micros;
        double shown;
    } cases[] = {
        {model::utInches, 25400, 1.0},
        {model::utMillimeters, 12345, 12.345},
        {model::utScreenPixels, 6350, 24},
    };
    for (const auto& c : cases) {
        EXPECT_DOUBLE_EQ(designer::ToUnits(c.micros, c.units, 96), c.shown);
        EXPECT_EQ(designer::FromUnits(c.shown, c.units, 96), c.micros);
    }
}

TEST(Geometry, ArrangeFollowsTheFirstOfTheSelection)
{
    // For aligning and sizing, the first rectangle is the anchor: it spans 1000 to 5000 across and
    // 1000 to 2000 down. Rights puts the second at 5000 - 2000 = 3000, and Bottoms puts it at 2000
    // - 3000 = -1000, so a result may be negative.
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
    // Centring needs the band's size, which the cases above leave empty: (10000 - 4000) / 2 = 3000
    // across and (5000 - 1000) / 2 = 2000 down.
    EXPECT_EQ(designer::Arrange(Align::CentreAcrossBand, {QRect(0, 0, 4000, 1000)}, QSize(10000, 5000)),
              QList<QRect>({QRect(3000, 0, 4000, 1000)}));
    EXPECT_EQ(designer::Arrange(Align::CentreDownBand, {QRect(0, 0, 4000, 1000)}, QSize(10000, 5000)),
              QList<QRect>({QRect(0, 2000, 4000, 1000)}));
}

TEST(Geometry, DragSnapsToANearEdgeElseToTheGrid)
{
    const QRect label(3175, 3175, 19050, 4233);  // right 22225, bottom 7408
    const QRect other(26000, 10000, 10000, 5000);
    // Its right edge at 25800 lies nearer to the dragged 25825 than 26000 does, so it takes the
    // snap.
    const QRect sliver(25700, 0, 100, 100);
    const Qt::Edges all = Qt::LeftEdge | Qt::RightEdge | Qt::TopEdge | Qt::BottomEdge;
    const struct {
        const char* name;
        QPoint raw;
        int step;
        QList<QRect> moving;
        Qt::Edges edges;
        QList<QRect> others;
        QPoint delta;
        std::optional<int> guideX, guideY;
    } cases[] = {
        {"right meets left", {3600, 0}, 3175, {label}, all, {other}, {3775, 0}, 26000, {}},
        {"at the tolerance", {3275, 0}, 3175, {label}, all, {other}, {3775, 0}, 26000, {}},
        {"past the tolerance: grid", {3274, 0}, 3175, {label}, all, {other}, {3175, 0}, {}, {}},
        {"left meets right", {33025, 0}, 3175, {label}, all, {other}, {32825, 0}, 36000, {}},
        {"bottom meets top", {0, 2400}, 3175, {label}, all, {other}, {0, 2592}, {}, 10000},
        {"both axes", {3600, 2400}, 3175, {label}, all, {other}, {3775, 2592}, 26000, 10000},
        {"the nearest edge wins", {3600, 0}, 3175, {label}, all, {other, sliver}, {3575, 0}, 25800, {}},
        {"edges off: grid only", {3600, 0}, 3175, {label}, {}, {other}, {3175, 0}, {}, {}},
        {"no grid, no edges: as dragged", {3600, 0}, 0, {label}, {}, {other}, {3600, 0}, {}, {}},
        {"no grid, edges on", {3600, 50}, 0, {label}, all, {other}, {3775, 50}, 26000, {}},
        {"a resized right edge; y on the grid", {3600, 2400}, 3175, {label}, Qt::RightEdge, {other}, {3775, 3175}, 26000, {}},
        {"only the moving edges count", {3600, 0}, 3175, {label}, Qt::LeftEdge, {other}, {3175, 0}, {}, {}},
        {"any of the moving rectangles", {-3800, 0}, 3175, {label, QRect(30000, 20000, 1000, 1000)}, all, {other},
         {-4000, 0}, 26000, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The label's top left is the point put on the grid, even when several rectangles move.
        const designer::SnappedDrag s =
            designer::SnapDrag(c.raw, label.topLeft(), c.step, c.moving, c.edges, c.others, 500);
        EXPECT_EQ(s.delta, c.delta);
        EXPECT_EQ(s.guideX, c.guideX);
        EXPECT_EQ(s.guideY, c.guideY);
    }
}
