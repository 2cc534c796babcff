/*
 * Puts the registered palettes on the main window as tool bars of checkable buttons, and builds
 * them afresh when the palette notifier signals a change. The buttons share one action group
 * across the bars, so arming one class releases the one before. A toggle goes out as Armed with
 * the class name, or with an empty string when the button is released.
 */
#include "panels/palettebar.h"

#include "panels/paletteimages.h"

#include "core/palettes.h"

#include <QAction>
#include <QActionGroup>
#include <QMainWindow>
#include <QToolBar>

namespace designer {

TppPaletteBars::TppPaletteBars(QMainWindow* window) : QObject(window), m_window(window)
{
    connect(&TppPaletteNotifier::Instance(), &TppPaletteNotifier::Changed, this, &TppPaletteBars::rebuild);
    rebuild();
}

QAction* TppPaletteBars::ActionFor(const QString& className) const
{
    for (QToolBar* bar : m_bars)
        for (QAction* a : bar->actions())
            if (a->objectName() == className)
                return a;
    return nullptr;
}

void TppPaletteBars::Disarm()
{
    if (m_group && m_group->checkedAction())
        m_group->checkedAction()->setChecked(false);
}

void TppPaletteBars::rebuild()
{
    for (QToolBar* bar : std::as_const(m_bars)) {
        m_window->removeToolBar(bar);
        delete bar;
    }
    m_bars.clear();
    // The buttons were deleted with the bars that own them, so the group is empty by now; on the
    // first run it is null, which delete accepts.
    delete m_group;
    m_group = new QActionGroup(this);
    // Optional exclusivity lets a click on the checked button release it, leaving no class armed.
    m_group->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    for (const QString& palette : PaletteNames()) {
        const QList<TppPaletteEntry> entries = PaletteEntriesOf(palette);
        if (entries.isEmpty())
            continue;
        auto* bar = new QToolBar(palette, m_window);
        bar->setObjectName(palette);
        bar->setIconSize(QSize(16, 16));
        for (const TppPaletteEntry& e : entries) {
            const QString cls = QString::fromLatin1(e.ComponentClass->className());
            QAction* a = bar->addAction(QIcon(PaletteImage(cls)), PaletteHint(e));
            a->setObjectName(cls);
            a->setToolTip(PaletteHint(e));
            a->setCheckable(true);
            m_group->addAction(a);
            connect(a, &QAction::toggled, this, [this, cls](bool on) { emit Armed(on ? cls : QString()); });
        }
        m_window->addToolBar(Qt::TopToolBarArea, bar);
        m_bars.append(bar);
    }
}

}  // namespace designer
