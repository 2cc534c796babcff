// The tables of a database and their fields, as the query tools check names
// against them and offer them to the user: straight from the database, or
// through the data dictionary when the data settings use one.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QString>
#include <QStringList>

class TppDataDictionary;

namespace dataworkspace {

struct FieldInfo {
    QString name;                               // as the table spells it
    model::TppDataType dataType = model::dtNotKnown;
    int size = 0;
};

struct TableInfo {
    QString tableName;                          // the file name as it lies in the directory
    QList<FieldInfo> fields;

    // The field named `name` without regard to letter case; null when none.
    const FieldInfo* field(const QString& name) const;
};

// The Paradox tables (.DB files) of the directory of `databaseName`, sorted.
// EDatabaseError when the database is unknown.
QStringList tableNames(const QString& databaseName);

// Opens `tableName` of `databaseName` and reads its fields; EDatabaseError
// with the engine's message when it does not exist or cannot be read.
TableInfo readTable(const QString& databaseName, const QString& tableName);

// Where the query tools find what they offer: a database, and the data
// dictionary when the data settings have it in use.
struct SchemaSource {
    QString databaseName;
    const TppDataDictionary* dictionary = nullptr;   // null: the database's own names
};

// A table as the query tools offer it.
struct OfferedTable {
    QString tableName;                          // the file name as it lies in the directory
    QString alias;                              // shown to the user
};

// A field as the query tools offer it. Name, type and size are the
// database's; the alias and the flags the dictionary's (without one: the
// name, offered everywhere, no automatic search).
struct OfferedField {
    FieldInfo field;
    QString alias;
    bool selectable = true;                     // offered for output
    bool searchable = true;                     // offered in search conditions
    bool sortable = true;                       // offered in the sort order
    bool autoSearch = false;                    // its condition asks for the value at print
    bool mandatory = false;                     // that value must be given
};

// The tables offered: without a dictionary those of tableNames(), each
// under its file name; with one, the dictionary's table list in its order,
// each under its TableAlias (its name when the alias is empty), and, when
// the dictionary validates table names, only those the database has.
QList<OfferedTable> offeredTables(const SchemaSource& source);

// The fields offered for `tableName` (a file name as offeredTables gives
// it): without a dictionary every field of the table; with one, the field
// list's records of that table in its order, under their FieldAlias with
// their flags. When the dictionary validates field names, fields the table
// lacks are dropped; type and size always come from the database where it
// has the field (else from the dictionary's DataType). EDatabaseError when
// the table cannot be read.
QList<OfferedField> offeredFields(const SchemaSource& source, const QString& tableName);

// The one offered field named `name` (letter case ignored); null when none.
const OfferedField* offeredField(const QList<OfferedField>& fields, const QString& name);

}  // namespace dataworkspace
