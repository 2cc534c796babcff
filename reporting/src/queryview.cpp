/*
 * Builds the query part of a report's data module: a view with its pipeline and SQL object, and an
 * entry for a single table. Object names are fixed, while the user name, pipeline name and
 * database come from the caller, who then adds fields and SQL text through the returned pointers.
 */
#include "queryview.h"

#include "report/model/dataview.h"
#include "report/model/report.h"

namespace reporting {

QueryView AddQueryView(TppReport& report, const QString& userName, const QString& pipelineName,
                       const QString& database)
{
    TdaDataModule* module = report.EnsureDataModule();
    module->setName(QStringLiteral("daDataModule1"));

    auto* view = new TdaBDEQueryDataView;
    view->setName(QStringLiteral("daBDEQueryDataView1"));
    view->setUserName(userName);
    view->setReport(&report);
    view->setLeft(10);
    view->setTop(10);
    view->setWidth(200);
    view->setHeight(449);
    view->setNameColumnWidth(105);
    view->setSizeColumnWidth(35);
    view->setTypeColumnWidth(52);
    view->setSortMode(0);
    view->setAutoSearchTabOrder(0);
    module->AddChild(view);

    // A view may come with its pipeline and SQL object already made.
    TppChildBDEPipeline* pipeline = view->Pipeline();
    if (!pipeline) {
        pipeline = new TppChildBDEPipeline;
        view->AddChild(pipeline);
    }
    pipeline->setName(pipelineName);
    pipeline->setUserName(pipelineName);
    // The caller must add the fields itself, as buildFields() in the log book does.
    pipeline->setAutoCreateFields(false);

    TdaSQL* sql = view->SQL();
    if (!sql) {
        sql = new TdaSQL;
        view->AddChild(sql);
    }
    sql->setName(QStringLiteral("daSQL1"));
    sql->setDatabaseName(database);
    sql->setDatabaseType(model::dtParadox);
    // Ties the SQL object to the pipeline by name, so it must be the name the pipeline got above.
    sql->setDataPipelineName(pipelineName);
    return {view, pipeline, sql};
}

void AddSingleTable(TdaSQL& sql, const QString& alias, const QString& tableName)
{
    auto* table = new TdaTable;
    table->setChildType(5);
    table->setAlias(alias);
    table->setJoinType(model::dajtNone);
    table->setSQLAlias(alias);
    table->setTableAlias(alias);
    table->setTableName(tableName);
    sql.AddChild(table);
}

}  // namespace reporting
