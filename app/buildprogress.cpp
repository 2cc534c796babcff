#include "buildprogress.h"

#include "prompts.h"

#include <QApplication>
#include <QCursor>
#include <QProgressDialog>

namespace app {

TBuildProgressWindow::TBuildProgressWindow(QWidget* parent, QString title, int delayMs)
    : parent_(parent), title_(std::move(title)), delayMs_(delayMs)
{
    clock_.start();
}

TBuildProgressWindow::~TBuildProgressWindow()
{
    if (shown_)
        QApplication::restoreOverrideCursor();
}

labels::TBuildProgress TBuildProgressWindow::Progress()
{
    return [this](labels::TBuildStep step, qint64 done, qint64 total) { return tell(step, done, total); };
}

QString TBuildProgressWindow::TextFor(labels::TBuildStep step, qint64 done, qint64 total)
{
    switch (step) {
    case labels::TBuildStep::Copying: return QApplication::translate("TBuildProgressWindow", "Copying the log...");
    case labels::TBuildStep::Selecting:
        return QApplication::translate("TBuildProgressWindow", "Selecting the QSOs whose card has not been sent...");
    case labels::TBuildStep::Filling: break;
    }
    return QApplication::translate("TBuildProgressWindow", "Building labels: %1 of %2")
        .arg(QLocale().toString(done), QLocale().toString(total));
}

bool TBuildProgressWindow::tell(labels::TBuildStep step, qint64 done, qint64 total)
{
    if (!dialog_) {
        if (clock_.elapsed() < delayMs_)
            return true;
        // Modal, so that nothing else of the program takes input while the
        // build goes on; its closing is no activation of the main window.
        dialog_ = std::make_unique<QProgressDialog>(parent_);
        dialog_->setWindowTitle(title_);
        dialog_->setWindowModality(Qt::ApplicationModal);
        dialog_->setProperty(kActivationIgnored, true);
        dialog_->setAutoReset(false);
        dialog_->setAutoClose(false);
        dialog_->setMinimumDuration(0);
        dialog_->setMinimumWidth(360);
        dialog_->show();
        // The pointer over the window is the plain one, for its Cancel.
        QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
        shown_ = true;
    }
    dialog_->setLabelText(TextFor(step, done, total));
    // A step without a count shows the busy bar.
    const bool counted = step == labels::TBuildStep::Filling && total > 0;
    dialog_->setMaximum(counted ? 1000 : 0);
    dialog_->setValue(counted ? int(done * 1000 / total) : 0);
    QApplication::processEvents();
    return !dialog_->wasCanceled();
}

}  // namespace app
