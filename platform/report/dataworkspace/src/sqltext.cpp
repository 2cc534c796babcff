/*
 * Turns a query whose tables and fields are already checked into SELECT text, one list entry per
 * line of the statement. The select list, joins, grouping and sorting all name a field through
 * column(), which puts the table's alias before the quoted field name. sqlText builds the clauses
 * in the order SQL expects and keeps nothing between calls.
 */
#include "sqltext.h"

#include "report/model/criteriatext.h"

#include "engine/query.h"

namespace dataworkspace {
namespace {

QString column(const CheckedTable* table, const FieldInfo& field)
{
    return table->sqlAlias + u'.' + quoted(field.name);
}

QString calcFunction(model::TdaCalcType calc)
{
    switch (calc) {
    case model::dacaSum: return QStringLiteral("SUM");
    case model::dacaCount: return QStringLiteral("COUNT");
    case model::dacaMin: return QStringLiteral("MIN");
    case model::dacaMax: return QStringLiteral("MAX");
    case model::dacaAvg: return QStringLiteral("AVG");
    case model::dacaNone: break;
    }
    return {};
}

// Only the left outer join has its own keyword; any other type becomes INNER JOIN.
QString joinKeyword(model::TdaJoinType type)
{
    return type == model::dajtLeftOuter ? QStringLiteral("LEFT OUTER JOIN") : QStringLiteral("INNER JOIN");
}

}  // namespace

QString quoted(const QString& name)
{
    return engine::QuotedSQLName(name);
}

QStringList sqlText(const CheckedQuery& query)
{
    QStringList lines;
    QStringList columns;
    QStringList groups;
    bool calculated = false;
    for (const CheckedField& f : query.fields) {
        QString text = column(f.table, f.field);
        if (f.calc != model::dacaNone) {
            text = calcFunction(f.calc) + u'(' + text + u')';
            calculated = true;
        } else {
            groups << text;
        }
        // A calculated column gets its alias even when that equals the field name, because the
        // expression no longer carries that name. With table alias t, SUM over Amount gives
        // SUM(t."Amount") Amount, while plain Amount stays t."Amount".
        if (f.alias != f.field.name || f.calc != model::dacaNone)
            text += u' ' + f.alias;
        columns << text;
    }
    lines << QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));

    // The query must have at least one table.
    const CheckedTable& first = query.tables.first();
    lines << QStringLiteral("FROM %1 %2").arg(quoted(first.info.tableName), first.sqlAlias);
    for (qsizetype i = 1; i < query.tables.size(); ++i) {
        const CheckedTable& t = query.tables[i];
        const CheckedTable* to = nullptr;
        // A join can refer only to tables already in the statement, so only earlier entries are
        // searched. The caller must have checked that joinTo names one of them.
        for (qsizetype j = 0; j < i; ++j)
            if (query.tables[j].choice.tableName.compare(t.choice.joinTo, Qt::CaseInsensitive) == 0)
                to = &query.tables[j];
        QStringList on;
        for (const auto& [left, right] : t.choice.joinFields)
            on << QStringLiteral("%1 = %2").arg(column(to, *to->info.field(left)), column(&t, *t.info.field(right)));
        lines << QStringLiteral("%1 %2 %3 ON %4")
                     .arg(joinKeyword(t.choice.joinType), quoted(t.info.tableName), t.sqlAlias, on.join(QStringLiteral(" AND ")));
    }

    QList<TdaWhereTerm> terms;
    // Only the number of values goes into a term, never the values themselves.
    for (const CheckedCondition& c : query.conditions)
        terms << TdaWhereTerm{c.table->sqlAlias, c.field.name, c.field.dataType, c.choice.op, int(c.choice.values.size()),
                              c.choice.openParentheses, c.choice.closeParentheses, c.choice.join};
    if (const QString where = WhereClause(terms); !where.isEmpty())
        lines << where;

    // Without plain columns the totals cover all rows, so no grouping is written. A plain Customer
    // beside a SUM groups by Customer.
    if (calculated && !groups.isEmpty())
        lines << QStringLiteral("GROUP BY ") + groups.join(QStringLiteral(", "));

    if (!query.sort.isEmpty()) {
        QStringList keys;
        for (const CheckedSort& s : query.sort)
            keys << column(s.table, s.field) + (s.ascending ? QString() : QStringLiteral(" DESC"));
        lines << QStringLiteral("ORDER BY ") + keys.join(QStringLiteral(", "));
    }
    return lines;
}

}  // namespace dataworkspace
