// Writes pages to a PDF file: the paper of each page, the text as text with
// the fonts embedded, lines and shapes as vectors.
#pragma once

#include "report/devices/calibration.h"
#include "report/draw/page.h"

#include <QString>

namespace devices {

class TppPdfDevice {
public:
    explicit TppPdfDevice(QString fileName);

    QString fileName() const { return m_fileName; }
    // Document title; the page setup's DocumentName when empty.
    void setTitle(const QString& title) { m_title = title; }
    // A PDF is printed uncorrected unless a calibration is chosen for it (a
    // PDF meant for one printer).
    void setCalibration(const TppPrinterCalibration& calibration) { m_calibration = calibration; }

    // Streams the source: each page is rendered and dropped. Answers the
    // number of pages; throws draw::DeviceError when the file cannot be
    // written.
    int print(TppPageSource& source);
    // Prints pages kept in memory (the preview's).
    int print(const TppPageList& pages);

private:
    int printPages(const TppPageSetup& setup, const std::function<const TppPage*()>& next);

    QString m_fileName;
    QString m_title;
    TppPrinterCalibration m_calibration;
};

}  // namespace devices
