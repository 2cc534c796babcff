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
bool inUnits(const QByteArray& path)
{
    return path == "Left" || path == "Top" || path == "Width" || path == "Height";
}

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
    connect(&document.Report(), &TppReport::ComponentChanged, this, [this](TppComponent* c) {
        if (c == m_object.data() || c == &m_document.Report())
            scheduleReload();
    });
    Reload();
}

void TppInspector::scheduleReload()
{
    if (m_pending)
        return;
    m_pending = true;
    // Not while an editor's own signal is being delivered.
    QTimer::singleShot(0, this, [this] {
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

void TppInspector::Reload()
{
    const QList<TppCustomComponent*> selection = m_document.Selection();
    m_object = selection.size() == 1 ? selection.first() : nullptr;
    m_table->setRowCount(0);
    if (!m_object)
        return;
    m_table->insertRow(0);
    m_table->setItem(0, 0, new QTableWidgetItem(QStringLiteral("Name")));
    auto* name = new QLineEdit(m_object->Name());
    connect(name, &QLineEdit::editingFinished, this, [this, name] {
        if (!m_object || name->text() == m_object->Name())
            return;
        if (!m_document.Report().IsNameUnique(name->text(), m_object)) {
            name->setText(m_object->Name());
            return;
        }
        m_document.Transaction(QStringLiteral("Rename"), {m_object.data()}, [&] { m_object->setName(name->text()); });
    });
    m_table->setCellWidget(0, 1, name);
    addRows(m_object, QByteArray(), 0);
}

void TppInspector::addRows(QObject* object, const QByteArray& prefix, int depth)
{
    if (!object || depth > 3)
        return;
    const QMetaObject* mo = object->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        const QByteArray path = prefix + prop.name();
        if (qstrcmp(prop.name(), "objectName") == 0 || !prop.isDesignable())
            continue;
        if (isNested(prop)) {
            if (prop.isStored())
                addRows(prop.read(object).value<QObject*>(), path + '.', depth + 1);
            continue;
        }
        if (!prop.isWritable())
            continue;
        QWidget* editor = editorFor(object, prop, path);
        if (!editor)
            continue;
        const int row = m_table->rowCount();
        m_table->insertRow(row);
        m_table->setItem(row, 0, new QTableWidgetItem(QString::fromLatin1(path)));
        m_table->setCellWidget(row, 1, editor);
    }
}

void TppInspector::write(const QByteArray& path, const QVariant& value)
{
    if (m_object && ReadPropertyPath(m_object, path) != value)
        m_document.SetProperty({m_object.data()}, path, value);
}

QWidget* TppInspector::editorFor(QObject* holder, const QMetaProperty& prop, const QByteArray& path)
{
    const QVariant value = prop.read(holder);
    const int type = prop.metaType().id();
    if (prop.isEnumType()) {
        const QMetaEnum me = prop.enumerator();
        if (me.isFlag()) {
            auto* edit = new QLineEdit(QString::fromLatin1(me.valueToKeys(ReadOrdinal(value))));
            connect(edit, &QLineEdit::editingFinished, this, [this, edit, me, prop, path] {
                bool ok = false;
                const int bits = me.keysToValue(edit->text().toLatin1().constData(), &ok);
                if (ok || edit->text().isEmpty())
                    write(path, OrdinalVariant(prop, ok ? bits : 0));
            });
            return edit;
        }
        auto* box = new QComboBox;
        for (int k = 0; k < me.keyCount(); ++k)
            box->addItem(QString::fromLatin1(me.key(k)), me.value(k));
        box->setCurrentIndex(box->findData(ReadOrdinal(value)));
        connect(box, &QComboBox::activated, this,
                [this, box, prop, path](int index) { write(path, OrdinalVariant(prop, box->itemData(index).toInt())); });
        return box;
    }
    if (type == QMetaType::Bool) {
        auto* check = new QCheckBox;
        check->setChecked(value.toBool());
        connect(check, &QCheckBox::clicked, this, [this, path](bool on) { write(path, on); });
        return check;
    }
    if (type == QMetaType::Int) {
        auto* spin = new QSpinBox;
        spin->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        spin->setValue(value.toInt());
        connect(spin, &QSpinBox::editingFinished, this, [this, spin, path] { write(path, spin->value()); });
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
        spin->setValue(value.toDouble());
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
        button->setText(colour.isValid() ? colour.name() : QStringLiteral("none"));
        connect(button, &QPushButton::clicked, this, [this, button, colour, path] {
            const QColor chosen = QColorDialog::getColor(colour, button);
            if (chosen.isValid())
                write(path, chosen);
        });
        return button;
    }
    if (type == QMetaType::QString && path == "DataField") {
        auto* box = new QComboBox;
        box->setEditable(true);
        auto* element = qobject_cast<TppCustomComponent*>(holder);
        box->addItems(PipelineFieldNames(element ? element->DataPipeline() : nullptr));
        box->setCurrentText(value.toString());
        connect(box, &QComboBox::activated, this, [this, box, path] { write(path, box->currentText()); });
        connect(box->lineEdit(), &QLineEdit::editingFinished, this, [this, box, path] { write(path, box->currentText()); });
        return box;
    }
    if (type == QMetaType::QString) {
        auto* edit = new QLineEdit(value.toString());
        connect(edit, &QLineEdit::editingFinished, this, [this, edit, path] { write(path, edit->text()); });
        return edit;
    }
    if (type == QMetaType::QStringList) {
        auto* button = new QPushButton(QStringLiteral("%1 line(s)...").arg(value.toStringList().size()));
        connect(button, &QPushButton::clicked, this, [this, button, value, path] {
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
            box->setCurrentIndex(std::max(0, box->findData(QVariant::fromValue<QObject*>(value.value<QObject*>()))));
            connect(box, &QComboBox::activated, this, [this, box, path](int index) {
                write(path, QVariant::fromValue(qobject_cast<TppGroup*>(box->itemData(index).value<QObject*>())));
            });
            return box;
        }
        if (!wanted || !wanted->inherits(&TppDataPipeline::staticMetaObject))
            return nullptr;
        auto* box = new QComboBox;
        box->addItem(QString(), QVariant::fromValue<QObject*>(nullptr));
        for (TppDataPipeline* p : AvailablePipelines(m_document.Report()))
            box->addItem(PipelineCaption(p), QVariant::fromValue<QObject*>(p));
        box->setCurrentIndex(std::max(0, box->findData(QVariant::fromValue<QObject*>(value.value<QObject*>()))));
        connect(box, &QComboBox::activated, this, [this, box, path](int index) {
            auto* p = qobject_cast<TppDataPipeline*>(box->itemData(index).value<QObject*>());
            write(path, QVariant::fromValue(p));
        });
        return box;
    }
    return nullptr;
}
