/*
 * Counts the pages drawn from a wrapped source and reports each count to a progress function,
 * which can be one backed by a dialog. When that function answers false, nextPage throws and the
 * page just fetched is dropped. The dialog's total is asked for at every report, so it may become
 * known or change during the run.
 */
#include "report/devices/progress.h"

#include "report/draw/errors.h"

#include <QApplication>
#include <QPointer>
#include <QProgressDialog>

#include <memory>

namespace devices {

TppProgressSource::TppProgressSource(TppPageSource& source, TppProgress progress)
    : m_source(source), m_progress(std::move(progress))
{
}

std::unique_ptr<TppPage> TppProgressSource::nextPage()
{
    std::unique_ptr<TppPage> page = m_source.nextPage();
    if (page) {
        ++m_done;
        if (m_progress && !m_progress(m_done))
            throw draw::Cancelled();
    }
    return page;
}

namespace {

// The dialog lives as long as the progress function that updates it.
struct DialogHolder {
    // Becomes null if the parent deletes the dialog first; deleting null then does nothing.
    QPointer<QProgressDialog> dialog;
    ~DialogHolder() { delete dialog.data(); }
};

}  // namespace

TppProgress progressDialog(QWidget* parent, const QString& what, std::function<int()> total)
{
    auto holder = std::make_shared<DialogHolder>();
    holder->dialog = new QProgressDialog(parent);
    QProgressDialog* d = holder->dialog;
    d->setWindowTitle(what);
    d->setLabelText(QObject::tr("%1: page 0").arg(what));
    d->setCancelButtonText(QObject::tr("Cancel"));
    d->setWindowModality(Qt::WindowModal);
    d->setMinimumDuration(400);
    // A range of 0 to 0 shows a busy indicator.
    d->setRange(0, 0);
    d->setAutoClose(false);
    d->setAutoReset(false);
    return [holder, what, total](int done) {
        QProgressDialog* d = holder->dialog;
        if (d == nullptr)
            return false;
        const int all = total ? total() : 0;
        if (all > 0 && d->maximum() != all)
            d->setRange(0, all);
        d->setLabelText(all > 0 ? QObject::tr("%1: page %2 of %3").arg(what).arg(done).arg(all)
                                : QObject::tr("%1: page %2").arg(what).arg(done));
        d->setValue(all > 0 ? std::min(done, all) : 0);
        // Delivers a pending click on Cancel before the flag is read.
        QApplication::processEvents();
        return !d->wasCanceled();
    };
}

}  // namespace devices
