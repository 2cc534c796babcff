#include "datadir.h"

#include "samplelog.h"

#include "labels/records.h"

#include <QDir>
#include <QFileInfo>

#include <filesystem>
#include <stdexcept>

namespace {

using paradox::FieldDef;
using paradox::FieldType;

paradox::FieldType paradoxType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return FieldType::Alpha;
    case TFieldType::ftSmallint: return FieldType::Short;
    case TFieldType::ftInteger: return FieldType::Long;
    case TFieldType::ftBoolean: return FieldType::Logical;
    case TFieldType::ftDate: return FieldType::Date;
    case TFieldType::ftTime: return FieldType::Time;
    case TFieldType::ftMemo: return FieldType::Memo;
    default: break;
    }
    throw std::logic_error("record field of a type the data tables do not use");
}

FieldDef alpha(const char* name, int width) { return {name, FieldType::Alpha, width}; }
FieldDef of(const char* name, FieldType type) { return {name, type, 0}; }

std::filesystem::path tablePath(const QString& directory, const QString& fileName)
{
    return std::filesystem::path(QDir(directory).filePath(fileName).toStdString());
}

// An existing table of that name in any letter case counts, as the engine
// would find it.
bool tableExists(const QString& directory, const QString& fileName)
{
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

void removeFamily(const QString& directory, const QString& fileName)
{
    const QStringList names = QDir(directory).entryList(QDir::Files);
    for (const QString& name : names)
        if (name.compare(fileName, Qt::CaseInsensitive) == 0)
            for (const auto& member : paradox::familyFiles(tablePath(directory, name)))
                std::filesystem::remove(member);
}

}  // namespace

std::vector<FieldDef> ParadoxFields(const QList<TRecordField>& record)
{
    std::vector<FieldDef> fields;
    for (const TRecordField& f : record)
        fields.push_back({f.Name.toStdString(), paradoxType(f.Type), f.Size});
    return fields;
}

std::vector<TDataTable> RepositoryTables()
{
    const int name = 60;
    const int flag = 10;
    return {
        {"rbFolder.db",
         {of("FolderId", FieldType::AutoInc), alpha("Name", name), of("ParentId", FieldType::Long)}},
        {"rbItem.DB",
         {of("ItemId", FieldType::AutoInc), of("FolderId", FieldType::Long), alpha("Name", name),
          of("ItemType", FieldType::Long), of("Modified", FieldType::Timestamp),
          of("Size", FieldType::Long), {"Template", FieldType::Memo, 20},
          of("Deleted", FieldType::Timestamp)}},
        {"rbTable.db", {alpha("TableName", name), alpha("TableAlias", name)}},
        {"rbField.db",
         {alpha("TableName", name), alpha("FieldName", name), alpha("FieldAlias", name),
          alpha("Selectable", flag), alpha("Searchable", flag), alpha("Sortable", flag),
          alpha("AutoSearch", flag), alpha("Mandatory", flag), alpha("DataType", 20)}},
        {"rbJoin.DB",
         {alpha("TableName1", name), alpha("TableName2", name), alpha("JoinType", 20),
          alpha("FieldNames1", 255), alpha("FieldNames2", 255), alpha("Operators", 60)}},
    };
}

TDataTable LabelTable()
{
    return {"QSLLabels.DB", ParadoxFields(LabelRecord())};
}

TDataTable SampleLogTable()
{
    return {"logSample.db", ParadoxFields(QsoRecord())};
}

void WriteTable(const QString& directory, const TDataTable& table,
                const std::vector<paradox::Record>& records)
{
    removeFamily(directory, table.FileName);
    paradox::Table written = paradox::Table::create(tablePath(directory, table.FileName), table.Fields);
    for (const paradox::Record& record : records)
        written.append(record);
}

TSetUpResult SetUpDataDirectory(const QString& directory, bool force)
{
    if (!QFileInfo(directory).isDir())
        throw std::runtime_error("no such directory: " + directory.toStdString());
    std::vector<TDataTable> tables = RepositoryTables();
    tables.push_back(LabelTable());
    const TDataTable log = SampleLogTable();

    TSetUpResult result;
    auto lay = [&](const TDataTable& table, auto&& records) {
        if (!force && tableExists(directory, table.FileName)) {
            result.Kept.append(table.FileName);
            return;
        }
        WriteTable(directory, table, records());
        result.Created.append(table.FileName);
    };
    for (const TDataTable& table : tables)
        lay(table, [] { return std::vector<paradox::Record>{}; });
    lay(log, [] { return SampleLogRecords(); });
    return result;
}
