// Which data records a finished print put on its pages, and the program's
// hook that hears of every print made from the windows (the explorer, the
// designer, the preview), never of a preview alone.
#pragma once

#include "report/draw/page.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QWidget;

namespace devices {

// The pages a print completed: for a PDF the pages of the file written and
// closed, for a printer those handed to the print system (a cancelled or
// failed job: only those before it stopped).
struct PrintedPages {
    QString Table;                    // the file of the records' table (TppPage::recordTable)
    std::vector<QList<qint64>> Pages; // per completed page, its records' places in that table
    QString DocumentName;             // the report's document name
};

// The first `count` pages of `pages`.
PrintedPages printedPagesOf(const TppPageList& pages, int count);

// Called after each print from a window with what it completed and the
// window to ask over. One handler; an empty one hears nothing.
using PrintedHandler = std::function<void(const PrintedPages& printed, QWidget* parent)>;
void setPrintedHandler(PrintedHandler handler);
// Hands `printed` to the handler when one is set and a page was completed.
void notifyPrinted(const PrintedPages& printed, QWidget* parent);

}  // namespace devices
