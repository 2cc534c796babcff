/*
 * Runs the report designer as a modal window over the report that has been set, and keeps the
 * window's placement in an ini file between runs. ShowModal checks the report, builds the window,
 * waits in a nested event loop until it is hidden, then saves the placement and deletes the
 * window. m_window is set only for that stretch, so UndoStack gives null outside it and a second
 * ShowModal is refused.
 */
#include "report/designer/designer.h"

#include "core/bands.h"
#include "core/document.h"
#include "core/palettes.h"
#include "window/designerwindow.h"

#include "report/dictionary/dictionary.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QStandardPaths>

// Q_INIT_RESOURCE must not be expanded inside a namespace, which is why this helper stands outside
// designer.
static void initPaletteImages()
{
    Q_INIT_RESOURCE(palette);
}

namespace designer {

void InitializeDesigner()
{
    initPaletteImages();
    designer::InstallPalettes();
}

TppDataSettings::TppDataSettings(QObject* parent)
    : QObject(parent)
{
}

// The cast gives null both when no dictionary is held and when the held object is of another
// class.
TppDataDictionary* TppDataSettings::DataDictionary() const
{
    return qobject_cast<TppDataDictionary*>(m_dataDictionary.data());
}

void TppDataSettings::setDataDictionary(TppDataDictionary* d)
{
    m_dataDictionary = d;
}

// Copies member by member because a QObject has no copy assignment. The dictionary itself is
// shared, not duplicated, and the parent stays as it was.
void TppDataSettings::Assign(const TppDataSettings& other)
{
    m_allowEditSQL = other.m_allowEditSQL;
    m_databaseName = other.m_databaseName;
    m_databaseType = other.m_databaseType;
    m_sessionType = other.m_sessionType;
    m_sqlType = other.m_sqlType;
    m_useDataDictionary = other.m_useDataDictionary;
    m_dataDictionary = other.m_dataDictionary;
}

}  // namespace designer

TppDesigner::TppDesigner(QObject* owner)
    : TppComponent(owner)
    , m_dataSettings(new designer::TppDataSettings(this))
{
    designer::InitializeDesigner();
}

TppDesigner::~TppDesigner() = default;

// The copy is made at the first call and overwritten in place by later ones, so a pointer to it
// stays good for the designer's life.
void TppDesigner::SetRunDataSettings(const designer::TppDataSettings& changed)
{
    if (!m_runDataSettings)
        m_runDataSettings = new designer::TppDataSettings(this);
    m_runDataSettings->Assign(changed);
}

TppDataDictionary* TppDesigner::DictionaryInUse() const
{
    const designer::TppDataSettings* run = RunDataSettings();
    return run->UseDataDictionary() ? run->DataDictionary() : nullptr;
}

TppReport* TppDesigner::Report() const
{
    return m_report;
}

void TppDesigner::setReport(TppReport* report)
{
    m_report = report;
}

// The stack belongs to the open window's document: don't keep the pointer after ShowModal returns.
QUndoStack* TppDesigner::UndoStack() const
{
    return m_window ? &m_window->Document().UndoStack() : nullptr;
}

QString TppDesigner::SettingsFileName()
{
    return QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
        .filePath(QStringLiteral("korvel/designer.ini"));
}

TppDesigner::Placement TppDesigner::WindowPlacement(const QRect& screen) const
{
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    const QRect saved = settings.value(QStringLiteral("Window/Geometry")).toRect();
    Placement p;
    // With nothing saved, toRect gives a null rectangle, which fails this test and leads to the
    // default below.
    if (saved.isValid() && saved.width() > 0 && saved.height() > 0) {
        p.Geometry = saved;
        const int state = settings.value(QStringLiteral("Window/State"), int(designer::wsNormal)).toInt();
        p.State = state == designer::wsMaximized ? designer::wsMaximized : designer::wsNormal;
        return p;
    }
    // The configured values give way at once to this default when nothing
    // has been saved: a normal window, centred.
    const QSize size(std::min(kDefaultWidth, std::max(200, screen.width())),
                     std::min(kDefaultHeight, std::max(200, screen.height())));
    // The screen's own origin is added because a second screen need not start at 0: a window 1000
    // wide on a 1920 wide screen starting at x 1920 lands at 1920 + 460 = 2380.
    p.Geometry = QRect(QPoint(screen.left() + (screen.width() - size.width()) / 2,
                              screen.top() + (screen.height() - size.height()) / 2),
                       size);
    p.State = designer::wsNormal;
    return p;
}

void TppDesigner::SaveWindowPlacement(const Placement& p) const
{
    QSettings settings(SettingsFileName(), QSettings::IniFormat);
    settings.setValue(QStringLiteral("Window/Geometry"), p.Geometry);
    settings.setValue(QStringLiteral("Window/State"), int(p.State));
    settings.sync();
}

void TppDesigner::ShowModal(QWidget* parent)
{
    if (!m_report)
        throw EReportError(tr("Report property of Designer is not assigned."));
    if (m_window)
        throw EReportError(tr("The report designer is open already."));
    // A layout without bands gets the usual three; that is no user change.
    designer::EnsureDesignBands(*m_report);

    auto* window = new designer::TppDesignerWindow(*this, *m_report, parent);
    // The window must outlive its closing, since its geometry is read after the loop and it is
    // deleted by hand below.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->setWindowFlag(Qt::Window, true);
    window->setWindowModality(Qt::ApplicationModal);
    // The workspace reaches the window's undo stack while it is made.
    m_window = window;
    if (m_dataWorkspace)
        if (QWidget* data = m_dataWorkspace(*this, &window->DataPage()))
            window->DataPage().layout()->addWidget(data);
    QScreen* screen = parent && parent->screen() ? parent->screen() : QGuiApplication::primaryScreen();
    const Placement placement = WindowPlacement(screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800));
    window->setGeometry(placement.Geometry);

    QEventLoop loop;
    // Turns null if the window is destroyed while the loop runs, for instance with its parent;
    // then no placement is saved and the delete does nothing.
    QPointer<designer::TppDesignerWindow> guard(window);
    window->installEventFilter(this);
    connect(this, &TppDesigner::Closed, &loop, &QEventLoop::quit);
    if (placement.State == designer::wsMaximized)
        window->showMaximized();
    else
        window->show();
    emit Shown(window);
    // A slot on Shown may have closed the window already. Closed has then been emitted, and a loop
    // started now would have nothing left to end it.
    if (window->isVisible())
        loop.exec();
    if (guard) {
        Placement closing;
        closing.Geometry = guard->normalGeometry().isValid() ? guard->normalGeometry() : guard->geometry();
        closing.State = guard->isMaximized() ? designer::wsMaximized : designer::wsNormal;
        SaveWindowPlacement(closing);
    }
    // Cleared before the delete, so a hide event sent during destruction no longer matches in
    // eventFilter.
    m_window = nullptr;
    delete guard.data();
}

bool TppDesigner::eventFilter(QObject* watched, QEvent* event)
{
    // A minimised window can get a Hide event too but still counts as visible, so the second test
    // keeps the loop running.
    if (watched == m_window && event->type() == QEvent::Hide && !m_window->isVisible())
        emit Closed();
    return TppComponent::eventFilter(watched, event);
}
