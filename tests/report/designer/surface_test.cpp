// Gestures on the design surface: each ends in at most one undo step, on
// the grid, in the band under the pointer, at any zoom.
#include "surfacekit.h"

#include "core/commands.h"
#include "core/geometry.h"
#include "surface/handles.h"
#include "surface/tool.h"

#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {
// Band coordinates here are thousandths of a millimetre, so an inch is 25400 and 25400 / 8 gives
// 3175. The fixture's label starts at (3175, 3175), one step in from the band's corner both ways.
constexpr int kGrid = 3175;  // an eighth of an inch
}

// The corner is snapped, not the distance dragged. In the first case the left edge goes to 3175 +
// 7000 = 10175, or 3.2 steps, and lands on step 3 at 9525; the top goes to 5175, or 1.63 steps,
// and lands on step 2 at 6350.
TEST(SurfaceDrag, MovesOntoTheGridAtEveryZoomAndUndoesExactly)
{
    const struct {
        int zoom;
        // The same distance covers more pixels at a higher zoom, because Surface::At turns band
        // coordinates into view positions. The expected corners therefore don't depend on the
        // zoom.
        QPoint by;        // thousandths of a mm, off the grid
        QPoint expected;  // the label's new corner
    } cases[] = {
        {100, {7000, 2000}, {3175 + 2 * kGrid, 3175 + kGrid}},
        {150, {-1500, 6000}, {3175, 3175 + 2 * kGrid}},
        {200, {12000, 0}, {3175 + 4 * kGrid, 3175}},
        {400, {3300, 1700}, {3175 + kGrid, 3175 + kGrid}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zoom);
        // A fresh surface for each case keeps the undo count of 1 and the starting corner
        // independent of the cases before.
        Surface s(c.zoom);
        TppLabel* label = s.layout.label;
        const QByteArray before = s.layout.report.SaveToText();
        // The press lands 1000 inside the label's corner. Nothing was selected beforehand, so the
        // one gesture has to pick the label up as well as move it.
        const QPoint grab(label->mmLeft() + 1000, label->mmTop() + 1000);
        s.Drag(s.At(s.layout.detail, grab), s.At(s.layout.detail, grab + c.by));
        EXPECT_EQ(QPoint(label->mmLeft(), label->mmTop()), c.expected);
        EXPECT_EQ(label->mmWidth(), 19050);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        s.document.UndoStack().undo();
        // Comparing the saved text catches a change to anything the report stores, not just to the
        // position the drag was meant to touch.
        EXPECT_EQ(s.layout.report.SaveToText(), before);
    }
}

// The label covers 3175 to 22225 across and 3175 to 7408 down, and the data text starts at 25400,
// so x = 5000 hits the first and x = 27000 the second.
TEST(SurfaceDrag, ABareClickSelectsAndPushesNothing)
{
    Surface s;
    s.Click(s.At(s.layout.detail, {5000, 5000}));
    EXPECT_EQ(s.document.Selection(), QList<TppCustomComponent*>({s.layout.label}));
    EXPECT_EQ(s.document.UndoStack().count(), 0);
    s.Click(s.At(s.layout.detail, {27000, 5000}), Qt::ShiftModifier);
    EXPECT_EQ(s.document.Selection().size(), 2);
    // Shift on a component that is already selected takes it out again and leaves the data text as
    // the whole selection.
    s.Click(s.At(s.layout.detail, {5000, 5000}), Qt::ShiftModifier);
    EXPECT_EQ(s.document.Selection(), QList<TppCustomComponent*>({s.layout.dbText}));
    // This point is right of both components and still inside the band's height of 25400, so the
    // click hits bare band and clears the selection.
    s.Click(s.At(s.layout.detail, {120000, 20000}));
    EXPECT_TRUE(s.document.Selection().isEmpty());
}

// The drop changes the owner band of two components and possibly their positions, yet one undo has
// to reverse it all.
TEST(SurfaceDrag, TwoSelectedMoveIntoAnotherBandAsOneStep)
{
    Surface s;
    // Both are selected before the press. Pressing on one of them must keep the pair, or only the
    // label would travel.
    s.document.Select({s.layout.label, s.layout.dbText});
    const QByteArray before = s.layout.report.SaveToText();
    // From the detail band down into the summary band.
    const QPointF from = s.scene.ItemOf(s.layout.label)->scenePos() + QPointF(1000, 1000);
    const qreal summaryTop = s.scene.ItemOf(s.layout.summary)->AreaTop();
    // The pointer sits 1000 below the label's top, so that offset is added again at the target.
    // The label's top then comes to 3175 in the summary band, the same as it had in the detail
    // band. The x is unchanged, which makes the move purely vertical.
    const QPointF to(from.x(), summaryTop + 3175 + 1000);
    s.Drag(s.view.mapFromScene(from), s.view.mapFromScene(to));
    EXPECT_EQ(s.layout.label->Band(), s.layout.summary);
    EXPECT_EQ(s.layout.dbText->Band(), s.layout.summary);
    EXPECT_EQ(s.layout.label->mmTop(), 3175);
    EXPECT_EQ(s.document.UndoStack().count(), 1);
    EXPECT_NE(s.scene.ItemOf(s.layout.label), nullptr);
    // The item tree has to follow the model: an item left under the detail band's item would be
    // drawn in the wrong band although the label reports the right one.
    EXPECT_EQ(s.scene.ItemOf(s.layout.label)->parentItem(), s.scene.ItemOf(s.layout.summary));
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);
    // The list compares pointers in order, so undo must bring back the same two objects in their
    // old sequence, not equal copies.
    EXPECT_EQ(s.layout.detail->Objects(), QList<TppCustomComponent*>({s.layout.label, s.layout.dbText}));
}

// Only the dragged edge snaps, and the opposite one stays. BottomRight dropped at (29075, 9125)
// snaps to (28575, 9525), giving 25400 by 6350 from the fixed corner at 3175. Left dropped at 6650
// snaps to 6350 while the right edge stays at 22225, leaving a width of 15875. Right dropped at
// 1000, beyond the left edge, stops at a width of 1 instead of turning the label over.
TEST(SurfaceResize, EachHandleMovesItsEdgesOnly)
{
    // This must equal the fixture label's bounds, because the handle positions are worked out from
    // it. With other numbers the press would miss the handle.
    const QRect start(3175, 3175, 19050, 4233);
    const struct {
        designer::TppHandleItem::Kind handle;
        QPoint to;  // where the handle is dropped, in the band
        QRect expected;  // null: where the pointer went
    } cases[] = {
        {designer::TppHandleItem::BottomRight, {28575 + 500, 9525 - 400}, QRect(3175, 3175, 25400, 6350)},
        {designer::TppHandleItem::Left, {6350 + 300, 5000}, QRect(6350, 3175, 15875, 4233)},
        {designer::TppHandleItem::Top, {12000, 0}, QRect(3175, 0, 19050, 7408)},
        {designer::TppHandleItem::Right, {1000, 5000}, QRect(3175, 3175, 1, 4233)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.handle));
        Surface s;
        // The gesture starts on a handle, and the handles belong to a selection, so the label is
        // selected first.
        s.document.Select({s.layout.label});
        const QPointF anchor = designer::TppHandleItem::Anchor(QRectF(start), c.handle);
        s.Drag(s.At(s.layout.detail, anchor.toPoint()), s.At(s.layout.detail, c.to));
        EXPECT_EQ(designer::BoundsOf(s.layout.label), c.expected);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
    }
}

// An arrow shifts by a whole step, and Ctrl shifts by 265, which is 25400 / 96 rounded and leaves
// the label off the grid at 2910. Shift keeps the corner and adds a step to the size rather than
// snapping the edge: the height becomes 4233 + 3175 = 7408, which is no multiple of the grid.
TEST(SurfaceKeys, ArrowsMoveByGridCtrlByPixelShiftResizes)
{
    const struct {
        int key;
        Qt::KeyboardModifiers mods;
        QRect expected;  // null: where the pointer went
    } cases[] = {
        {Qt::Key_Right, Qt::NoModifier, QRect(3175 + kGrid, 3175, 19050, 4233)},
        {Qt::Key_Up, Qt::NoModifier, QRect(3175, 0, 19050, 4233)},
        {Qt::Key_Left, Qt::ControlModifier, QRect(3175 - 265, 3175, 19050, 4233)},
        {Qt::Key_Down, Qt::ShiftModifier, QRect(3175, 3175, 19050, 4233 + kGrid)},
        {Qt::Key_Left, Qt::ShiftModifier, QRect(3175, 3175, 19050 - kGrid, 4233)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Surface s;
        s.document.Select({s.layout.label});
        QTest::keyClick(&s.view, Qt::Key(c.key), c.mods);
        EXPECT_EQ(designer::BoundsOf(s.layout.label), c.expected);
        // A single undo has to reverse the key press, whichever of the three kinds of change it
        // made.
        s.document.UndoStack().undo();
        EXPECT_EQ(designer::BoundsOf(s.layout.label), QRect(3175, 3175, 19050, 4233));
    }
}

// The drag has to start on bare band, since a press on a component would move it instead.
TEST(SurfaceRubberBand, SelectsWhatItTouches)
{
    Surface s;
    // The rectangle ends at x = 10000, inside the label, which runs on to 22225. Overlap is enough
    // for selection, and the data text from 25400 is left out.
    s.Drag(s.At(s.layout.detail, {1000, 1000}), s.At(s.layout.detail, {10000, 20000}));
    EXPECT_EQ(s.document.Selection(), QList<TppCustomComponent*>({s.layout.label}));
    // Reaching 60000 takes in the data text too. A rubber band changes the selection only, so the
    // undo stack stays empty after both drags.
    s.Drag(s.At(s.layout.detail, {1000, 1000}), s.At(s.layout.detail, {60000, 20000}));
    EXPECT_EQ(s.document.Selection().size(), 2);
    EXPECT_EQ(s.document.UndoStack().count(), 0);
}

// Placing works two ways: a click gives the position and leaves the size to the component, while a
// drag gives both.
TEST(SurfacePlace, AClickPlacesTheArmedClassOnTheGridWithAUniqueName)
{
    Surface s;
    s.scene.Tool().Arm(QStringLiteral("TppLabel"));
    s.Click(s.At(s.layout.detail, {13000, 14000}));
    // The next line takes the last object as the new one, which holds only if the band really grew
    // from two to three.
    ASSERT_EQ(s.layout.detail->Objects().size(), 3);
    auto* placed = qobject_cast<TppLabel*>(s.layout.detail->Objects().last());
    ASSERT_NE(placed, nullptr);
    EXPECT_EQ(placed->Name(), "ppLabel2");
    // 13000 is 4.09 steps and 14000 is 4.41, so both round to step 4 at 12700.
    EXPECT_EQ(QPoint(placed->mmLeft(), placed->mmTop()), QPoint(4 * kGrid, 4 * kGrid));
    EXPECT_GT(placed->mmWidth(), 0);
    EXPECT_EQ(s.document.Selection(), QList<TppCustomComponent*>({placed}));
    // An armed class is used up by one placement, so the next click selects again. That is why the
    // shape below needs its own Arm.
    EXPECT_TRUE(s.scene.Tool().Armed().isEmpty());

    s.scene.Tool().Arm(QStringLiteral("TppShape"));
    // Both corners are on the grid already, so the rectangle between them, steps 1 to 5 across and
    // 1 to 3 down, is the shape's bounds unchanged.
    s.Drag(s.At(s.layout.summary, {kGrid, kGrid}), s.At(s.layout.summary, {5 * kGrid, 3 * kGrid}));
    ASSERT_EQ(s.layout.summary->Objects().size(), 1);
    EXPECT_EQ(designer::BoundsOf(s.layout.summary->Objects().first()), QRect(kGrid, kGrid, 4 * kGrid, 2 * kGrid));
    EXPECT_EQ(s.document.UndoStack().count(), 2);
    s.document.UndoStack().undo();
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.detail->Objects().size(), 2);
    EXPECT_TRUE(s.layout.summary->Objects().isEmpty());
}

// Place is called directly, with no pointer gesture, and the empty rectangle gives neither
// position nor size, since only the data binding matters here.
TEST(SurfacePlace, AComponentThatPrintsAFieldStartsOnTheReportsPipeline)
{
    const struct {
        const char* cls;
        bool printsAField;
    } cases[] = {
        {"TppDBText", true}, {"TppDBBarCode", true}, {"TppDBMemo", true}, {"TppLabel", false}, {"TppShape", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.cls);
        Surface s;
        TppDataPipeline* reports = s.layout.report.DataPipeline();
        // Without this check a fixture lacking a pipeline would let the data-bound cases pass by
        // comparing null with null.
        ASSERT_NE(reports, nullptr);
        TppCustomComponent* placed = s.scene.Tool().Place(QString::fromLatin1(c.cls), s.layout.summary, {});
        ASSERT_NE(placed, nullptr);
        EXPECT_EQ(placed->DataPipeline(), c.printsAField ? reports : nullptr);
        EXPECT_TRUE(placed->DataField().isEmpty());
        // Undo takes it out whole, redo brings it back on the pipeline.
        s.document.UndoStack().undo();
        s.document.UndoStack().redo();
        // The component is looked up again, because the pointer from before the undo need not be
        // the object that redo puts into the band.
        placed = qobject_cast<TppCustomComponent*>(s.layout.summary->Objects().last());
        EXPECT_EQ(placed->DataPipeline(), c.printsAField ? reports : nullptr);
    }
    // A report without a pipeline gives none.
    Surface s;
    s.layout.report.setDataPipeline(nullptr);
    EXPECT_EQ(s.scene.Tool().Place(QStringLiteral("TppDBText"), s.layout.summary, {})->DataPipeline(), nullptr);
}

// The height snaps rather than the distance: 25400 + 7000 = 32400 is 10.2 steps, so the band ends
// at step 10, or 31750, two steps more than its original eight.
TEST(SurfaceBands, DraggingTheDividerSetsTheHeightOnTheGrid)
{
    Surface s;
    designer::TppBandItem* detail = s.scene.ItemOf(s.layout.detail);
    // The divider is the lower edge of the band's area, so it lies the band's height of 25400
    // below AreaTop.
    const qreal bottom = detail->AreaTop() + 25400;
    const qreal summaryTop = s.scene.ItemOf(s.layout.summary)->y();
    s.Drag(s.view.mapFromScene(QPointF(50000, bottom)), s.view.mapFromScene(QPointF(50000, bottom + 7000)));
    EXPECT_EQ(s.layout.detail->mmHeight(), 25400 + 2 * kGrid);
    // The bands below moved down with it.
    EXPECT_NEAR(s.scene.ItemOf(s.layout.summary)->y(), summaryTop + 2 * kGrid, 1);
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.detail->mmHeight(), 25400);
    EXPECT_NEAR(s.scene.ItemOf(s.layout.summary)->y(), summaryTop, 1);
}

// Here the model is changed directly, without a gesture or an undo command, and the item has to
// follow by itself.
TEST(SurfaceItems, FollowTheModelAndShowTheDesignImage)
{
    Surface s;
    designer::TppComponentItem* item = s.scene.ItemOf(s.layout.label);
    EXPECT_EQ(s.layout.label->DesignControl(), item);
    s.layout.label->SetBounds(6350, 0, 25400, 6350);
    // The item's position is relative to the band's item, whose bar lies above the area. A top of
    // 0 therefore shows as kBarHeight.
    EXPECT_EQ(item->pos(), QPointF(6350, designer::TppBandItem::kBarHeight));
    // A label's image shows its caption in black on white.
    const QImage image = item->DesignImage(QSize(96, 24));
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 100;
    // A low threshold proves that text was drawn without tying the test to a font or its
    // smoothing.
    EXPECT_GT(dark, 10);
    // Nothing is painted anew while the report generates.
    s.layout.report.setGenerating(true);
    // Marking the image stale would normally call for a repaint, so an identical image shows that
    // generating holds it back.
    s.layout.label->setDesignImageStale(true);
    EXPECT_EQ(item->DesignImage(QSize(96, 24)), image);
    s.layout.report.setGenerating(false);
}

// The scene is measured in thousandths of a millimetre, so the scale is pixels per inch over 25400
// times the zoom. At 96 dots per inch and 100 percent that is about 0.00378 pixels a unit.
// Component measurements must not change with it.
TEST(SurfaceZoom, IsTheViewTransformOnly)
{
    Surface s;
    const int ppi = TppCustomComponent::PixelsPerInch();
    for (int zoom : {50, 100, 250, 400}) {
        s.view.SetZoom(zoom);
        EXPECT_NEAR(s.view.transform().m11(), zoom / 100.0 * s.view.logicalDpiX() / 25400.0, 1e-12);
        EXPECT_EQ(TppCustomComponent::PixelsPerInch(), ppi);
    }
    // A zoom below the minimum is raised to the minimum, not refused.
    s.view.SetZoom(20);
    EXPECT_EQ(s.view.Zoom(), designer::TppDesignView::kMinZoom);
}

// A component inside a region measures its position from the region's corner, although its band is
// still the one that holds the region.
TEST(SurfaceRegions, AComponentDroppedOnARegionGoesIntoItAndUndoesOut)
{
    Surface s;
    TppCustomComponent* region = s.scene.Tool().Place(QStringLiteral("TppRegion"), s.layout.summary,
                                                      QRect(12700, 0, 50800, 12700));
    ASSERT_NE(region, nullptr);
    // Taken after the region is placed, so the two undos at the end return to a report that still
    // has the region.
    const QByteArray before = s.layout.report.SaveToText();
    s.document.Select({s.layout.label});
    // Grabbed in its middle, away from the handles.
    const QPointF grab(9000, 2000);
    const QPointF from = s.scene.ItemOf(s.layout.label)->scenePos() + grab;
    const QPointF regionCorner = s.scene.ItemOf(region)->scenePos();
    // The target is the region's corner plus the wanted offset plus the grab point, so the label's
    // own corner lands two steps across and one down. The region starts at 12700, itself on the
    // grid, so snapping to either origin gives the same place.
    s.Drag(s.view.mapFromScene(from), s.view.mapFromScene(regionCorner + QPointF(2 * kGrid, kGrid) + grab));
    EXPECT_EQ(s.layout.label->ParentComponent(), region);
    EXPECT_EQ(s.layout.label->Band(), s.layout.summary);
    EXPECT_EQ(QPoint(s.layout.label->mmLeft(), s.layout.label->mmTop()), QPoint(2 * kGrid, kGrid));
    designer::TppComponentItem* item = s.scene.ItemOf(s.layout.label);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->parentItem(), s.scene.ItemOf(region));
    // Moving the region carries what it holds.
    s.document.Select({region});
    // The label now fills 6350 to 25400 across and 3175 to 7408 down inside the region. (40000,
    // 10000) is clear of it, so the press takes the region and not its content.
    const QPointF regionGrab = regionCorner + QPointF(40000, 10000);
    s.Drag(s.view.mapFromScene(regionGrab), s.view.mapFromScene(regionGrab + QPointF(kGrid, 0)));
    EXPECT_EQ(region->mmLeft(), 12700 + kGrid);
    // The label's own offset in the region is unchanged; it moves on the scene because its item is
    // a child of the region's item.
    EXPECT_EQ(s.scene.ItemOf(s.layout.label)->scenePos().x(), region->mmLeft() + 2 * kGrid);
    s.document.UndoStack().undo();
    s.document.UndoStack().undo();
    EXPECT_EQ(s.layout.report.SaveToText(), before);
    EXPECT_EQ(s.scene.ItemOf(s.layout.label)->parentItem(), s.scene.ItemOf(s.layout.detail));
}

// The dragged label's edge is snapped and the resulting offset goes to the others. BottomRight
// moves the label's corner by 6350 and 2117, so the data text grows from 25400 by 4233 to 31750 by
// 6350.
TEST(SurfaceResize, AHandleResizesEverySelectedByTheSameOffsetAsOneStep)
{
    const struct {
        designer::TppHandleItem::Kind handle;
        QPoint to;  // where the label's handle is dropped, in the band
        QRect label, dbText;
    } cases[] = {
        {designer::TppHandleItem::BottomRight, {28575 + 500, 9525 - 400}, QRect(3175, 3175, 25400, 6350),
         QRect(25400, 3175, 31750, 6350)},
        {designer::TppHandleItem::Left, {6350 + 300, 5000}, QRect(6350, 3175, 15875, 4233), QRect(28575, 3175, 22225, 4233)},
        {designer::TppHandleItem::Top, {12000, 0}, QRect(3175, 0, 19050, 7408), QRect(25400, 0, 25400, 7408)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.handle));
        Surface s;
        s.document.Select({s.layout.label, s.layout.dbText});
        const QByteArray before = s.layout.report.SaveToText();
        const QPointF anchor = designer::TppHandleItem::Anchor(QRectF(designer::BoundsOf(s.layout.label)), c.handle);
        s.Drag(s.At(s.layout.detail, anchor.toPoint()), s.At(s.layout.detail, c.to));
        EXPECT_EQ(designer::BoundsOf(s.layout.label), c.label);
        EXPECT_EQ(designer::BoundsOf(s.layout.dbText), c.dbText);
        EXPECT_EQ(s.document.Selection().size(), 2);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        s.document.UndoStack().undo();
        EXPECT_EQ(s.layout.report.SaveToText(), before);
    }
}

// Each size changes by the same amount, so the two keep their difference in width: 19050 and 25400
// become 22225 and 28575 with the right arrow.
TEST(SurfaceKeys, ShiftArrowsResizeEverySelectedAsOneStep)
{
    const struct {
        int key;
        QSize grow;
    } cases[] = {{Qt::Key_Right, {kGrid, 0}}, {Qt::Key_Down, {0, kGrid}}, {Qt::Key_Left, {-kGrid, 0}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        Surface s;
        s.document.Select({s.layout.label, s.layout.dbText});
        const QByteArray before = s.layout.report.SaveToText();
        QTest::keyClick(&s.view, Qt::Key(c.key), Qt::ShiftModifier);
        EXPECT_EQ(designer::BoundsOf(s.layout.label).size(), QSize(19050, 4233) + c.grow);
        EXPECT_EQ(designer::BoundsOf(s.layout.dbText).size(), QSize(25400, 4233) + c.grow);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        s.document.UndoStack().undo();
        EXPECT_EQ(s.layout.report.SaveToText(), before);
    }
}

// Dragging by 3600 puts the label's right edge at 25825, only 175 short of 26000, so the edge wins
// over the grid and the left becomes 26000 - 19050 = 6950. With Alt the left edge at 6775 goes to
// the grid at 6350 instead. Dragged down by 4000, the top at 7175 meets the bottom at 7408.
TEST(SurfaceSnap, DraggedEdgesMeetTheBandsOtherComponentsUnlessAltOrNoGrid)
{
    // The data text's left edge off the grid, at 26000; its top at 3175 and
    // bottom at 7408. The label starts at (3175, 3175), 19050 wide.
    const struct {
        const char* name;
        std::optional<designer::TppHandleItem::Kind> handle;  // none: a move
        QPoint by;
        Qt::KeyboardModifiers mods;
        bool grid;
        QRect expected;  // null: where the pointer went
    } cases[] = {
        {"right edge meets its left", {}, {3600, 0}, Qt::NoModifier, true, QRect(6950, 3175, 19050, 4233)},
        {"with Alt: the grid", {}, {3600, 0}, Qt::AltModifier, true, QRect(6350, 3175, 19050, 4233)},
        {"without the grid: as dragged", {}, {3600, 0}, Qt::NoModifier, false, QRect()},
        {"too far: the grid", {}, {-3000, 0}, Qt::NoModifier, true, QRect(0, 3175, 19050, 4233)},
        {"top edge meets its bottom", {}, {0, 4000}, Qt::NoModifier, true, QRect(3175, 7408, 19050, 4233)},
        {"a resized right edge meets its left", designer::TppHandleItem::Right, {3600, 0}, Qt::NoModifier, true,
         QRect(3175, 3175, 22825, 4233)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Surface s;
        // Set on the model rather than by a gesture, so it adds no undo step and the count of 1
        // below belongs to the drag.
        s.layout.dbText->SetBounds(26000, 3175, 25400, 4233);
        s.scene.SetSnapToGrid(c.grid);
        s.document.Select({s.layout.label});
        const QPoint from = c.handle ? designer::TppHandleItem::Anchor(QRectF(designer::BoundsOf(s.layout.label)), *c.handle).toPoint()
                                     : QPoint(9000, 5000);
        const QPoint a = s.At(s.layout.detail, from), b = s.At(s.layout.detail, from + c.by);
        s.Drag(a, b, c.mods);
        // View positions are whole pixels, so an unsnapped drag doesn't move by exactly 3600.
        // Mapping both ends back to the scene gives the distance the pointer really covered.
        const QPointF moved = s.view.mapToScene(b) - s.view.mapToScene(a);
        const QRect dragged(3175 + int(std::lround(moved.x())), 3175, 19050, 4233);
        EXPECT_EQ(designer::BoundsOf(s.layout.label), c.expected.isNull() ? dragged : c.expected);
        EXPECT_EQ(s.document.UndoStack().count(), 1);
        EXPECT_TRUE(s.scene.Tool().Guides().isEmpty());
    }
}

// The events are sent singly because Drag ends with the release, which clears the guides before
// they could be looked at.
TEST(SurfaceSnap, AGuideLineShowsWhileTheEdgesMeet)
{
    Surface s;
    s.layout.dbText->SetBounds(26000, 3175, 25400, 4233);
    s.document.Select({s.layout.label});
    const QPoint from = s.At(s.layout.detail, {9000, 5000});
    s.Send(QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton);
    s.Send(QEvent::MouseMove, s.At(s.layout.detail, {12600, 5000}), Qt::NoButton, Qt::LeftButton);
    // Down the band at the left edge met, and across it at the tops that agree.
    const designer::TppBandItem* band = s.scene.ItemOf(s.layout.detail);
    const qreal top = band->AreaTop();
    // The order matters in this comparison: the line down the band comes first, then the one
    // across. The tops agree at 3175 because the pointer moves only sideways.
    const QList<QLineF> both = {QLineF(26000, top, 26000, top + 25400), QLineF(0, top + 3175, s.scene.BandWidth(), top + 3175)};
    EXPECT_EQ(s.scene.Tool().Guides(), both);
    // Away from the edge its guide goes.
    s.Send(QEvent::MouseMove, s.At(s.layout.detail, {11000, 5000}), Qt::NoButton, Qt::LeftButton);
    // At 11000 the drag is 2000, which puts the right edge at 24225, too far from 26000 to meet.
    // The tops still agree, so that line stays.
    EXPECT_EQ(s.scene.Tool().Guides(), QList<QLineF>({both.last()}));
    s.Send(QEvent::MouseMove, s.At(s.layout.detail, {12600, 5000}), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(s.scene.Tool().Guides(), both);
    s.Send(QEvent::MouseButtonRelease, s.At(s.layout.detail, {12600, 5000}), Qt::LeftButton, Qt::NoButton);
    EXPECT_TRUE(s.scene.Tool().Guides().isEmpty());
}
