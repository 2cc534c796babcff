/*
 * Gathers the records of printed pages and passes them to one process-wide handler, which is
 * called only when it is set and at least one page was gathered.
 */
#include "report/devices/printed.h"

namespace devices {

namespace {

PrintedHandler& handler()
{
    static PrintedHandler h;
    return h;
}

}  // namespace

PrintedPages printedPagesOf(const TppPageList& pages, int count)
{
    PrintedPages printed;
    printed.DocumentName = pages.setup().DocumentName;
    for (int i = 0; i < count && i < pages.count(); ++i) {
        const std::shared_ptr<const TppPage> page = pages.page(i);
        // The first non-empty table found is kept for the whole job.
        if (printed.Table.isEmpty())
            printed.Table = page->recordTable();
        printed.Pages.push_back(page->records());
    }
    return printed;
}

void setPrintedHandler(PrintedHandler h)
{
    handler() = std::move(h);
}

void notifyPrinted(const PrintedPages& printed, QWidget* parent)
{
    if (handler() && !printed.Pages.empty())
        handler()(printed, parent);
}

}  // namespace devices
