// An auto-sized label prints its whole caption whatever its box, so the
// designer fits the box to the caption each time the caption or the font
// is edited; the edge its alignment holds stays where it is.
#pragma once

#include <QByteArray>

class TppComponent;

namespace designer {

// Whether writing the property `path` of `object` fits its box again.
bool FitsBoxToText(const TppComponent* object, const QByteArray& path);
// Sets the box of an auto-sized label to its caption's width and its
// font's line height.
void FitBoxToText(TppComponent& object);

}  // namespace designer
