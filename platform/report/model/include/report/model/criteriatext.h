// The WHERE clause that search conditions make in the engine's local SQL:
// names always quoted, values only as "?" placeholders. The query tools write
// it into a view's SQL text; a run rebuilds it when it leaves conditions out.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QString>

class TdaCriteria;

// One search condition as the clause needs it.
struct TdaWhereTerm {
    QString TableSQLAlias;
    QString FieldName;
    model::TppDataType DataType = model::dtNotKnown;
    model::TdaCriteriaOperator Operator = model::dacoEqual;
    int ValueCount = 1;  // the placeholders of an in list
    int OpenParentheses = 0;
    int CloseParentheses = 0;
    model::TdaCriteriaJoin Join = model::dacjAnd;  // to the term before; the first one's is not written
};

TdaWhereTerm WhereTermOf(const TdaCriteria& criteria);

// "WHERE ..." for the terms; empty for none.
QString WhereClause(const QList<TdaWhereTerm>& terms);

// The terms without those whose `leftOut` entry is true. A left-out term's
// "(" pass to the next kept term and its ")" to the kept term before, and a
// pair that enclosed only left-out terms goes, so the parentheses stay
// balanced around the same kept terms; each kept term keeps its own join.
QList<TdaWhereTerm> WithoutTerms(const QList<TdaWhereTerm>& terms, const QList<bool>& leftOut);
