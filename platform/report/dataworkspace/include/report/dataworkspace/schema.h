// The tables of a database and their fields, as the query tools check names
// against them.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dw {

struct FieldInfo {
    QString name;                               // as the table spells it
    ppm::TppDataType dataType = ppm::dtNotKnown;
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

}  // namespace dw
