/*
 * Makes the log table, the query for QSOs not yet sent and the label table, each tied to the alias
 * kAliasName. None is opened here; the query and the label table already get their fields from the
 * record layouts.
 */
#include "labels/labeltables.h"

#include "labels/alias.h"
#include "labels/records.h"

#include "engine/query.h"
#include "engine/table.h"

namespace labels {

engine::TTable* MakeLogTable(QObject* owner)
{
    auto* table = new engine::TTable(owner);
    table->setObjectName(QStringLiteral("Table1"));
    table->SetDatabaseName(QString::fromLatin1(kAliasName));
    // No table name is set, so the caller has to give one before opening.
    return table;
}

QStringList LabelQueryText()
{
    // Ordering by call brings the QSOs of one call together.
    return {QStringLiteral("select * from lb.db "), QStringLiteral(" where qsent <> True"),
            QStringLiteral("order by call")};
}

engine::TwwQuery* MakeLabelQuery(QObject* owner)
{
    auto* query = new engine::TwwQuery(owner);
    query->setObjectName(QStringLiteral("wwQuery1"));
    query->SetDatabaseName(QString::fromLatin1(kAliasName));
    query->SetSQL(LabelQueryText());
    DeclareRecordFields(query, QsoRecord());
    return query;
}

engine::TwwTable* MakeLabelTable(QObject* owner)
{
    auto* table = new engine::TwwTable(owner);
    table->setObjectName(QStringLiteral("tbQSLLabels"));
    table->SetDatabaseName(QString::fromLatin1(kAliasName));
    table->SetTableName(QStringLiteral("QSLLabels.DB"));
    DeclareRecordFields(table, LabelRecord());
    return table;
}

}  // namespace labels
