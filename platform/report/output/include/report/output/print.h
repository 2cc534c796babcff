// Sending a report to its devices in one call. Each first asks for the
// values of the report's auto-search conditions (autosearch.h); when the
// user cancels, nothing is made and draw::Cancelled is thrown, except by
// print(), which then just returns.
#pragma once

#include "report/devices/printed.h"
#include "report/devices/progress.h"
#include "report/draw/page.h"

#include <QList>
#include <QString>

#include <functional>
#include <vector>

class QWidget;
class TppReport;
namespace devices {
class TppPreviewWindow;
}

namespace output {

// Every page of the report, kept (for the preview).
TppPageList generatePages(TppReport& report);

// Streams the report's pages to a PDF file; answers the number of pages.
// Throws draw::DeviceError when the file cannot be written, and passes on
// the data layer's errors.
int printToPdf(TppReport& report, const QString& fileName);
// The same, telling `progress` of each page; when it cancels, throws
// draw::Cancelled and leaves no file (an older one stays as it was).
int printToPdf(TppReport& report, const QString& fileName, const devices::TppProgress& progress,
               devices::PrintedPages* printed = nullptr);

// The clip check (confirmClippedTexts), the print dialog, then the pages on
// the chosen printer; 0 when cancelled. A print from a window: the
// printed-pages handler hears what it completed.
int printToPrinter(TppReport& report, QWidget* parent = nullptr, devices::PrintedPages* printed = nullptr);

// The name a report is known by, for the preview's title and the name its PDF
// is offered under: the name it is stored under (a repository item, a file),
// else its document name. Two reports that print under one document name
// still tell apart.
QString ReportTitle(const TppReport& report);

// A preview window over the report's pages, not yet shown; it deletes itself
// when closed.
devices::TppPreviewWindow* createPreview(TppReport& report, QWidget* parent = nullptr);

// The clip warning of the report's last run (model::ClipWarning) in the
// preview's status line, with a button to the page of the first clipped
// text; nothing when none was clipped.
void showClipNotice(devices::TppPreviewWindow& window, const TppReport& report);

// Before a label report prints or exports: its pages made once, unprinted, to
// count the texts clipped; when there are any, the user is told which and
// asked whether to print all the same (false: print nothing). A report that
// prints no labels is not checked. The question, for scripts and tests;
// unset: a message box.
bool confirmClippedTexts(TppReport& report, QWidget* parent = nullptr);
using ClipQuestion = std::function<bool(const QString& warning, QWidget* parent)>;
void setClipQuestion(ClipQuestion question);

// By the report's DeviceType: "Screen" shows the preview, makes its pages
// while it shows them, and returns when it is closed; "Printer" prints
// through the print dialog, "PDF" writes `pdfFileName` (required for it),
// both with a progress dialog that can cancel (nothing is printed then) and
// after the clip check of a label report.
// Other device types are an error. `printed` (when given) is filled as
// PrintedPages says for a printer or a PDF, and left empty by the screen;
// the printed-pages handler hears of both (printed.h).
void print(TppReport& report, QWidget* parent = nullptr, const QString& pdfFileName = {},
           devices::PrintedPages* printed = nullptr);

}  // namespace output
