#include "report/dataworkspace/schema.h"

#include "report/model/pipeline.h"

#include "engine/errors.h"
#include "engine/table.h"

#include <QDir>
#include <QFileInfo>

namespace dw {

const FieldInfo* TableInfo::field(const QString& name) const
{
    for (const FieldInfo& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList tableNames(const QString& databaseName)
{
    // The engine resolves the database's directory the way its tables do.
    TTable probe;
    probe.SetDatabaseName(databaseName);
    probe.SetTableName(QStringLiteral("probe.db"));
    const QDir dir = QFileInfo(probe.FilePath()).absoluteDir();
    QStringList names = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    return names;
}

TableInfo readTable(const QString& databaseName, const QString& tableName)
{
    TTable table;
    table.setObjectName(tableName);
    table.SetDatabaseName(databaseName);
    table.SetTableName(tableName);
    table.SetReadOnly(true);
    table.Open();
    TableInfo info;
    info.tableName = QFileInfo(table.FilePath()).fileName();
    for (const TFieldDef& def : table.FieldDefs())
        info.fields.append({def.Name, ppDataTypeOf(int(def.DataType)), def.Size});
    table.Close();
    return info;
}

}  // namespace dw
