/*
 * Fills a two-column table with one row per editable property of the selection and writes edits
 * back through the document. Reload takes the selection, and addRows walks the first object's
 * meta-properties, keeps those the others share, and asks editorFor for a widget. The property
 * path in column 0 is the key for lookups, for reading and for writing. Editors hand their values
 * to write, which drops those that change nothing. Changes from the undo stack, the shown objects
 * or their pipelines come back through scheduleReload, which rebuilds all rows.
 */
#include "panels/propertypanel.h"

#include "core/datasources.h"
#include "core/document.h"
#include "core/geometry.h"
#include "core/snapshot.h"

#include "report/model/customcomponent.h"
#include "report/model/group.h"
#include "report/model/report.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMetaEnum>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QUndoStack>
#include <QVBoxLayout>

#include <limits>

namespace {
// Matches whole paths only, so a nested property that ends in Width is not treated as a
// measurement.
bool inUnits(const QByteArray& path)
{
    return path == "Left" || path == "Top" || path == "Width" || path == "Height";
}

// A QObject pointer without a setter is a part of its owner, so its own properties get rows. A
// writable pointer is a reference, for which editorFor offers a list to choose from.
bool isNested(const QMetaProperty& p)
{
    return (p.metaType().flags() & QMetaType::PointerToQObject) && !p.isWritable();
}
}  // namespace

TppInspector::TppInspector(TppDesignDocument& document, QWidget* parent) : QWidget(parent), m_document(document)
{
    setObjectName(QStringLiteral("inspector"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_table = new QTableWidget(0, 2, this);
    m_table->setHorizontalHeaderLabels({QStringLiteral("Property"), QStringLiteral("Value")});
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->verticalHeader()->hide();
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(m_table);
    connect(&document, &TppDesignDocument::SelectionChanged, this, &TppInspector::Reload);
    connect(&document.UndoStack(), &QUndoStack::indexChanged, this, &TppInspector::scheduleReload);
    // Changes of the report count as well as those of the shown objects, because the editors take
    // their unit suffix and decimals from it.
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        if (c == &m_document.Report() || m_objects.contains(c))
            scheduleReload();
    });
    Reload();
}

void TppInspector::scheduleReload()
{
    // Several changes before control returns to the event loop lead to a single rebuild.
    if (m_pending)
        return;
    m_pending = true;
    // Not while an editor's own signal is being delivered.
    QTimer::singleShot(0, this, [this] {
        // Cleared before Reload, so that a change raised during the rebuild can schedule another
        // one.
        m_pending = false;
        Reload();
    });
}

int TppInspector::RowOf(const QString& path) const
{
    for (int r = 0; r < m_table->rowCount(); ++r)
        if (m_table->item(r, 0) && m_table->item(r, 0)->text() == path)
            return r;
    return -1;
}

QWidget* TppInspector::EditorOf(const QString& path) const
{
    const int row = RowOf(path);
    return row < 0 ? nullptr : m_table->cellWidget(row, 1);
}

bool TppInspector::Mixed(const QString& path) const
{
    // Reflects the last Reload; a path without a row counts as not mixed.
    return m_mixed.contains(path);
}

QList<TppComponent*> TppInspector::objects() const
{
    // Objects deleted since the last Reload have become null pointers and are left out, so write
    // never passes them on.
    QList<TppComponent*> out;
    for (const auto& o : m_objects)
        if (o)
            out.append(o);
    return out;
}

void TppInspector::Reload()
{
    // The first selected object becomes the reference: its properties define the rows and its
    // values are what the others are compared with.
    m_objects.clear();
    for (TppCustomComponent* c : m_document.Selection())
        m_objects.append(c);
    m_mixed.clear();
    m_table->setRowCount(0);
    // The field lists follow the pipelines' fields as they change.
    for (const QMetaObject::Connection& c : std::as_const(m_fieldsWatch))
        disconnect(c);
    m_fieldsWatch.clear();
    QList<TppDataPipeline*> watched;
    for (TppCustomComponent* c : m_document.Selection())
        if (TppDataPipeline* p = c->DataPipeline(); p && !watched.contains(p)) {
            // Components often share a pipeline; listing each one once keeps a field change from
            // being connected several times over.
            watched.append(p);
            m_fieldsWatch.append(connect(p, &TppDataPipeline::FieldsChanged, this, &TppInspector::scheduleReload));
        }
    if (m_objects.isEmpty())
        return;
    if (m_objects.size() == 1) {
        // Names are unique, so only one object's can be edited.
        QPointer<TppComponent> object = m_objects.first();
        m_table->insertRow(0);
        m_table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Name")));
        auto* name = new QLineEdit(object->Name());
        // editingFinished also fires when focus leaves, so an unchanged name must be filtered out
        // here. A name already in use is put back to the old one without an undo step.
        connect(name, &QLineEdit::editingFinished, this, [this, name, object] {
            if (!object || name->text() == object->Name())
                return;
            if (!m_document.Report().IsNameUnique(name->text(), object)) {
                name->setText(object->Name());
                return;
            }
            m_document.Transaction(QStringLiteral("Rename"), {object.data()}, [&] { object->setName(name->text()); });
        });
        m_table->setCellWidget(0, 1, name);
    }
    addRows(m_objects.first(), QByteArray(), 0);
}

// Every other selected object has a designable, writable property of the
// same type at the path.
bool TppInspector::common(const QMetaProperty& prop, const QByteArray& path) const
{
    // Starts at 1 because object 0 supplied the property; with a single selection everything
    // passes.
    for (int i = 1; i < m_objects.size(); ++i) {
        const QMetaProperty other = PropertyAtPath(m_objects[i], path);
        if (!other.isValid() || !other.isWritable() || !other.isDesignable() || other.metaType() != prop.metaType())
            return false;
    }
    return true;
}

bool TppInspector::differs(const QByteArray& path, const QVariant& value) const
{
    // Serves two purposes: addRows passes the first object's value to detect a mixed row, and
    // write passes the new value to see whether any object still needs it.
    for (const auto& o : m_objects)
        if (o && ReadPropertyPath(o, path) != value)
            return true;
    return false;
}

void TppInspector::addRows(QObject* object, const QByteArray& prefix, int depth)
{
    // Depths 0 to 3 are walked, so a path has at most four parts. The limit also ends the
    // recursion if nested objects refer back to each other.
    if (!object || depth > 3)
        return;
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        const QByteArray path = prefix + prop.name();
        if (qstrcmp(prop.name(), "objectName") == 0 || !prop.isDesignable())
            continue;
        if (isNested(prop)) {
            // The dot joins the levels: prefix "Font." and property "Size" give the path
            // "Font.Size". Only the first object is walked; common checks the others by that path.
            if (prop.isStored())
                addRows(prop.read(object).value<QObject*>(), path + '.', depth + 1);
            continue;
        }
        if (!prop.isWritable() || !common(prop, path))
            continue;
        const bool mixed = differs(path, prop.read(object));
        QWidget* editor = editorFor(object, prop, path, mixed);
        // A type without an editor gets no row, and must not enter the mixed list either.
        if (!editor)
            continue;
        if (mixed)
            m_mixed.append(QString::fromLatin1(path));
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(path)));
        // The table takes ownership of the editor, which was created without a parent; emptying
        // the table disposes of it.
        m_table->setCellWidget(row, 1, editor);
    }
}

void TppInspector::write(const QByteArray& path, const QVariant& value)
{
    // One differing object is enough to write to all of them, as one step. Editors may therefore
    // call this on every loss of focus without filling the undo stack.
    if (differs(path, value))
        m_document.SetProperty(objects(), path, value);
}

// A mixed row shows no value: no current entry, a blank number, an empty
// text, a partly checked box; leaving it untouched writes nothing.
QWidget* TppInspector::editorFor(QObject* holder, const QMetaProperty& prop, const QByteArray& path, bool mixed)
{
    const QVariant value = prop.read(holder);
    const int type = prop.metaType().id();
    // Enumerations come first, since their type ids are not among the built-in ones tested below.
    if (prop.isEnumType()) {
        const QMetaEnum me = prop.enumerator();
        if (me.isFlag()) {
            // Flags are edited as key names joined by "|". Text with an unknown key writes
            // nothing, while empty text writes 0.
            auto* edit = new QLineEdit(mixed ? QString() : QString::fromLatin1(me.valueToKeys(ReadOrdinal(value))));
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, me, prop, path, mixed] {
                if (mixed && !edit->isModified())
                    return;
                bool ok = false;
                const int bits = me.keysToValue(edit->text().toLatin1().constData(), &ok);
                if (ok || edit->text().isEmpty())
                    write(path, OrdinalVariant(prop, ok ? bits : 0));
            });
            return edit;
        }
        auto* box = new QComboBox;
        // The enum value travels as item data, so keys need not be numbered from 0 or without
        // gaps.
        for (int k = 0; k < me.keyCount(); ++k)
            box->addItem(QString::fromLatin1(me.key(k)), me.value(k));
        box->setCurrentIndex(mixed ? -1 : box->findData(ReadOrdinal(value)));
        // activated fires only on a user's choice, so setting the current index above does not
        // write.
        connect(box, &QComboBox::activated, this,
                [this, box, prop, path](int index) { write(path, OrdinalVariant(prop, box->itemData(index).toInt())); });
        return box;
    }
    if (type == QMetaType::Bool) {
        auto* check = new QCheckBox;
        if (mixed) {
            check->setTristate(true);
            check->setCheckState(Qt::PartiallyChecked);
        } else {
            check->setChecked(value.toBool());
        }
        connect(check, &QCheckBox::clicked, this, [this, check, path] {
            // The first click on a mixed box moves it from partly checked to checked and writes
            // true. Dropping the third state then leaves plain on and off.
            check->setTristate(false);
            write(path, check->checkState() == Qt::Checked);
        });
        return check;
    }
    if (type == QMetaType::Int) {
        auto* spin = new QSpinBox;
        // The full int range keeps a stored value from being clamped merely by being shown.
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        if (mixed) {
            // The minimum stands for "no value" in a mixed row. The text is a space because an
            // empty one would switch the special display off.
            spin->setSpecialValueText(QStringLiteral(" "));
            spin->setValue(spin->minimum());
        } else {
            spin->setValue(value.toInt());
        }
        connect(spin, &QSpinBox::editingFinished, this, [this, spin, path, mixed] {
            if (!mixed || spin->value() != spin->minimum())
                write(path, spin->value());
        });
        return spin;
    }
    if (type == QMetaType::Double) {
        auto* spin = new QDoubleSpinBox;
        spin->setRange(-1e7, 1e7);
        if (inUnits(path)) {
            const ppm::TppUnitType units = m_document.Report().Units();
            spin->setDecimals(units == ppm::utInches ? 4 : units == ppm::utMillimeters ? 3 : 0);
            spin->setSuffix(QLatin1Char(' ') + designer::UnitSuffix(units));
        } else {
            spin->setDecimals(3);
        }
        if (mixed) {
            spin->setSpecialValueText(QStringLiteral(" "));
            spin->setValue(spin->minimum());
        } else {
            spin->setValue(value.toDouble());
        }
        // Taken after rounding: 12.34567 with 3 decimals shows as 12.346. Comparing with this
        // keeps a mere visit to the field from replacing the exact value. In a mixed row it is the
        // minimum, so that is not written either.
        const double shown = spin->value();
        connect(spin, &QDoubleSpinBox::editingFinished, this, [this, spin, path, shown] {
            if (spin->value() != shown)
                write(path, spin->value());
        });
        return spin;
    }
    if (type == QMetaType::QColor) {
        auto* button = new QPushButton;
        const QColor colour = value.value<QColor>();
        button->setText(mixed ? QString() : colour.isValid() ? colour.name() : QStringLiteral("none"));
        connect(button, &QPushButton::clicked, this, [this, button, colour, path] {
            // Cancelling returns an invalid colour, which writes nothing. In a mixed row the
            // dialog opens on the first object's colour.
            const QColor chosen = QColorDialog::getColor(colour, button);
            if (chosen.isValid())
                write(path, chosen);
        });
        return button;
    }
    if (type == QMetaType::QString && path == "DataField") {
        auto* box = new QComboBox;
        box->setEditable(true);
        // The suggestions come from the first object's pipeline. The box is editable, so a field
        // that is not listed can still be typed.
        auto* element = qobject_cast<TppCustomComponent*>(holder);
        box->addItems(PipelineFieldNames(element ? element->DataPipeline() : nullptr));
        box->setCurrentText(mixed ? QString() : value.toString());
        connect(box, &QComboBox::activated, this, [this, box, path] { write(path, box->currentText()); });
        // Picking an entry and then leaving the box signals twice; write drops the second, equal
        // value.
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, path, mixed] {
            if (!mixed || box->lineEdit()->isModified())
                write(path, box->currentText());
        });
        return box;
    }
    if (type == QMetaType::QString) {
        auto* edit = new QLineEdit(mixed ? QString() : value.toString());
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, path, mixed] {
            if (!mixed || edit->isModified())
                write(path, edit->text());
        });
        return edit;
    }
    if (type == QMetaType::QStringList) {
        auto* button = new QPushButton(mixed ? QStringLiteral("...")
                                             : QStringLiteral("%1 line(s)...").arg(value.toStringList().size()));
        // Objects that differ start from an empty text, so that the first object's lines are not
        // mistaken for a common value.
        const QVariant shown = mixed ? QVariant(QStringList()) : value;
        connect(button, &QPushButton::clicked, this, [this, button, value = shown, path] {
            QDialog dialog(button);
            dialog.setWindowTitle(QString::fromLatin1(path));
            auto* layout = new QVBoxLayout(&dialog);
            auto* text = new QPlainTextEdit(value.toStringList().join(QLatin1Char('\n')), &dialog);
            layout->addWidget(text);
            auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
            layout->addWidget(buttons);
            connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
            connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
            if (dialog.exec() == QDialog::Accepted)
                write(path, text->toPlainText().split(QLatin1Char('\n')));
        });
        return button;
    }
    if (prop.metaType().flags() & QMetaType::PointerToQObject) {
        const QMetaObject* wanted = prop.metaType().metaObject();
        if (wanted && wanted->inherits(&TppGroup::staticMetaObject)) {
            // A group of the report, by the field it breaks on.
            auto* box = new QComboBox;
            box->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
            for (TppGroup* g : GroupsOf(m_document.Report()))
                box->addItem(g->BreakName(), QVariant::fromValue<QObject*>(g));
            // A null reference, or a group that is not in the list, falls back to the blank entry
            // at index 0; -1 is kept for mixed rows.
            box->setCurrentIndex(mixed ? -1 : std::max(0, box->findData(QVariant::fromValue<QObject*>(value.value<QObject*>()))));
            connect(box, &QComboBox::activated, this, [this, box, path](int index) {
                // Items hold plain QObject pointers for the lookup, so the choice is cast back to
                // the group type before it is stored. The blank entry yields a typed null, which
                // clears the reference.
                write(path, QVariant::fromValue(qobject_cast<TppGroup*>(box->itemData(index).value<QObject*>())));
            });
            return box;
        }
        // References to other kinds of object have no list to choose from here, so they get no
        // row.
        if (!wanted || !wanted->inherits(&TppDataPipeline::staticMetaObject))
            return nullptr;
        auto* box = new QComboBox;
        box->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
        for (TppDataPipeline* p : AvailablePipelines(m_document.Report()))
            box->addItem(PipelineCaption(p), QVariant::fromValue<QObject*>(p));
        // The same rule as for groups: unknown or null shows blank, mixed shows no entry at all.
        box->setCurrentIndex(mixed ? -1 : std::max(0, box->findData(QVariant::fromValue<QObject*>(value.value<QObject*>()))));
        connect(box, &QComboBox::activated, this, [this, box, path](int index) {
            auto* p = qobject_cast<TppDataPipeline*>(box->itemData(index).value<QObject*>());
            write(path, QVariant::fromValue(p));
        });
        return box;
    }
    return nullptr;
}
