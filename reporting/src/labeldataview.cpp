#include "labeldataview.h"

#include "queryview.h"

#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/records.h"

#include "engine/query.h"

#include "report/model/dataview.h"
#include "report/model/report.h"

#include <stdexcept>

namespace reporting {
namespace {

const QString kTable = QStringLiteral("QSLLabels");
const QString kTableFile = QStringLiteral("QSLLabels.DB");

model::TppDataType dataTypeOf(engine::TFieldType type)
{
    switch (type) {
    case engine::TFieldType::ftString: return model::dtString;
    case engine::TFieldType::ftDate: return model::dtDate;
    case engine::TFieldType::ftTime: return model::dtTime;
    case engine::TFieldType::ftInteger: return model::dtInteger;
    default: break;
    }
    throw std::logic_error("the label record holds a field of a type its data view does not show");
}

// The companion's row is the label's when its whole callsign, cut as the
// label table cuts it, is the label's Call and its first QSO's date and time
// are the label's first ones (a blank one the label holds as the zero point
// of its scale): a row of another build, or beside labels another program
// wrote, is not taken for the label even where the callsigns look alike.
const QString kSameLabel = QStringLiteral(
    "substr(QSLLabelInfo.Call, 1, %1) = QSLLabels.Call"
    " AND COALESCE(QSLLabelInfo.QDate1, '1899-12-30') = QSLLabels.Date1"
    " AND COALESCE(QSLLabelInfo.QTime1, '00:00:00') = QSLLabels.Utc1");

}  // namespace

QString LabelColumnsSql()
{
    const QString same = kSameLabel.arg(labels::kLabelCallWidth);
    QStringList columns;
    for (const labels::TRecordField& def : labels::LabelRecord()) {
        if (def.Name == QLatin1String("Call"))
            columns << QStringLiteral("CASE WHEN %1 THEN QSLLabelInfo.Call ELSE QSLLabels.Call END AS Call").arg(same);
        else if (def.Name == QLatin1String("Viacall"))
            columns << QStringLiteral("CASE WHEN %1 AND QSLLabelInfo.Route <> ''"
                                      " AND substr('%2' || QSLLabelInfo.Route, 1, %3) = QSLLabels.Viacall"
                                      " THEN '%2' || QSLLabelInfo.Route ELSE QSLLabels.Viacall END AS Viacall")
                           .arg(same, labels::RouteLine(QString()))
                           .arg(def.Size);
        else
            columns << QStringLiteral("QSLLabels.") + engine::QuotedSQLName(def.Name);
    }
    columns << QStringLiteral("QSLLabels.rowid AS ") + kLabelPlaceField;
    return columns.join(QStringLiteral(", "));
}

QString LabelInfoJoinSql(const QString& kind)
{
    // By the rowids each table's record is found by its place; LabelNo says
    // the row is meant for that label.
    return QStringLiteral("%1 \"QSLLabelInfo.DB\" QSLLabelInfo ON QSLLabelInfo.rowid = QSLLabels.rowid"
                          " AND QSLLabelInfo.LabelNo = QSLLabels.rowid + 1")
        .arg(kind);
}

TppDataPipeline* AddLabelDataView(TppReport& report, const QStringList& orderBy)
{
    const QueryView query = AddQueryView(report, QStringLiteral("Query_") + kTable, kTable,
                                         QString::fromLatin1(labels::kAliasName));
    query.sql->setSQLText({QStringLiteral("SELECT ") + LabelColumnsSql(),
                           QStringLiteral("FROM \"%1\" %2").arg(kTableFile, kTable), LabelInfoJoinSql(QStringLiteral("LEFT JOIN")),
                           QStringLiteral("ORDER BY ") + orderBy.join(QStringLiteral(", "))});
    // A join the Query Designer keeps as written; the user edits its ORDER
    // BY there.
    query.sql->setEditSQLAsText(true);

    QList<labels::TRecordField> fields = labels::LabelRecord();
    fields.append({kLabelPlaceField, engine::TFieldType::ftInteger, 0, false});
    int position = 0;
    for (const labels::TRecordField& def : fields) {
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
