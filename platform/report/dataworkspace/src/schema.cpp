/*
 * Finds the tables and fields a query may use. Names and columns come from the table files; when
 * the source has a dictionary, its entries are matched against them and decide what is offered, in
 * which order and under which alias. The dictionary's two validate settings decide whether an
 * entry without a matching file or column is dropped or kept. Results are plain lists, and no
 * table stays open behind them.
 */
#include "report/dataworkspace/schema.h"

#include "report/dictionary/dictionary.h"
#include "report/model/pipeline.h"

#include "engine/database.h"
#include "engine/errors.h"
#include "engine/table.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace dataworkspace {

const FieldInfo* TableInfo::field(const QString& name) const
{
    // The result points into this object's own list, so it holds only while the TableInfo lives
    // and its fields are unchanged. An unknown name gives null.
    for (const FieldInfo& f : fields)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QStringList tableNames(const QString& databaseName)
{
    const QDir dir(engine::Session().DatabaseDirectory(databaseName));
    QStringList names = dir.entryList({QStringLiteral("*.db")}, QDir::Files | QDir::Readable, QDir::Name | QDir::IgnoreCase);
    return names;
}

TableInfo readTable(const QString& databaseName, const QString& tableName)
{
    engine::TTable table;
    table.setObjectName(tableName);
    table.SetDatabaseName(databaseName);
    table.SetTableName(tableName);
    // Only the column definitions are wanted, so the table is opened without write access.
    table.SetReadOnly(true);
    table.Open();
    TableInfo info;
    // Taken from the path actually opened, so later comparisons work with the file name whichever
    // form the caller used.
    info.tableName = QFileInfo(table.FilePath()).fileName();
    for (const engine::TFieldDef& def : table.FieldDefs())
        info.fields.append({def.Name, ppDataTypeOf(int(def.DataType)), def.Size});
    table.Close();
    return info;
}

namespace {

// The dictionary may name a table by its file name or by its base name;
// letter case does not count.
bool namesTable(const QString& listed, const QString& fileName)
{
    const QString name = listed.trimmed();
    // "Orders" and "ORDERS.DB" both match "orders.db". A listed name with a suffix must match in
    // full, so "orders.old" does not match "orders.old.db".
    return name.compare(fileName, Qt::CaseInsensitive) == 0 ||
           (QFileInfo(name).suffix().isEmpty() &&
            name.compare(QFileInfo(fileName).completeBaseName(), Qt::CaseInsensitive) == 0);
}

QString shown(const QString& alias, const QString& name)
{
    // An alias of blanks counts as none; any other is returned as it stands, untrimmed.
    return alias.trimmed().isEmpty() ? name : alias;
}

// The name the dictionary's lists use for the table in `fileName`.
QString listedName(const TppDataDictionary& dictionary, const QString& fileName)
{
    // The first match wins. A table the dictionary does not list keeps its file name.
    for (const dictionary::TppDictionaryTable& t : dictionary.Tables())
        if (namesTable(t.TableName, fileName))
            return t.TableName;
    return fileName;
}

}  // namespace

QList<OfferedTable> offeredTables(const SchemaSource& source)
{
    const QStringList files = tableNames(source.databaseName);
    QList<OfferedTable> offered;
    if (!source.dictionary) {
        for (const QString& file : files)
            offered.append({file, file});
        return offered;
    }
    // The dictionary leads here: its order is kept, and a file it does not list is not offered.
    for (const dictionary::TppDictionaryTable& t : source.dictionary->Tables()) {
        const auto file = std::find_if(files.begin(), files.end(),
                                       [&](const QString& f) { return namesTable(t.TableName, f); });
        // A match is offered under the file's own spelling. An entry without a file survives only
        // if table names are not validated and its name is not blank.
        if (file != files.end())
            offered.append({*file, shown(t.TableAlias, *file)});
        else if (!source.dictionary->ValidateTableNames() && !t.TableName.trimmed().isEmpty())
            offered.append({t.TableName, shown(t.TableAlias, t.TableName)});
    }
    return offered;
}

QList<OfferedField> offeredFields(const SchemaSource& source, const QString& tableName)
{
    const TableInfo info = readTable(source.databaseName, tableName);
    QList<OfferedField> offered;
    if (!source.dictionary) {
        for (const FieldInfo& f : info.fields)
            offered.append({f, f.name});
        return offered;
    }
    const TppDataDictionary& dictionary = *source.dictionary;
    for (const dictionary::TppDictionaryField& listed : dictionary.FieldsOf(listedName(dictionary, info.tableName))) {
        OfferedField f;
        // The table's own type and size win over the dictionary's. An entry without a column is
        // skipped when field names are validated or its name is blank; otherwise it is kept with
        // the listed type, or dtNotKnown, and size 0.
        if (const FieldInfo* inTable = info.field(listed.FieldName.trimmed()))
            f.field = *inTable;
        else if (dictionary.ValidateFieldNames() || listed.FieldName.trimmed().isEmpty())
            continue;
        else
            f.field = {listed.FieldName, listed.DataType.value_or(model::dtNotKnown), 0};
        // Comes after the field is settled, because a blank alias falls back to its name.
        f.alias = shown(listed.FieldAlias, f.field.name);
        f.selectable = listed.Selectable;
        f.searchable = listed.Searchable;
        f.sortable = listed.Sortable;
        f.autoSearch = listed.AutoSearch;
        f.mandatory = listed.Mandatory;
        offered.append(f);
    }
    return offered;
}

const OfferedField* offeredField(const QList<OfferedField>& fields, const QString& name)
{
    // The pointer leads into the caller's list, which must outlive it and stay unchanged; null
    // means not offered.
    for (const OfferedField& f : fields)
        if (f.field.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

}  // namespace dataworkspace
