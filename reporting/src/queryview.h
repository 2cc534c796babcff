// The query data views the built-in layouts carry: a view of the report's
// data module with its pipeline and SQL object, and the table entry of a
// query over one table.
#pragma once

#include <QString>

class TdaBDEQueryDataView;
class TdaSQL;
class TppChildBDEPipeline;
class TppReport;

namespace reporting {

struct QueryView {
    TdaBDEQueryDataView* view;
    TppChildBDEPipeline* pipeline;
    TdaSQL* sql;
};

// Adds the view `userName` to the report's data module ("daDataModule1"),
// at the data workspace's default place and size, with its pipeline
// (`pipelineName`, fields not made from the open dataset) and its SQL object
// over `database`.
QueryView AddQueryView(TppReport& report, const QString& userName, const QString& pipelineName,
                       const QString& database);

// The table entry of a query over one table, named `alias` in the SQL.
void AddSingleTable(TdaSQL& sql, const QString& alias, const QString& tableName);

}  // namespace reporting
