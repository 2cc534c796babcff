/*
 * Ties printing and undo to the main window: a print handler and a window action both look up the
 * data directory through the label table each time they run, not once at installation.
 */
#include "qslmarking.h"

#include "myEURpt.h"

#include "engine/table.h"
#include "qslround/markdialog.h"

#include <QAction>
#include <QFileInfo>
#include <QPointer>

namespace app {

namespace {

// The labels are where the window's label table is, as it resolves now.
QString dataDirOf(const TmyEndUserSolution& window)
{
    return QFileInfo(window.tbQSLLabels->FilePath()).absolutePath();
}

}  // namespace

void InstallQslMarking(TmyEndUserSolution& window)
{
    // The handler is stored outside the window, so it holds a QPointer, which turns null once the
    // window is destroyed; a later print then asks nothing.
    QPointer<TmyEndUserSolution> alive(&window);
    devices::setPrintedHandler([alive](const devices::PrintedPages& printed, QWidget* parent) {
        if (alive)
            qslround::AskToMarkPrinted(printed, dataDirOf(*alive), parent ? parent : alive.data());
    });
    QObject::connect(&window, &QObject::destroyed, [] { devices::setPrintedHandler({}); });

    auto* undo = new QAction(QObject::tr("&Undo Last Marking..."), &window);
    undo->setObjectName(QStringLiteral("actUndoMarking"));
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z));
    undo->setShortcutContext(Qt::WindowShortcut);
    // Passing the window as context ends the connection with it, so the captured reference cannot
    // dangle.
    QObject::connect(undo, &QAction::triggered, &window, [&window] { qslround::UndoLastMarkingCommand(dataDirOf(window), &window); });
    window.addAction(undo);
    // This policy builds the context menu from the window's own actions, so the menu entry depends
    // on addAction, as does the shortcut.
    window.setContextMenuPolicy(Qt::ActionsContextMenu);
}

}  // namespace app
