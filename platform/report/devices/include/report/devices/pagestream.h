// Renders pages one after another onto a paged device (PDF writer, printer),
// each page at the device's resolution with the paper's top left corner at
// the painter's origin.
#pragma once

#include "report/draw/page.h"

#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QTransform>

#include <functional>

namespace devices {

// The page layout (size, orientation, margins) of a page setup.
QPageLayout pageLayout(const TppPageSetup& setup);

// Calls `next` for each page until it answers nullptr, renders every page and
// starts a new device page between them; answers the number of pages. A
// page's paper may differ from the one before it. `correction` (device
// units) is applied to every page: a printer's calibration.
int renderPages(QPagedPaintDevice& device, const std::function<const TppPage*()>& next,
                const QTransform& correction = {});

// The pages of a source one at a time: taking a page drops the one before.
std::function<const TppPage*()> streamOf(TppPageSource& source);
// The pages of a list, first to last.
std::function<const TppPage*()> pagesOf(const TppPageList& pages);

}  // namespace devices
