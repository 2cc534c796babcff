#include "report/querywatch/querywatch.h"

#include "report/querywatch/querywait.h"

#include <QApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace report {

namespace {


QPointer<QDialog>& shownWindow()
{
    static QPointer<QDialog> window;
    return window;
}

// The window: what runs, for how long, and Cancel. Escape and closing the
// window cancel too.
class TppQueryWaitWindow : public QDialog {
public:
    TppQueryWaitWindow(QWidget* parent, TppQueryWait& wait) : QDialog(parent), m_wait(wait)
    {
        setObjectName(QStringLiteral("queryWaitWindow"));
        setWindowTitle(QApplication::translate("TppQueryWaitWindow", "Running the query"));
        setWindowModality(Qt::ApplicationModal);
        setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
        auto* running = new QLabel(QApplication::translate("TppQueryWaitWindow", "Running the query..."));
        running->setObjectName(QStringLiteral("queryText"));
        m_elapsed = new QLabel(QueryElapsedText(0));
        m_elapsed->setObjectName(QStringLiteral("queryElapsed"));
        auto* cancel = new QPushButton(QApplication::translate("TppQueryWaitWindow", "Cancel"));
        cancel->setObjectName(QStringLiteral("queryCancel"));
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch();
        buttons->addWidget(cancel);
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(running);
        layout->addWidget(m_elapsed);
        layout->addLayout(buttons);
        // A small window of a fixed size: nothing in it to stretch.
        running->setMinimumWidth(260);
        layout->setSizeConstraint(QLayout::SetFixedSize);
        cancel->setFocus();
    }

    void setElapsed(int elapsedMs)
    {
        const QString elapsed = QueryElapsedText(elapsedMs);
        if (m_elapsed->text() != elapsed)
            m_elapsed->setText(elapsed);
    }

    void reject() override
    {
        m_wait.cancel();
        m_elapsed->setText(QApplication::translate("TppQueryWaitWindow", "Cancelling..."));
    }

private:
    TppQueryWait& m_wait;
    QLabel* m_elapsed;
};

}  // namespace

struct TppQueryWatch::State {
    TppQueryWait wait;
    QPointer<TppQueryWaitWindow> window;
    bool alive = true;

    bool ask(int elapsedMs)
    {
        if (!alive)
            return false;
        const TppQueryWait::Answer answer = wait.ask(elapsedMs);
        if (answer.showWindow)
            show();
        if (answer.letEvents && window) {
            window->setElapsed(elapsedMs);
            wait.enterEvents();
            // An error of an event handler is its own; it must not pass
            // into the query.
            try {
                QApplication::processEvents();
            } catch (...) {
            }
            wait.leaveEvents();
        }
        return answer.cancel;
    }

    void ended()
    {
        if (alive && wait.ended())
            hide();
    }

    void show()
    {
        QWidget* over = QApplication::activeModalWidget();
        if (!over)
            over = QApplication::activeWindow();
        window = new TppQueryWaitWindow(over, wait);
        shownWindow() = window.data();
        // The plain pointer over the window, for its Cancel, whatever the
        // work under it shows.
        QApplication::setOverrideCursor(Qt::ArrowCursor);
        window->show();
        window->raise();
        window->activateWindow();
    }

    void hide()
    {
        if (!window)
            return;
        QApplication::restoreOverrideCursor();
        delete window.data();
    }
};

TppQueryWatch::TppQueryWatch() : m_state(std::make_shared<State>()), m_previous(engine::sqlWatch())
{
    // The queries hold the state, not the watch: one still open after the
    // watch has gone finds it no longer alive.
    const std::shared_ptr<State> state = m_state;
    engine::setSqlWatch({0, [state](int elapsedMs) { return state->ask(elapsedMs); }, [state] { state->ended(); }});
}

TppQueryWatch::~TppQueryWatch()
{
    m_state->hide();
    m_state->alive = false;
    engine::setSqlWatch(m_previous);
}

QDialog* QueryWaitWindow()
{
    QDialog* window = shownWindow().data();
    return window && window->isVisible() ? window : nullptr;
}

}  // namespace report
