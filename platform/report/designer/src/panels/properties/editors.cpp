/*
 * Implements the inspector's editors, which share one cycle. The model calls read, which asks
 * Shared for the value the objects agree on and shows it, or shows a blank when they differ. A
 * user action in the widget then calls write, which passes the value to the site's callback. Since
 * editingFinished also fires when a field merely loses focus, the editors that use it remember
 * whether they are blank or what they last showed, so that leaving a mixed row doesn't overwrite
 * the objects.
 */
#include "panels/properties/editors.h"

#include "core/datasources.h"
#include "core/document.h"
#include "core/geometry.h"
#include "core/snapshot.h"

#include "report/draw/fonts.h"
#include "report/model/customcomponent.h"
#include "report/model/report.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <limits>

namespace designer {

TppPropertyEditor::~TppPropertyEditor() = default;

// Compares the objects with the first one, so values 3, 3 and 5 give nothing, as does an empty
// selection. A single object always agrees with itself.
std::optional<QVariant> TppPropertyEditor::Shared(const QList<QObject*>& objects) const
{
    if (objects.isEmpty())
        return std::nullopt;
    const QVariant first = ReadPropertyPath(objects.first(), m_site.path);
    for (int i = 1; i < objects.size(); ++i)
        if (ReadPropertyPath(objects[i], m_site.path) != first)
            return std::nullopt;
    return first;
}

namespace {

// A pick list that asks for its entries again each time it opens, so that
// a pipeline or group added since the last read is offered.
class RefillingBox : public QComboBox {
public:
    std::function<void()> beforePopup;

    // The refill has to come before the base call, which opens the list with the entries present
    // at that moment.
    void showPopup() override
    {
        if (beforePopup)
            beforePopup();
        QComboBox::showPopup();
    }
};

// Matches the whole dotted path, so a nested property such as "X.Width" is shown as a plain number
// without a unit.
bool inUnits(const QByteArray& path)
{
    return path == "Left" || path == "Top" || path == "Width" || path == "Height";
}

}  // namespace

TppTextEditor::TppTextEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_edit(new QLineEdit)
{
    setWidget(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // Only typing sets the modified flag, so tabbing through a blank mixed field writes
        // nothing. When the objects agree, the text is written even if unchanged, and the model
        // drops a value that the objects already hold.
        if (!m_mixed || m_edit->isModified())
            write(m_edit->text());
    });
}

void TppTextEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_mixed = !value;
    m_edit->setText(value ? value->toString() : QString());
    m_edit->setModified(false);
}

TppIntegerEditor::TppIntegerEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_spin(new QSpinBox)
{
    setWidget(m_spin);
    m_spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    connect(m_spin, &QSpinBox::editingFinished, this, [this] {
        // While the row is mixed, the lowest int stands for blank; finding it still there means
        // the user entered nothing.
        if (!m_mixed || m_spin->value() != m_spin->minimum())
            write(m_spin->value());
    });
}

void TppIntegerEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_mixed = !value;
    // The box shows the special text in place of its minimum. It is a space because an empty
    // string turns the feature off, and the lowest int would then appear as a number.
    m_spin->setSpecialValueText(m_mixed ? QStringLiteral(" ") : QString());
    m_spin->setValue(value ? value->toInt() : m_spin->minimum());
}

TppRealEditor::TppRealEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_spin(new QDoubleSpinBox)
{
    setWidget(m_spin);
    m_spin->setRange(-1e7, 1e7);
    m_spin->setDecimals(3);
    connect(m_spin, &QDoubleSpinBox::editingFinished, this, [this] {
        // Compares with the number as shown and not with the stored one. A stored 1.23456 appears
        // as 1.235, and leaving the field must not write the rounded number back. The same test
        // covers a mixed row, where m_shown is the minimum.
        if (m_spin->value() != m_shown)
            write(m_spin->value());
    });
}

void TppRealEditor::read(const QList<QObject*>& objects)
{
    if (inUnits(Site().path)) {
        // The unit is looked up on each read because it belongs to the report and not to the
        // property. The decimals must be set before setValue, which rounds to those in force:
        // 0.0104 inches would become 0.010 with three decimals.
        const model::TppUnitType units = Site().document->Report().Units();
        m_spin->setDecimals(units == model::utInches ? 4 : units == model::utMillimeters ? 3 : 0);
        m_spin->setSuffix(QLatin1Char(' ') + designer::UnitSuffix(units));
    }
    const auto value = Shared(objects);
    m_spin->setSpecialValueText(value ? QString() : QStringLiteral(" "));
    m_spin->setValue(value ? value->toDouble() : m_spin->minimum());
    // Taken from the box and not from the value, so that it carries the same rounding as the later
    // comparison.
    m_shown = m_spin->value();
}

TppBooleanEditor::TppBooleanEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_check(new QCheckBox)
{
    setWidget(m_check);
    // The signal is clicked and not a state change, so setCheckState in read doesn't write back. A
    // click on a partly checked box moves it to checked, so a mixed row is first switched on for
    // the whole selection; after that the box has two states again.
    connect(m_check, &QCheckBox::clicked, this, [this] {
        m_check->setTristate(false);
        write(m_check->checkState() == Qt::Checked);
    });
}

void TppBooleanEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_check->setTristate(!value);
    m_check->setCheckState(!value ? Qt::PartiallyChecked : value->toBool() ? Qt::Checked : Qt::Unchecked);
}

TppEnumEditor::TppEnumEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_box(new QComboBox)
{
    setWidget(m_box);
    const QMetaEnum me = Site().property.enumerator();
    // Items carry the enumerator's number as data, so reading and writing go by value and the
    // order of the keys doesn't matter.
    for (int k = 0; k < me.keyCount(); ++k)
        m_box->addItem(QString::fromLatin1(me.key(k)), me.value(k));
    connect(m_box, &QComboBox::activated, this,
            [this](int index) { write(OrdinalVariant(Site().property, m_box->itemData(index).toInt())); });
}

void TppEnumEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    // A value that matches no key leaves the box blank too, because findData then returns -1.
    m_box->setCurrentIndex(value ? m_box->findData(ReadOrdinal(*value)) : -1);
}

TppFlagsEditor::TppFlagsEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_edit(new QLineEdit)
{
    setWidget(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (m_mixed && !m_edit->isModified())
            return;
        bool ok = false;
        const int bits = Site().property.enumerator().keysToValue(m_edit->text().toLatin1().constData(), &ok);
        // Empty text clears the flags by writing 0, whatever the parser reports for it. Text with
        // an unknown name writes nothing.
        if (ok || m_edit->text().isEmpty())
            write(OrdinalVariant(Site().property, ok ? bits : 0));
    });
}

void TppFlagsEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_mixed = !value;
    m_edit->setText(value ? QString::fromLatin1(Site().property.enumerator().valueToKeys(ReadOrdinal(*value))) : QString());
    m_edit->setModified(false);
}

TppColourEditor::TppColourEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_button(new QPushButton)
{
    setWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        const QColor chosen = QColorDialog::getColor(m_colour, m_button);
        // Cancelling the colour dialog returns an invalid colour, which must not reach the
        // objects.
        if (chosen.isValid())
            write(chosen);
    });
}

void TppColourEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_colour = value ? value->value<QColor>() : QColor();
    // Tells three cases apart: blank when the objects differ, "none" when they share an invalid
    // colour, otherwise the hex name, such as #ff0000 for pure red.
    m_button->setText(!value ? QString() : m_colour.isValid() ? m_colour.name() : QObject::tr("none"));
}

TppLinesEditor::TppLinesEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_button(new QPushButton)
{
    setWidget(m_button);
    connect(m_button, &QPushButton::clicked, this, [this] {
        QDialog dialog(m_button);
        dialog.setWindowTitle(QString::fromLatin1(Site().path));
        auto* layout = new QVBoxLayout(&dialog);
        auto* text = new QPlainTextEdit(m_lines.join(QLatin1Char('\n')), &dialog);
        layout->addWidget(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
        layout->addWidget(buttons);
        connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
        connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        // The list was joined with newlines for editing and is split at them again, so empty lines
        // in the middle survive. Cancel writes nothing.
        if (dialog.exec() == QDialog::Accepted)
            write(text->toPlainText().split(QLatin1Char('\n')));
    });
}

void TppLinesEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_lines = value ? value->toStringList() : QStringList();
    m_button->setText(value ? QObject::tr("%n line(s)...", nullptr, int(m_lines.size())) : QStringLiteral("..."));
}

TppObjectListEditor::TppObjectListEditor(TppEditorSite site, std::function<Entries()> entries,
                                         std::function<QVariant(QObject*)> toValue)
    : TppPropertyEditor(std::move(site)), m_entries(std::move(entries)), m_toValue(std::move(toValue))
{
    auto* box = new RefillingBox;
    box->beforePopup = [this] { fill(); };
    m_box = box;
    setWidget(m_box);
    // Entries are kept as plain QObject pointers, and m_toValue converts the chosen one just
    // before it is written.
    connect(m_box, &QComboBox::activated, this, [this](int index) {
        write(m_toValue(m_box->itemData(index).value<QObject*>()));
    });
}

void TppObjectListEditor::fill()
{
    // The choice is noted before clear, which discards it, and is looked up again among the new
    // entries.
    QObject* current = m_box->currentData().value<QObject*>();
    const bool blank = m_box->currentIndex() < 0;
    m_box->clear();
    // The first entry, with an empty caption and a null object, lets the user remove the
    // reference.
    m_box->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
    for (const auto& [caption, object] : m_entries())
        m_box->addItem(caption, QVariant::fromValue(object));
    // A blank box stays blank, so opening the list on a mixed row doesn't appear to choose "no
    // object". If the noted object is no longer offered, findData gives -1 and max turns that into
    // entry 0.
    m_box->setCurrentIndex(blank ? -1 : std::max(0, m_box->findData(QVariant::fromValue(current))));
}

void TppObjectListEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    // The list must be filled before the search below, or an object added since the last read
    // would not be found.
    fill();
    m_box->setCurrentIndex(value ? std::max(0, m_box->findData(QVariant::fromValue(value->value<QObject*>()))) : -1);
}

TppFieldEditor::TppFieldEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_box(new QComboBox)
{
    setWidget(m_box);
    m_box->setEditable(true);
    // Picking from the list and typing arrive by different signals, so both are connected.
    connect(m_box, &QComboBox::activated, this, [this] { write(m_box->currentText()); });
    connect(m_box->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (!m_mixed || m_box->lineEdit()->isModified())
            write(m_box->currentText());
    });
}

void TppFieldEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_mixed = !value;
    // The fields offered come from the pipeline of the first selected object alone; typing can
    // still name another field.
    auto* element = objects.isEmpty() ? nullptr : qobject_cast<TppCustomComponent*>(objects.first());
    m_box->clear();
    m_box->addItems(PipelineFieldNames(element ? element->DataPipeline() : nullptr));
    // Set after the items, because filling an empty combo box selects its first entry, and a blank
    // or unlisted field would then show that name.
    m_box->setCurrentText(value ? value->toString() : QString());
    m_box->lineEdit()->setModified(false);
}

TppFontNameEditor::TppFontNameEditor(TppEditorSite site)
    : TppPropertyEditor(std::move(site)), m_edit(new QLineEdit), m_printsWith(new QLabel)
{
    // The family it prints with goes under the name, so that both show whole.
    auto* holder = new QWidget;
    auto* column = new QVBoxLayout(holder);
    column->setContentsMargins(0, 0, 0, 2);
    column->setSpacing(0);
    column->addWidget(m_edit);
    column->addWidget(m_printsWith);
    m_printsWith->setObjectName(QStringLiteral("printsWith"));
    m_printsWith->setEnabled(false);
    m_printsWith->setIndent(4);
    m_printsWith->setWordWrap(true);
    setWidget(holder);
    // The widget handed to the view is only a container, so focus given to it is passed on to the
    // line edit.
    holder->setFocusProxy(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        if (!m_mixed || m_edit->isModified())
            write(m_edit->text());
    });
}

void TppFontNameEditor::read(const QList<QObject*>& objects)
{
    const auto value = Shared(objects);
    m_mixed = !value;
    const QString asked = value ? value->toString() : QString();
    m_edit->setText(asked);
    m_edit->setModified(false);
    const QString used = asked.isEmpty() ? QString() : draw::resolveFontFamily(asked);
    // Case is ignored, so "arial" resolved to "Arial" shows no note. An empty name is not resolved
    // and shows none either.
    const bool differs = !used.isEmpty() && used.compare(asked, Qt::CaseInsensitive) != 0;
    m_printsWith->setText(differs ? QObject::tr("prints as %1").arg(used) : QString());
    m_printsWith->setVisible(differs);
    Widget()->setToolTip(differs ? QObject::tr("%1 is not installed: it prints with %2").arg(asked, used) : QString());
}

TppNameEditor::TppNameEditor(TppEditorSite site) : TppPropertyEditor(std::move(site)), m_edit(new QLineEdit)
{
    setWidget(m_edit);
    connect(m_edit, &QLineEdit::editingFinished, this, [this] {
        // No mixed flag is needed, since the model makes this row only for a single object. A name
        // that is already taken is refused by the model, which then makes this editor read the old
        // name back.
        if (m_edit->isModified())
            write(m_edit->text());
    });
}

void TppNameEditor::read(const QList<QObject*>& objects)
{
    auto* component = objects.isEmpty() ? nullptr : qobject_cast<TppComponent*>(objects.first());
    m_edit->setText(component ? component->Name() : QString());
    m_edit->setModified(false);
}

}  // namespace designer
