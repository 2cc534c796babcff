// Pure layout arithmetic in thousandths of a millimetre: the grid, snapping
// to the grid and to other components' edges, keyboard steps, and aligning,
// sizing and spacing a multiple selection.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QRect>

#include <optional>

namespace designer {

// The grid step for the report's unit: an eighth of an inch, two
// millimetres, or eight screen pixels.
int GridStep(model::TppUnitType units, int pixelsPerInch);
// One screen pixel.
int PixelStep(int pixelsPerInch);

int SnapToGrid(int micros, int step);
QPoint SnapToGrid(const QPoint& p, int step);

enum class Align { Lefts, Centres, Rights, Tops, Middles, Bottoms, SameWidth, SameHeight, SpaceAcross, SpaceDown,
                   CentreAcrossBand, CentreDownBand };

// New rectangles for `rects` (the first is the one the others follow); the
// band's size is needed for centring in the band. Spacing keeps the two
// outermost in place and spreads the gaps evenly, in the order of position.
QList<QRect> Arrange(Align how, const QList<QRect>& rects, const QSize& band = {});

// Snapping a drag. On each axis, an edge of a moving rectangle within
// `tolerance` of an edge of another one lands on it (left and right edges
// across, top and bottom down, each against both of the other's); the
// nearest pair wins. An axis with no such pair puts `corner` moved by the
// offset on the grid (step 0: no grid). `edges` says which edges move: all
// for a move, the handle's for a resize; none turns edge snapping off.
struct SnappedDrag {
    QPoint delta;
    std::optional<int> guideX;  // the edge met, where a guide line shows
    std::optional<int> guideY;
};
SnappedDrag SnapDrag(const QPoint& raw, const QPoint& corner, int step, const QList<QRect>& moving, Qt::Edges edges,
                     const QList<QRect>& others, int tolerance);

// A length in the report's unit as shown to the user, and back.
double ToUnits(int micros, model::TppUnitType units, int pixelsPerInch);
int FromUnits(double value, model::TppUnitType units, int pixelsPerInch);
QString UnitSuffix(model::TppUnitType units);

}  // namespace designer
