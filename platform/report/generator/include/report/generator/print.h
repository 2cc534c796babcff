// Sending a report to its devices in one call.
#pragma once

#include "report/draw/page.h"

#include <QString>

class QWidget;
class TppReport;
class TppPreviewWindow;

namespace report {

// Every page of the report, kept (for the preview).
TppPageList generatePages(TppReport& report);

// Streams the report's pages to a PDF file; answers the number of pages.
// Throws report::DeviceError when the file cannot be written, and passes on
// the data layer's errors.
int printToPdf(TppReport& report, const QString& fileName);

// The print dialog, then the pages on the chosen printer; 0 when cancelled.
int printToPrinter(TppReport& report, QWidget* parent = nullptr);

// A preview window over the report's pages, not yet shown; it deletes itself
// when closed.
TppPreviewWindow* createPreview(TppReport& report, QWidget* parent = nullptr);

// By the report's DeviceType: "Screen" shows the preview and returns when it
// is closed, "Printer" prints through the print dialog, "PDF" writes
// `pdfFileName` (required for it). Other device types are an error.
void print(TppReport& report, QWidget* parent = nullptr, const QString& pdfFileName = {});

}  // namespace report
