// The file a report is exported to: offered under the report's own name, in
// the folder the user last exported to, else the documents folder.
#pragma once

#include <QString>

class QWidget;

namespace devices {

// `title` as a file name with ".pdf": characters that a file name cannot hold
// or that would make it a path become "-"; an empty title gives "Report.pdf".
QString PdfFileNameFor(const QString& title);

// The folder the save dialog starts in: the last one a PDF was written to
// while it still exists, else the user's documents folder, else home.
QString PdfExportFolder();
void RememberPdfExportFolder(const QString& writtenFile);

// The save dialog for the PDF of the report titled `title`; the chosen path,
// empty when the user cancels.
QString AskPdfFileName(QWidget* parent, const QString& title);

}  // namespace devices
