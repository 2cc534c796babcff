/*
 * Turns the report's menu model for a component into a QMenu and connects its items to the
 * document. A click on an item with a handler runs that handler in a transaction on the component,
 * while a Position item without one opens the position dialog. The dialog converts the component's
 * bounds to the report's unit and back, and pushes a bounds command on the undo stack only if they
 * changed.
 */
#include "panels/popuppresenter.h"

#include "core/commands.h"
#include "core/document.h"
#include "core/geometry.h"

#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QMenu>
#include <QPointer>

namespace designer {

std::unique_ptr<QMenu> BuildComponentMenu(TppDesignDocument& document, TppCustomComponent* component, QWidget* parent)
{
    auto menu = std::make_unique<QMenu>(parent);
    // A null component, or one that belongs to no report, gives an empty menu and not a null
    // pointer.
    TppReport* report = component ? component->Report() : nullptr;
    if (!report)
        return menu;
    TppPopupMenu* model = report->PopupMenuFor(component);
    // The component can be deleted while the menu still exists, so the click handlers hold a
    // guarded pointer and do nothing once it is null.
    QPointer<TppCustomComponent> target(component);
    TppDesignDocument* doc = &document;
    for (const auto& item : model->Items()) {
        if (item->Separator) {
            menu->addSeparator();
            continue;
        }
        QAction* a = menu->addAction(item->Caption);
        a->setObjectName(item->Name);
        a->setEnabled(item->Enabled);
        a->setCheckable(item->Checkable);
        a->setChecked(item->Checked);
        // A Position item that brings its own OnClick is not special and takes the general path
        // below.
        if (item->Name == QLatin1String("Position") && !item->OnClick) {
            QObject::connect(a, &QAction::triggered, menu.get(), [doc, target, parent] {
                if (target)
                    EditPosition(*doc, target, parent);
            });
            continue;
        }
        // The lambda keeps its own copy of the handler, so it doesn't depend on the menu item
        // living on. An item without a handler stays in the menu, but a click on it does nothing.
        const std::function<void()> click = item->OnClick;
        if (!click)
            continue;
        const QString caption = item->Caption;
        QObject::connect(a, &QAction::triggered, menu.get(), [doc, target, click, caption] {
            if (!target)
                return;
            QList<TppComponent*> objects = {target.data()};
            // The caption names the undo step without its mnemonic marks: "&Visible" is recorded
            // as "Visible".
            doc->Transaction(QString(caption).remove(QLatin1Char('&')), objects, click);
        });
    }
    return menu;
}

bool EditPosition(TppDesignDocument& document, TppCustomComponent* component, QWidget* parent)
{
    const model::TppUnitType units = document.Report().Units();
    const int ppi = TppCustomComponent::PixelsPerInch();
    QDialog dialog(parent);
    dialog.setWindowTitle(QCoreApplication::translate("DesignerPopup", "Position"));
    auto* form = new QFormLayout(&dialog);
    const QRect now = BoundsOf(component);
    const int values[] = {now.left(), now.top(), now.width(), now.height()};
    const char* names[] = {"Left", "Top", "Width", "Height"};
    QDoubleSpinBox* boxes[4];
    double shown[4];
    for (int i = 0; i < 4; ++i) {
        boxes[i] = new QDoubleSpinBox(&dialog);
        boxes[i]->setObjectName(QString::fromLatin1(names[i]));
        boxes[i]->setDecimals(units == model::utInches ? 4 : (units == model::utMillimeters ? 3 : 0));
        // Left and Top (the first two) may be negative; Width and Height start at 0.
        boxes[i]->setRange(i < 2 ? -100000 : 0, 100000);
        boxes[i]->setSuffix(QLatin1Char(' ') + designer::UnitSuffix(units));
        boxes[i]->setValue(designer::ToUnits(values[i], units, ppi));
        // Read back from the box because setValue rounds to the decimals set above: with three
        // decimals, 12.3456 is held as 12.346. Comparing with the unrounded number would make an
        // untouched box look edited.
        shown[i] = boxes[i]->value();
        form->addRow(QString::fromLatin1(names[i]), boxes[i]);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    int v[4];
    for (int i = 0; i < 4; ++i)
        v[i] = designer::FromUnits(boxes[i]->value(), units, ppi);
    // A value shown rounded and left as it was keeps its exact stored value.
    for (int i = 0; i < 4; ++i)
        if (boxes[i]->value() == shown[i])
            v[i] = values[i];
    // A size entered as 0 becomes 1, so the component can't collapse to nothing.
    const QRect to(v[0], v[1], std::max(1, v[2]), std::max(1, v[3]));
    if (to != now)
        document.UndoStack().push(new TppSetBoundsCommand(QCoreApplication::translate("DesignerPopup", "Position"),
                                                          {TppSetBoundsCommand::ChangeFor(component, to)}));
    return true;
}

}  // namespace designer
