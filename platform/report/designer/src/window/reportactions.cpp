// The View and Report menus: zoom, grid, units; bands, columns, page setup,
// the report's data pipeline.
#include "window/designerwindow.h"

#include "window/groupdialog.h"
#include "window/pagesetupdialog.h"

#include "core/bands.h"
#include "core/commands.h"
#include "core/datasources.h"
#include "core/document.h"
#include "surface/scene.h"
#include "surface/view.h"

#include "report/model/band.h"
#include "report/model/group.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QSpinBox>

namespace designer {

namespace {

// One band the user can switch on and off. The meta-object serves both to find the band in the
// report and to create a new one; the name is the key under which the menu looks its action up
// again.
struct BandChoice {
    const QMetaObject* cls;
    const char* name;
    const char* text;
};

// The rows appear in the menu in this order. The texts are only marked for translation here, since
// static data is set up before a translator can be installed; buildReportMenu translates them in
// the same context.
const BandChoice kOptionalBands[] = {
    {&TppTitleBand::staticMetaObject, "actionTitleBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "&Title")},
    {&TppHeaderBand::staticMetaObject, "actionHeaderBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "Page &Header")},
    {&TppColumnHeaderBand::staticMetaObject, "actionColumnHeaderBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "&Column Header")},
    {&TppColumnFooterBand::staticMetaObject, "actionColumnFooterBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "Column F&ooter")},
    {&TppFooterBand::staticMetaObject, "actionFooterBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "Page &Footer")},
    {&TppSummaryBand::staticMetaObject, "actionSummaryBand",
     QT_TRANSLATE_NOOP("TppDesignerWindow", "&Summary")},
};

}  // namespace

void TppDesignerWindow::buildViewMenu()
{
    QMenu* view = menuBar()->addMenu(tr("&View"));
    // Zoom steps are 25 percentage points, not a factor: 100 goes to 125, then to 150. No limit is
    // applied here.
    addAction(view, QStringLiteral("actionZoomIn"), tr("Zoom &In"), QKeySequence::ZoomIn,
              [this] { m_view->SetZoom(m_view->Zoom() + 25); });
    addAction(view, QStringLiteral("actionZoomOut"), tr("Zoom &Out"), QKeySequence::ZoomOut,
              [this] { m_view->SetZoom(m_view->Zoom() - 25); });
    addAction(view, QStringLiteral("actionZoom100"), tr("&100 %"), {}, [this] { m_view->SetZoom(100); });
    addAction(view, QStringLiteral("actionFitWidth"), tr("Fit &Width"), {},
              [this] { m_view->SetZoom(m_view->FitWidthZoom()); });
    view->addSeparator();
    QAction* grid = addAction(view, QStringLiteral("actionGrid"), tr("Show &Grid"), {}, [] {});
    grid->setCheckable(true);
    grid->setChecked(m_scene->GridVisible());
    // Connected after setChecked, so that taking over the scene's state does not write it straight
    // back. The handler given to addAction is empty because the work is done here, with the new
    // state as argument.
    connect(grid, &QAction::toggled, this, [this](bool on) { m_scene->SetGridVisible(on); });
    QAction* snap = addAction(view, QStringLiteral("actionSnap"), tr("&Snap to Grid"), {}, [] {});
    snap->setCheckable(true);
    snap->setChecked(m_scene->SnapToGrid());
    connect(snap, &QAction::toggled, this, [this](bool on) { m_scene->SetSnapToGrid(on); });
    view->addSeparator();
    auto* units = new QActionGroup(this);
    const struct {
        const char* name;
        const char* text;
        model::TppUnitType unit;
    } choices[] = {
        {"actionInches", "&Inches", model::utInches},
        {"actionMillimeters", "&Millimetres", model::utMillimeters},
        {"actionScreenPixels", "Screen &Pixels", model::utScreenPixels},
    };
    for (const auto& c : choices) {
        // Copied so that the lambda holds a plain value; the choices array is local and gone by
        // the time the action fires.
        const int unit = c.unit;
        QAction* a = addAction(view, QString::fromLatin1(c.name), QString::fromLatin1(c.text), {},
                               [this, unit] { SetUnits(unit); });
        a->setCheckable(true);
        a->setChecked(m_report.Units() == c.unit);
        // An action group is exclusive by default, so checking one unit unchecks the others.
        units->addAction(a);
    }
}

// The entries are created once, but whatever depends on the report (band check marks, group lists,
// pipelines) is brought up to date each time its menu is about to show. Changes made elsewhere,
// such as by undo, therefore need no notice to the menu.
void TppDesignerWindow::buildReportMenu()
{
    QMenu* menu = menuBar()->addMenu(tr("&Report"));
    for (const BandChoice& b : kOptionalBands) {
        const QMetaObject* cls = b.cls;
        QAction* a = addAction(menu, QString::fromLatin1(b.name), QCoreApplication::translate("TppDesignerWindow", b.text), {},
                               [] {});
        a->setCheckable(true);
        // Must stay on triggered: the setChecked calls made when the menu opens emit toggled,
        // which would add or remove bands just by showing the menu.
        connect(a, &QAction::triggered, this, [this, cls](bool on) { ToggleBand(*cls, on); });
    }
    connect(menu, &QMenu::aboutToShow, this, [this] {
        for (const BandChoice& b : kOptionalBands)
            Action(QString::fromLatin1(b.name))->setChecked(m_report.BandOfClass(*b.cls) != nullptr);
    });
    menu->addSeparator();
    addAction(menu, QStringLiteral("actionAddGroup"), tr("Add &Group..."), {}, [this] { AddGroup(); });
    QMenu* settings = menu->addMenu(tr("Group &Settings"));
    QMenu* remove = menu->addMenu(tr("&Remove Group"));
    connect(menu, &QMenu::aboutToShow, this, [this, settings, remove] {
        settings->clear();
        for (TppGroup* g : GroupsOf(m_report)) {
            // Turns null if the group is destroyed while its entry still exists; the handler then
            // does nothing.
            QPointer<TppGroup> target(g);
            connect(settings->addAction(g->BreakName()), &QAction::triggered, this, [this, target] {
                if (target)
                    EditGroup(target);
            });
        }
        // With no groups the submenu is greyed out instead of opening empty.
        settings->setEnabled(!settings->isEmpty());
        remove->clear();
        for (TppGroup* g : GroupsOf(m_report)) {
            QPointer<TppGroup> target(g);
            connect(remove->addAction(g->BreakName()), &QAction::triggered, this, [this, target] {
                if (target)
                    m_document->UndoStack().push(new TppRemoveCommand(tr("Remove group"), {target.data()}));
            });
        }
        remove->setEnabled(!remove->isEmpty());
    });
    menu->addSeparator();
    addAction(menu, QStringLiteral("actionColumns"), tr("C&olumns..."), {}, [this] { EditColumns(); });
    addAction(menu, QStringLiteral("actionReportPageSetup"), tr("&Page Setup..."), {}, [this] { EditPageSetup(); });
    menu->addSeparator();
    // The pipeline the report's detail band runs over; checked: the current one.
    QMenu* data = menu->addMenu(tr("&Data"));
    data->setObjectName(QStringLiteral("menuReportData"));
    connect(data, &QMenu::aboutToShow, this, [this, data] {
        data->clear();
        auto* group = new QActionGroup(data);
        // Captures by reference, which is fine because it is called only within this handler. The
        // inner lambda outlives the handler and so captures by value.
        auto offer = [&](const QString& text, TppDataPipeline* pipeline) {
            QAction* a = data->addAction(text);
            a->setCheckable(true);
            a->setChecked(m_report.DataPipeline() == pipeline);
            group->addAction(a);
            QPointer<TppDataPipeline> target(pipeline);
            // A null target has two meanings: "(none)" was chosen, or the pipeline has been
            // destroyed since. The none flag keeps them apart, so a vanished pipeline does not
            // clear the report's choice.
            connect(a, &QAction::triggered, this, [this, target, none = pipeline == nullptr] {
                if (none || target)
                    ChooseReportPipeline(*m_document, target);
            });
        };
        offer(tr("(none)"), nullptr);
        for (TppDataPipeline* p : ReportPipelines(m_report))
            offer(PipelineCaption(p), p);
    });
}

// Choosing the unit already in use changes nothing. The value is cast unchecked, so callers must
// pass a TppUnitType value; it travels as that enum, not as an int.
void TppDesignerWindow::SetUnits(int units)
{
    if (m_report.Units() != units)
        m_document->SetProperty({&m_report}, "Units", QVariant::fromValue(model::TppUnitType(units)));
}

// Makes the band's presence match the wanted state, and returns at once if it already does. Both
// directions go through the undo stack.
void TppDesignerWindow::ToggleBand(const QMetaObject& cls, bool present)
{
    TppBand* band = m_report.BandOfClass(cls);
    if (present == (band != nullptr))
        return;
    if (!present) {
        m_document->UndoStack().push(new TppRemoveCommand(tr("Remove band"), {band}));
        return;
    }
    // Needs a constructor of the class that is invokable with a QObject parent; without one
    // newInstance gives null and nothing is added. The parent is null so that the unique_ptr is
    // the sole owner until the command takes over.
    std::unique_ptr<TppComponent> fresh(qobject_cast<TppBand*>(cls.newInstance(Q_ARG(QObject*, nullptr))));
    if (!fresh)
        return;
    // Set before the insertion, so the band enters the report with its height and no second
    // command is needed.
    static_cast<TppBand*>(fresh.get())->setmmHeight(designer::kNewBandHeight);
    const int index = m_report.BandInsertIndex(cls);
    std::vector<TppInsertCommand::Item> items;
    // Items own their component and can only be moved, which rules out a braced initialiser list
    // for the vector.
    items.push_back({&m_report, index, std::move(fresh), nullptr});
    m_document->UndoStack().push(new TppInsertCommand(tr("Add band"), std::move(items)));
}

void TppDesignerWindow::AddGroup()
{
    TppGroupDialog dialog(m_report, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // A null result means no break field was given. The dialog is already closed by then, so the
    // user has to open it again.
    std::unique_ptr<TppGroup> group = dialog.MakeGroup();
    if (!group) {
        reportError(tr("A group needs a field to break on."));
        return;
    }
    // After the last group: groups nest in the order the report holds them.
    int index = int(m_report.Children().size());
    std::vector<TppInsertCommand::Item> items;
    // The index equals the child count: with five children, bands included, the group goes in at
    // 5, the end.
    items.push_back({&m_report, index, std::unique_ptr<TppComponent>(group.release()), nullptr});
    m_document->UndoStack().push(new TppInsertCommand(tr("Add group"), std::move(items)));
}

void TppDesignerWindow::EditGroup(TppGroup* group)
{
    TppGroupDialog dialog(m_report, *group, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The group is changed only after OK, inside the transaction that names it as the affected
    // object.
    m_document->Transaction(tr("Group Settings"), {group}, [&] { dialog.ApplyTo(*group); });
    m_scene->Rebuild();
}

// Edits the column count, width and positions together. Nothing reaches the report until OK was
// pressed and every position has been checked.
void TppDesignerWindow::EditColumns()
{
    QDialog dialog(this);
    dialog.setWindowTitle(tr("Columns"));
    auto* form = new QFormLayout(&dialog);
    auto* count = new QSpinBox(&dialog);
    count->setObjectName(QStringLiteral("columnCount"));
    count->setRange(1, 20);
    count->setValue(m_report.Columns());
    auto* width = new QDoubleSpinBox(&dialog);
    width->setObjectName(QStringLiteral("columnWidth"));
    // Unit and resolution are read once, so the width is converted back with the same values it
    // was shown with.
    const model::TppUnitType units = m_report.Units();
    const int ppi = TppCustomComponent::PixelsPerInch();
    // Decimals and range come before the value: a spin box rounds and clamps what it is given, and
    // its default range ends at 99.99.
    width->setDecimals(units == model::utInches ? 4 : 3);
    width->setRange(0, 100000);
    width->setSuffix(QLatin1Char(' ') + designer::UnitSuffix(units));
    width->setValue(designer::ToUnits(m_report.mmColumnWidth(), units, ppi));
    // Read back from the box, after its rounding, to tell later whether the user changed the
    // width.
    const double shownWidth = width->value();
    auto* positions = new QLineEdit(m_report.ColumnPositions().join(QLatin1Char(' ')), &dialog);
    positions->setObjectName(QStringLiteral("columnPositions"));
    positions->setToolTip(tr("Left edges from the paper's left edge, thousandths of a millimetre"));
    form->addRow(tr("Columns"), count);
    form->addRow(tr("Column width"), width);
    form->addRow(tr("Positions"), positions);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Empty parts are skipped, so repeated spaces do no harm and a blank field gives an empty
    // list.
    QStringList list = positions->text().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    for (const QString& p : std::as_const(list)) {
        bool ok = false;
        // Only tests the text; the strings themselves are stored. "12.5" and "abc" are refused,
        // "-5" passes.
        p.toInt(&ok);
        if (!ok) {
            reportError(tr("'%1' is not a column position").arg(p));
            return;
        }
    }
    // An untouched width keeps its stored value, as a round trip would shift it: 25000 shows as
    // 0.9843 inches, which converts back to about 25001.
    const int micros = width->value() == shownWidth ? m_report.mmColumnWidth() : designer::FromUnits(width->value(), units, ppi);
    m_document->Transaction(tr("Columns"), {&m_report}, [&] {
        m_report.setColumns(count->value());
        m_report.setmmColumnWidth(micros);
        m_report.setColumnPositions(list);
    });
}

// The dialog works on the report's printer setup, which must exist, while the transaction names
// the report itself as the changed object.
void TppDesignerWindow::EditPageSetup()
{
    TppPageSetupDialog dialog(*m_report.PrinterSetup(), this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    m_document->Transaction(tr("Page Setup"), {&m_report}, [&] { dialog.Apply(*m_report.PrinterSetup()); });
}

}  // namespace designer
