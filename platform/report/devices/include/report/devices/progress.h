// Progress of long output: a page source that reports each page made and
// stops with draw::Cancelled when told to, so that preview, printer and PDF
// can show how far they are and be cancelled between pages.
#pragma once

#include "report/draw/page.h"

#include <functional>

class QWidget;

namespace devices {

// Called after each page with the number made so far; false cancels.
using TppProgress = std::function<bool(int pagesDone)>;

class TppProgressSource : public TppPageSource {
public:
    TppProgressSource(TppPageSource& source, TppProgress progress);

    TppPageSetup setup() const override { return m_source.setup(); }
    // The next page; throws draw::Cancelled when the progress says so.
    std::unique_ptr<TppPage> nextPage() override;
    int pagesDone() const { return m_done; }

private:
    TppPageSource& m_source;
    TppProgress m_progress;
    int m_done = 0;
};

// A progress dialog over `parent` (shown once the work has run for a moment)
// with a Cancel button; the function it answers updates it and keeps the
// window responsive. `total` is 0 when the number of pages is not known.
TppProgress progressDialog(QWidget* parent, const QString& what, std::function<int()> total = {});

}  // namespace devices
