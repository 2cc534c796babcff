// Pure layout arithmetic in thousandths of a millimetre: the grid, snapping,
// keyboard steps, and aligning, sizing and spacing a multiple selection.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QRect>

namespace designer {

// The grid step for the report's unit: an eighth of an inch, two
// millimetres, or eight screen pixels.
int GridStep(ppm::TppUnitType units, int pixelsPerInch);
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

// A length in the report's unit as shown to the user, and back.
double ToUnits(int micros, ppm::TppUnitType units, int pixelsPerInch);
int FromUnits(double value, ppm::TppUnitType units, int pixelsPerInch);
QString UnitSuffix(ppm::TppUnitType units);

}  // namespace designer
