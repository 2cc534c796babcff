// Turns query choices into the SQL object of a query data view and the view
// itself, with a pipeline whose fields are the query's columns.
#pragma once

#include "report/dataworkspace/querychoices.h"
#include "report/model/dataview.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <stdexcept>

class TdaSQL;
class TppReport;

namespace dataworkspace {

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

// A new query data view for the report, not yet in it: captioned `viewName`
// (its pipeline's user name too), its SQL built from `choices`, its pipeline
// given one field per output column, and opened. QueryChoiceError,
// EDataError or EDatabaseError when it cannot be made; the report is
// untouched either way.
std::unique_ptr<TdaBDEQueryDataView> buildQueryDataView(TppReport& report, const QString& viewName,
                                                        const QueryChoices& choices);
// Puts `view` into the report's data module at `index` (the end when out of
// range), making the module when the report has none; true when it made it.
// A view without a name is named and its window placed right of the others.
bool putDataView(TppReport& report, TdaDataView& view, int index = -1);
// Both: the new view, in the report.
TdaBDEQueryDataView* createQueryDataView(TppReport& report, const QString& viewName, const QueryChoices& choices);

}  // namespace dataworkspace
