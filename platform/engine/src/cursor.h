// The engine side of a dataset: rows addressed by position.
#pragma once

#include "engine/fieldtypes.h"

#include <QList>
#include <QString>
#include <QVariant>

namespace engine {

class TDataSet;
class TField;

// A field of the class that fits `type`, owned by `dataSet`.
TField* createField(TDataSet* dataSet, const QString& name, TFieldType type, int size);

using Row = QList<QVariant>;

class Cursor {
public:
    virtual ~Cursor() = default;

    virtual const QList<TFieldDef>& fieldDefs() const = 0;
    // Reads the row at `position` (0-based) into `row`; false past the end.
    virtual bool fetch(int position, Row& row) = 0;
    virtual int count() = 0;

    // Cursors that read values on demand: seek() moves to a row without
    // reading it, value() reads one column of a row.
    virtual bool onDemand() const { return false; }
    virtual bool seek(int position)
    {
        Row row;
        return fetch(position, row);
    }
    virtual QVariant value(int position, int column)
    {
        Row row;
        return fetch(position, row) && column < row.size() ? row[column] : QVariant();
    }

    virtual bool canModify() const { return false; }
    // Each returns the position of the written row afterwards.
    virtual int append(const Row& row);
    virtual int update(int position, const Row& row);
    virtual void remove(int position);
    virtual void reload() {}
    // Batched appends are kept and written together; turning batching off
    // and flush() write what is kept, failing as the write fails.
    virtual void setBatched(bool) {}
    virtual void flush() {}

    // The place (0-based, in the table's own order) of the table record that
    // row `position` comes from, where the rows are those of one table as
    // it reads them; -1 where they are not (joins, groups, computed rows).
    virtual qint64 sourcePosition(int /*position*/) { return -1; }
    // The file of that one table; empty where sourcePosition tells nothing.
    virtual QString sourceTable() const { return {}; }

    // Whether a call on the cursor is running still: a query whose step
    // lets events happen meanwhile (see SqlWatch) is running while they do.
    virtual bool running() const { return false; }

    // Text for errors: the table or the query the cursor reads.
    virtual QString name() const = 0;
};

}  // namespace engine
