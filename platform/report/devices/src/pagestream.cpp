/*
 * Draws a run of pages on a paged Qt device, asking a callable for one page at a time until it
 * answers null. Two adapters make such a callable, one from a source that builds pages on demand
 * and one from a finished list. Each holds on to the page it gave last, so the pointer is good
 * until the next call.
 */
#include "report/devices/pagestream.h"

#include "report/draw/errors.h"
#include "report/draw/renderer.h"

#include <QPainter>

#include <algorithm>

namespace devices {

// Setup lengths are thousandths of a millimetre: 297000 by 210000 becomes a 210 x 297 mm size with
// Landscape. A square sheet counts as portrait.
QPageLayout pageLayout(const TppPageSetup& setup)
{
    const double w = setup.mmPaperWidth / 1000.0;
    const double h = setup.mmPaperHeight / 1000.0;
    // The page size is named upright; the orientation turns it.
    const QPageSize size(QSizeF(std::min(w, h), std::max(w, h)), QPageSize::Millimeter, setup.PaperName,
                         QPageSize::FuzzyMatch);
    const auto orientation = w > h ? QPageLayout::Landscape : QPageLayout::Portrait;
    const QMarginsF margins(setup.mmMarginLeft / 1000.0, setup.mmMarginTop / 1000.0, setup.mmMarginRight / 1000.0,
                            setup.mmMarginBottom / 1000.0);
    QPageLayout layout(size, orientation, margins, QPageLayout::Millimeter, QMarginsF());
    // Pages are drawn from the paper's corner: the layout's own positions
    // already keep inside the margins.
    layout.setMode(QPageLayout::FullPageMode);
    return layout;
}

namespace {

// Margins are left out because pages are drawn from the paper's corner, so a change in margins
// alone needs no new layout.
bool sameLayout(const QPageLayout& a, const QPageLayout& b)
{
    return a.pageSize().isEquivalentTo(b.pageSize()) && a.orientation() == b.orientation();
}

}  // namespace

// Answers the number of pages drawn. If the first call gives null, the device is left untouched
// and the answer is 0, so the caller may still use it.
int renderPages(QPagedPaintDevice& device, const std::function<const TppPage*()>& next,
                        const QTransform& correction)
{
    const TppPage* page = next();
    if (page == nullptr)
        return 0;
    QPageLayout current = pageLayout(page->setup());
    // The first page takes its size from the layout in force when the painter begins, so this
    // comes before begin().
    device.setPageLayout(current);

    QPainter painter;
    if (!painter.begin(&device))
        throw draw::DeviceError("The output device cannot be opened for printing");
    int pages = 0;
    while (page != nullptr) {
        if (pages > 0) {
            const QPageLayout layout = pageLayout(page->setup());
            if (!sameLayout(layout, current)) {
                // A layout set now applies from the next page on, so it must precede newPage().
                device.setPageLayout(layout);
                current = layout;
            }
            if (!device.newPage())
                throw draw::DeviceError("The output device refused a new page");
        }
        painter.setWorldTransform(correction);
        draw::renderPage(painter, *page);
        ++pages;
        page = next();
    }
    if (!painter.end())
        throw draw::DeviceError("The output device could not finish the document");
    return pages;
}

// The source is held by reference and must outlive the callable. std::function needs something it
// can copy, which a captured unique_ptr is not; hence the shared holder.
std::function<const TppPage*()> streamOf(TppPageSource& source)
{
    auto current = std::make_shared<std::unique_ptr<TppPage>>();
    return [&source, current]() -> const TppPage* {
        current->reset();  // drop the page before making the next
        *current = source.nextPage();
        return current->get();
    };
}

// The list must outlive the callable too. Copies share the held page, but each counts its own
// index.
std::function<const TppPage*()> pagesOf(const TppPageList& pages)
{
    auto current = std::make_shared<std::shared_ptr<const TppPage>>();
    return [&pages, current, index = 0]() mutable -> const TppPage* {
        *current = pages.page(index++);
        return current->get();
    };
}

}  // namespace devices
