// The SQL text of checked query choices, in the engine's local SQL. Names
// reach the text only after they were matched against the database, and
// always quoted; values only as "?" placeholders.
#pragma once

#include "report/dataworkspace/querychoices.h"
#include "report/dataworkspace/schema.h"

#include <QStringList>

namespace dataworkspace {

// A choice's table with what the database says of it.
struct CheckedTable {
    TableChoice choice;
    TableInfo info;
    QString sqlAlias;     // a plain identifier, unique in the statement
};

struct CheckedField {
    const CheckedTable* table = nullptr;
    FieldInfo field;
    QString alias;        // the output column's name, a plain identifier
    QString shownAs = {}; // the name the view shows
    model::TdaCalcType calc = model::dacaNone;
};

struct CheckedCondition {
    const CheckedTable* table = nullptr;
    FieldInfo field;
    ConditionChoice choice;
};

struct CheckedSort {
    const CheckedTable* table = nullptr;
    FieldInfo field;
    bool ascending = true;
};

struct CheckedQuery {
    QList<CheckedTable> tables;
    QList<CheckedField> fields;
    QList<CheckedCondition> conditions;
    QList<CheckedSort> sort;
};

// "name" with inner quotes doubled.
QString quoted(const QString& name);

// The statement, one entry per line. With any calculated column the plain
// columns make the GROUP BY.
QStringList sqlText(const CheckedQuery& query);

}  // namespace dataworkspace
