/*
 * Presents the selected components as a two-column table, with property paths on the left and
 * editor widgets on the right. Show walks the first object's properties, keeps those the other
 * objects share, and makes an editor for each row through the registry. Edits come back through
 * write or rename, which change the document; Refresh later compares the objects with the values
 * stored in the rows and updates only the rows that differ. The objects are held by guarded
 * pointers, so one deleted meanwhile reads as null.
 */
#include "panels/properties/model.h"

#include "panels/properties/editors.h"
#include "panels/properties/registry.h"

#include "core/document.h"
#include "core/snapshot.h"

#include "report/model/report.h"

#include <QMetaProperty>

namespace designer {

namespace {

// This row bypasses the property path: it reads Name() and writes through rename, while addRows
// skips objectName so that the name isn't listed twice.
const QByteArray nameRow = "Name";

// A read-only pointer to a QObject is a part of its holder, whose own properties become rows. A
// writable one is a reference that the user can change, and stays a single row.
bool isNested(const QMetaProperty& p)
{
    return (p.metaType().flags() & QMetaType::PointerToQObject) && !p.isWritable();
}

}  // namespace

TppInspectorModel::TppInspectorModel(TppDesignDocument& document, const TppEditorRegistry& registry, QObject* parent)
    : QAbstractTableModel(parent), m_document(document), m_registry(registry)
{
}

TppInspectorModel::~TppInspectorModel() = default;

QList<TppComponent*> TppInspectorModel::Objects() const
{
    QList<TppComponent*> out;
    for (const auto& o : m_objects)
        if (o)
            out.append(o);
    return out;
}

void TppInspectorModel::Show(const QList<TppComponent*>& objects, bool advanced)
{
    beginResetModel();
    m_rows.clear();
    m_objects.clear();
    for (TppComponent* o : objects)
        m_objects.append(o);
    if (m_objects.size() == 1) {
        // Names are unique, so only one object's can be edited.
        TppEditorSite site{&m_document, {}, nameRow, [this](const QVariant& v) { rename(v.toString()); }};
        m_rows.push_back({nameRow, std::make_unique<TppNameEditor>(std::move(site)), {}});
    }
    // The walk relies on m_objects being complete, because common compares against it. Reading the
    // rows waits until the walk is done.
    if (!m_objects.isEmpty())
        addRows(m_objects.first(), QByteArray(), 0, advanced);
    for (Row& row : m_rows)
        readRow(row);
    endResetModel();
}

// Every other selected object has a designable, writable property of the
// same type at the path.
bool TppInspectorModel::common(const QMetaProperty& prop, const QByteArray& path) const
{
    // Starts at 1 because prop was taken from object 0; with a single object the loop doesn't run
    // and the property counts as common.
    for (int i = 1; i < m_objects.size(); ++i) {
        const QMetaProperty other = PropertyAtPath(m_objects[i], path);
        if (!other.isValid() || !other.isWritable() || !other.isDesignable() || other.metaType() != prop.metaType())
            return false;
    }
    return true;
}

void TppInspectorModel::addRows(QObject* holder, const QByteArray& prefix, int depth, bool advanced)
{
    // Ends the walk at a null part and after four levels (0 to 3), so objects that point to each
    // other can't recurse without end.
    if (!holder || depth > 3)
        return;
    QList<QObject*> components;
    for (const auto& o : m_objects)
        components.append(o.data());
    const QMetaObject* mo = holder->metaObject();
    for (int i = 0; i < mo->propertyCount(); ++i) {
        const QMetaProperty prop = mo->property(i);
        const QByteArray path = prefix + prop.name();
        if (qstrcmp(prop.name(), "objectName") == 0 || !prop.isDesignable())
            continue;
        if (isNested(prop)) {
            // The trailing dot makes the prefix for the next level: part "A" with property "B"
            // gives the path "A.B".
            if (prop.isStored())
                addRows(prop.read(holder).value<QObject*>(), path + '.', depth + 1, advanced);
            continue;
        }
        if (!prop.isWritable() || !common(prop, path))
            continue;
        const TppRowKind kind = m_registry.Kind(mo, prop.name(), components);
        if (kind == TppRowKind::Hidden || (kind == TppRowKind::Advanced && !advanced))
            continue;
        TppEditorSite site{&m_document, prop, path, [this, path](const QVariant& v) { write(path, v); }};
        // The registry may return no editor for a property, which then gets no row.
        if (auto editor = m_registry.Create(mo, std::move(site)))
            m_rows.push_back({path, std::move(editor), {}});
    }
}

QList<QVariant> TppInspectorModel::valuesAt(const Row& row) const
{
    QList<QVariant> out;
    // A deleted object keeps its place with an empty value, so the list stays as long as m_objects
    // and the loss shows up as a difference in Refresh.
    for (const auto& o : m_objects)
        out.append(!o ? QVariant() : row.path == nameRow ? QVariant(o->Name()) : ReadPropertyPath(o, row.path));
    return out;
}

void TppInspectorModel::readRow(Row& row)
{
    row.values = valuesAt(row);
    QList<QObject*> objects;
    for (const auto& o : m_objects)
        if (o)
            objects.append(o.data());
    row.editor->read(objects);
}

QStringList TppInspectorModel::Refresh()
{
    QStringList changed;
    for (int r = 0; r < int(m_rows.size()); ++r) {
        Row& row = m_rows[size_t(r)];
        if (valuesAt(row) == row.values)
            continue;
        // Also stores the new values, so the next Refresh finds this row unchanged.
        readRow(row);
        changed.append(QString::fromLatin1(row.path));
        emit dataChanged(index(r, 0), index(r, 1));
    }
    return changed;
}

// Reads the row without comparing. After a refused edit the objects haven't changed, so Refresh
// would leave the rejected text in the editor.
void TppInspectorModel::Reread(const QByteArray& path)
{
    const int r = RowOf(QString::fromLatin1(path));
    if (r < 0)
        return;
    readRow(m_rows[size_t(r)]);
    emit dataChanged(index(r, 0), index(r, 1));
}

void TppInspectorModel::write(const QByteArray& path, const QVariant& value)
{
    const QList<TppComponent*> objects = Objects();
    for (TppComponent* o : objects)
        if (ReadPropertyPath(o, path) != value) {
            m_document.SetProperty(objects, path, value);
            return;
        }
}

void TppInspectorModel::rename(const QString& name)
{
    const QList<TppComponent*> objects = Objects();
    // Deleted objects are left out of the list, so a rename that arrives after the deletion ends
    // here.
    if (objects.size() != 1 || name == objects.first()->Name())
        return;
    TppComponent* object = objects.first();
    if (!m_document.Report().IsNameUnique(name, object)) {
        Reread(nameRow);  // the name stays as it was
        return;
    }
    m_document.Transaction(tr("Rename"), {object}, [&] { object->setName(name); });
}

int TppInspectorModel::RowOf(const QString& path) const
{
    for (size_t r = 0; r < m_rows.size(); ++r)
        if (QLatin1String(m_rows[r].path) == path)
            return int(r);
    return -1;
}

QWidget* TppInspectorModel::EditorAt(int row) const
{
    return row < 0 || row >= int(m_rows.size()) ? nullptr : m_rows[size_t(row)].editor->Widget();
}

bool TppInspectorModel::Mixed(int row) const
{
    if (row < 0 || row >= int(m_rows.size()))
        return false;
    const QList<QVariant>& values = m_rows[size_t(row)].values;
    // Counts the values equal to the first: 3, 3 and 5 give 2 out of 3, hence mixed.
    return !values.isEmpty() && values.count(values.first()) != values.size();
}

int TppInspectorModel::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must report 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int TppInspectorModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : 2;
}

QVariant TppInspectorModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_rows.size()))
        return {};
    const Row& row = m_rows[size_t(index.row())];
    if (index.column() == 0 && (role == Qt::DisplayRole || role == Qt::ToolTipRole))
        return QString::fromLatin1(row.path);
    // The value column returns nothing because its content is the widget from EditorAt.
    return {};
}

QVariant TppInspectorModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    return section == 0 ? tr("Property") : tr("Value");
}

}  // namespace designer
