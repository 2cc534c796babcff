/*
 * Checks the pipelines that hold the dictionary's lists and reads their records into plain
 * structs. The check takes the table, field and, if assigned, join pipeline in turn and stops at
 * the first failure. Reading opens a closed pipeline and walks it from the first record, so each
 * read moves that pipeline's cursor and sees its records anew; no list is cached here.
 */
#include "report/dictionary/dictionary.h"

#include <QMetaEnum>

#include <utility>
#include <vector>

TppDataDictionary::TppDataDictionary(QObject* owner)
    : TppComponent(owner)
{
}

namespace {

using FieldKeys = std::vector<std::pair<QString, QString>>;

// One pipeline of the check: set, open, and holding every configured field.
QString checkPipeline(TppDataPipeline* pipeline, const QString& setting, const FieldKeys& keys)
{
    if (!pipeline)
        return TppDataDictionary::tr("DataDictionary.%1 property is not assigned.").arg(setting);
    // Shared by both ways opening can fail: an exception, or an Open that returns with the
    // pipeline still inactive.
    const QString notOpened =
        TppDataDictionary::tr("DataDictionary.%1 '%2' could not be opened.").arg(setting, pipeline->Name());
    try {
        // A pipeline opened here stays open after the check.
        if (!pipeline->Active())
            pipeline->Open();
    } catch (const std::exception&) {
        return notOpened;
    }
    if (!pipeline->Active())
        return notOpened;
    const QStringList names = pipeline->FieldNames();
    // The key only names the setting in the message; the configured name is what gets looked up.
    // If TableAlias is set to "Alias" and the pipeline lacks that field, the text is
    // "TablePipeline.TableAlias field: 'Alias' could not be found."
    for (const auto& [key, fieldName] : keys)
        if (!names.contains(fieldName, Qt::CaseInsensitive))
            return TppDataDictionary::tr("%1.%2 field: '%3' could not be found.").arg(setting, key, fieldName);
    return {};
}

}  // namespace

QString TppDataDictionary::CheckSettings() const
{
    const auto& t = m_tableFieldNames;
    QString error = checkPipeline(m_tablePipeline, QStringLiteral("TablePipeline"),
                                  {{QStringLiteral("TableName"), t.TableName}, {QStringLiteral("TableAlias"), t.TableAlias}});
    if (!error.isEmpty())
        return error;
    const auto& f = m_fieldFieldNames;
    error = checkPipeline(m_fieldPipeline, QStringLiteral("FieldPipeline"),
                          {{QStringLiteral("AutoSearch"), f.AutoSearch},
                           {QStringLiteral("DataType"), f.DataType},
                           {QStringLiteral("FieldAlias"), f.FieldAlias},
                           {QStringLiteral("FieldName"), f.FieldName},
                           {QStringLiteral("Mandatory"), f.Mandatory},
                           {QStringLiteral("Searchable"), f.Searchable},
                           {QStringLiteral("Selectable"), f.Selectable},
                           {QStringLiteral("Sortable"), f.Sortable},
                           {QStringLiteral("TableName"), f.TableName}});
    // Without a join pipeline the error is empty here, which is the passing result.
    if (!error.isEmpty() || !AutoJoin())
        return error;
    const auto& j = m_joinFieldNames;
    return checkPipeline(m_joinPipeline, QStringLiteral("JoinPipeline"),
                         {{QStringLiteral("TableName1"), j.TableName1},
                          {QStringLiteral("TableName2"), j.TableName2},
                          {QStringLiteral("JoinType"), j.JoinType},
                          {QStringLiteral("FieldNames1"), j.FieldNames1},
                          {QStringLiteral("FieldNames2"), j.FieldNames2},
                          {QStringLiteral("Operators"), j.Operators}});
}

bool TppDataDictionary::FlagValue(const QVariant& stored)
{
    // Only a stored string can count as set: a boolean true or the number 1 gives false.
    if (stored.typeId() != QMetaType::QString)
        return false;
    const QString text = stored.toString();
    return text.startsWith(QLatin1Char('T'), Qt::CaseInsensitive);
}

std::optional<model::TppDataType> TppDataDictionary::DataTypeFromName(const QString& name)
{
    // The names come from the enum's own meta data, so "DTMEMO" matches the enumerator dtMemo, and
    // the names need no second list here.
    const QMetaEnum types = QMetaEnum::fromType<model::TppDataType>();
    for (int i = 0; i < types.keyCount(); ++i)
        if (name.compare(QLatin1String(types.key(i)), Qt::CaseInsensitive) == 0)
            return model::TppDataType(types.value(i));
    return std::nullopt;
}

namespace {

// Runs through every record of an open pipeline.
template <class F> void forEachRecord(TppDataPipeline* pipeline, F&& visit)
{
    // A missing pipeline yields an empty list, not an error.
    if (!pipeline)
        return;
    // Unlike in the check, an exception from Open reaches the caller.
    if (!pipeline->Active())
        pipeline->Open();
    // The visitor must not move the cursor, since the loop itself steps to the next record.
    for (pipeline->First(); !pipeline->Eof(); pipeline->Next())
        visit(*pipeline);
}

}  // namespace

QList<dictionary::TppDictionaryTable> TppDataDictionary::Tables() const
{
    QList<dictionary::TppDictionaryTable> tables;
    forEachRecord(m_tablePipeline, [&](TppDataPipeline& p) {
        tables.append({p.GetFieldAsString(m_tableFieldNames.TableName), p.GetFieldAsString(m_tableFieldNames.TableAlias)});
    });
    return tables;
}

QString TppDataDictionary::TableAlias(const QString& tableName) const
{
    // Reads the whole table list on every call. If a name occurs twice, the first record wins.
    for (const dictionary::TppDictionaryTable& t : Tables())
        if (t.TableName.compare(tableName, Qt::CaseInsensitive) == 0)
            return t.TableAlias;
    return {};
}

QList<dictionary::TppDictionaryField> TppDataDictionary::FieldsOf(const QString& tableName) const
{
    const auto& n = m_fieldFieldNames;
    QList<dictionary::TppDictionaryField> fields;
    forEachRecord(m_fieldPipeline, [&](TppDataPipeline& p) {
        // Leaves only this record out; the walk goes on.
        if (p.GetFieldAsString(n.TableName).compare(tableName, Qt::CaseInsensitive) != 0)
            return;
        dictionary::TppDictionaryField f;
        // Keeps the stored spelling, which may differ in letter case from the argument.
        f.TableName = p.GetFieldAsString(n.TableName);
        f.FieldName = p.GetFieldAsString(n.FieldName);
        f.FieldAlias = p.GetFieldAsString(n.FieldAlias);
        f.Selectable = FlagValue(p.GetFieldValue(n.Selectable));
        f.Searchable = FlagValue(p.GetFieldValue(n.Searchable));
        f.Sortable = FlagValue(p.GetFieldValue(n.Sortable));
        f.AutoSearch = FlagValue(p.GetFieldValue(n.AutoSearch));
        f.Mandatory = FlagValue(p.GetFieldValue(n.Mandatory));
        // Trimmed because the whole name is compared: "dtString " with its trailing blank would
        // match nothing and leave the type unset.
        f.DataType = DataTypeFromName(p.GetFieldAsString(n.DataType).trimmed());
        fields.append(f);
    });
    return fields;
}
