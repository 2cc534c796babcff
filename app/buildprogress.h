// The window "Reporter" shows while it builds the labels, once the build has
// taken half a second: the step it is at, "Building labels: n of N" while it
// fills the label table, and Cancel, which stops the build with the records
// made so far kept. Shorter builds show nothing, as before.
#pragma once

#include "labels/builder.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>

#include <memory>

class QProgressDialog;
class QWidget;

namespace app {

class TBuildProgressWindow {
public:
    // `delayMs`: how long a build runs before the window shows.
    explicit TBuildProgressWindow(QWidget* parent, QString title, int delayMs = 500);
    ~TBuildProgressWindow();

    // What the build is given to tell its progress; answers false once the
    // user has pressed Cancel.
    labels::TBuildProgress Progress();
    bool WasShown() const { return shown_; }

    // The text shown for a step of the build.
    static QString TextFor(labels::TBuildStep step, qint64 done, qint64 total);

private:
    bool tell(labels::TBuildStep step, qint64 done, qint64 total);

    QPointer<QWidget> parent_;
    QString title_;
    int delayMs_;
    QElapsedTimer clock_;
    std::unique_ptr<QProgressDialog> dialog_;
    bool shown_ = false;
};

}  // namespace app
