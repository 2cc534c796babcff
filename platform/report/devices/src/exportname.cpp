/*
 * Works out where a PDF export should go: a file name made from the report's title, and a folder
 * to start in. The folder is that of the last export, kept in an INI file of the user. The save
 * dialog reads it, and the caller stores it again after a file has been written, so a cancelled
 * dialog changes nothing.
 */
#include "report/devices/exportname.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace devices {

namespace {

QString settingsFile()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvel/export.ini"));
}

const char kFolderKey[] = "Pdf/Folder";

}  // namespace

// The title "Sales: Q1/Q2" gives "Sales- Q1-Q2.pdf".
QString PdfFileNameFor(const QString& title)
{
    QString name = title.simplified();
    // Not a path, and nothing a Windows share would refuse either.
    for (QChar& c : name)
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char(':') || c == QLatin1Char('*')
            || c == QLatin1Char('?') || c == QLatin1Char('"') || c == QLatin1Char('<') || c == QLatin1Char('>')
            || c == QLatin1Char('|') || c.category() == QChar::Other_Control)
            c = QLatin1Char('-');
    // A leading dot would hide the file on Unix. A title of dots alone ends up empty here and
    // becomes "Report".
    while (name.startsWith(QLatin1Char('.')))
        name.remove(0, 1);
    if (name.trimmed().isEmpty())
        name = QStringLiteral("Report");
    return name + QStringLiteral(".pdf");
}

// A remembered folder may be gone by now, so it is used only if it still exists; the home folder
// is the last resort.
QString PdfExportFolder()
{
    const QString last = QSettings(settingsFile(), QSettings::IniFormat).value(QLatin1String(kFolderKey)).toString();
    if (!last.isEmpty() && QFileInfo(last).isDir())
        return last;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir())
        return documents;
    return QDir::homePath();
}

void RememberPdfExportFolder(const QString& writtenFile)
{
    QSettings(settingsFile(), QSettings::IniFormat)
        .setValue(QLatin1String(kFolderKey), QFileInfo(writtenFile).absolutePath());
}

// The answer is empty when the user cancels.
QString AskPdfFileName(QWidget* parent, const QString& title)
{
    const QString start = QDir(PdfExportFolder()).filePath(PdfFileNameFor(title));
    return QFileDialog::getSaveFileName(parent, QObject::tr("Export to PDF"), start, QObject::tr("PDF files (*.pdf)"));
}

}  // namespace devices
