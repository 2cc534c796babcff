// What the user chose for a query data view: tables with their joins,
// output fields, search conditions and sort order, by name as the user saw
// them. Names are checked against the database before any SQL is made.
#pragma once

#include "report/model/types.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace dataworkspace {

struct TableChoice {
    QString tableName;                          // the table's file name, "QSLLabels.DB"
    QString tableAlias;                         // the name shown to the user; the base name when empty
    // For every table after the first: how it joins the table before it
    // (dajtInner or dajtLeftOuter) and on which field pairs.
    model::TdaJoinType joinType = model::dajtNone;
    QString joinTo;                             // tableName of an earlier table
    QList<QPair<QString, QString>> joinFields;  // (field of joinTo, field of this table)
};

struct FieldChoice {
    QString tableName;
    QString fieldName;
    QString alias;                              // the output column's name; the field name when empty
    QString shownAs = {};                       // the name the view shows (a dictionary alias); the column's when empty
    // A calculation over the field (its column named "Sum_Power" and so on
    // when no alias is given); the plain columns then group the rows.
    model::TdaCalcType calc = model::dacaNone;
};

struct ConditionChoice {
    QString tableName;
    QString fieldName;
    model::TdaCriteriaOperator op = model::dacoEqual;
    QStringList values;                         // as typed; two for between, any number for in list
    model::TdaCriteriaJoin join = model::dacjAnd;   // with the conditions before it
    bool autoSearch = false;
    bool mandatory = false;
    int openParentheses = 0;                    // "(" before the condition
    int closeParentheses = 0;                   // ")" after it
};

struct SortChoice {
    QString tableName;
    QString fieldName;
    bool ascending = true;
};

struct QueryChoices {
    QString databaseName;                       // an alias or an open database of the session
    QList<TableChoice> tables;
    QList<FieldChoice> fields;                  // none at all: every field of every table
    QList<ConditionChoice> conditions;
    QList<SortChoice> sort;
};

}  // namespace dataworkspace
