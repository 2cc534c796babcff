#include "labeldataview.h"

#include "queryview.h"

#include "labels/alias.h"
#include "labels/records.h"

#include "report/model/dataview.h"
#include "report/model/report.h"

#include <stdexcept>

namespace reporting {
namespace {

const QString kTable = QStringLiteral("QSLLabels");
const QString kTableFile = QStringLiteral("QSLLabels.DB");

model::TppDataType dataTypeOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString: return model::dtString;
    case TFieldType::ftDate: return model::dtDate;
    case TFieldType::ftTime: return model::dtTime;
    default: break;
    }
    throw std::logic_error("the label record holds a field of a type its data view does not show");
}

}  // namespace

TppDataPipeline* AddLabelDataView(TppReport& report, const QStringList& orderBy)
{
    const QueryView query = AddQueryView(report, QStringLiteral("Query_") + kTable, kTable,
                                         QString::fromLatin1(labels::kAliasName));
    query.sql->setSQLText({QStringLiteral("SELECT * "), QStringLiteral("FROM \"%1\" %2 ").arg(kTableFile, kTable),
                           QStringLiteral("ORDER BY ") + orderBy.join(QStringLiteral(", "))});

    int position = 0;
    for (const labels::TRecordField& def : labels::LabelRecord()) {
        const model::TppDataType type = dataTypeOf(def.Type);
        auto* field = new TppField;
        field->setFieldName(def.Name);
        field->setFieldAlias(def.Name);
        field->setFieldLength(def.Size);
        field->setDisplayWidth(def.Size);
        field->setPosition(position++);
        field->setTableName(kTable);
        field->setDataType(type);
        query.pipeline->AddChild(field);

        auto* entry = new TdaField;
        entry->setFieldName(def.Name);
        entry->setSQLFieldName(def.Name);
        entry->setAlias(def.Name);
        entry->setFieldAlias(def.Name);
        entry->setFieldLength(def.Size);
        entry->setDisplayWidth(def.Size);
        entry->setTableAlias(kTable);
        entry->setTableName(kTableFile);
        entry->setTableSQLAlias(kTable);
        entry->setDataType(type);
        query.sql->AddChild(entry);
    }
    AddSingleTable(*query.sql, kTable, kTableFile);
    return query.pipeline;
}

}  // namespace reporting
