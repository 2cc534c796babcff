// The calibration page of a label stock: a cross at every label corner and a
// millimetre ruler along the top and the left edge. Printed on plain paper
// and laid on a sheet of labels, it shows how far a printer is off.
#pragma once

#include "report/labelstock/labelstock.h"

#include "report/draw/page.h"

#include <memory>

namespace labelstock {

std::unique_ptr<TppPage> calibrationPage(const TppLabelStock& stock);

}  // namespace labelstock
