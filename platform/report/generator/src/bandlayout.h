// Prints the elements of one band, placed from a point on the page.
#pragma once

class TppBand;
class TppPage;

namespace report::detail {

// OnPrint, then (for a visible element with a draw-command class) the draw
// command: placed, filled, announced, and added to the page.
void printBand(TppBand& band, int left, int top, TppPage& page);

}  // namespace report::detail
