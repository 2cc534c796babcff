// Turns query choices into the SQL object of a query data view and the view
// itself, with a pipeline whose fields are the query's columns.
#pragma once

#include "report/dataworkspace/querychoices.h"

#include <QString>
#include <QStringList>
#include <stdexcept>

class TdaBDEQueryDataView;
class TdaSQL;
class TppReport;

namespace dw {

// A choice that names no table or field of the database, or that cannot be
// made into SQL (a between without two values, an empty in list, ...).
class QueryChoiceError : public std::runtime_error {
public:
    explicit QueryChoiceError(const QString& why) : std::runtime_error(why.toStdString()), m_why(why) {}
    QString why() const { return m_why; }

private:
    QString m_why;
};

// Replaces the tables, fields, criteria and sort fields of `sql` and its
// SQL text by those of `choices`. Every name is checked against the
// database first; nothing changes when a check fails (QueryChoiceError, or
// EDatabaseError when a table cannot be read).
void buildSQL(TdaSQL& sql, const QueryChoices& choices);

// The SQL text `choices` make, checked as buildSQL checks them.
QStringList sqlTextOf(const QueryChoices& choices);

// The choices that the entries of `sql` stand for (its text aside).
QueryChoices choicesOf(const TdaSQL& sql);

// Adds to the report's data module a new query data view named `viewName`
// (its pipeline's user name too), builds its SQL from `choices`, gives its
// pipeline one field per output column and opens it. The report is left as
// it was when anything fails (QueryChoiceError, EDataError, EDatabaseError).
TdaBDEQueryDataView* createQueryDataView(TppReport& report, const QString& viewName, const QueryChoices& choices);

}  // namespace dw
