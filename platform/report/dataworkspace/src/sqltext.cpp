#include "sqltext.h"

namespace dw {
namespace {

QString column(const CheckedTable* table, const FieldInfo& field)
{
    return table->sqlAlias + u'.' + quoted(field.name);
}

bool isText(ppm::TppDataType type)
{
    return type == ppm::dtString || type == ppm::dtChar || type == ppm::dtMemo;
}

QString placeholders(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString condition(const CheckedCondition& c)
{
    const QString col = column(c.table, c.field);
    switch (c.choice.op) {
    case ppm::dacoEqual: return col + QStringLiteral(" = ?");
    case ppm::dacoNotEqual: return col + QStringLiteral(" <> ?");
    case ppm::dacoLess: return col + QStringLiteral(" < ?");
    case ppm::dacoLessOrEqual: return col + QStringLiteral(" <= ?");
    case ppm::dacoGreater: return col + QStringLiteral(" > ?");
    case ppm::dacoGreaterOrEqual: return col + QStringLiteral(" >= ?");
    case ppm::dacoLike: return col + QStringLiteral(" LIKE ?");
    case ppm::dacoBetween: return col + QStringLiteral(" BETWEEN ? AND ?");
    case ppm::dacoInList: return col + QStringLiteral(" IN (") + placeholders(c.choice.values.size()) + u')';
    // An empty text counts as blank as well as a missing value.
    case ppm::dacoBlank:
        return isText(c.field.dataType) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col) : col + QStringLiteral(" IS NULL");
    case ppm::dacoNotBlank:
        return isText(c.field.dataType) ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(col)
                                        : col + QStringLiteral(" IS NOT NULL");
    }
    return {};
}

QString calcFunction(ppm::TdaCalcType calc)
{
    switch (calc) {
    case ppm::dacaSum: return QStringLiteral("SUM");
    case ppm::dacaCount: return QStringLiteral("COUNT");
    case ppm::dacaMin: return QStringLiteral("MIN");
    case ppm::dacaMax: return QStringLiteral("MAX");
    case ppm::dacaAvg: return QStringLiteral("AVG");
    case ppm::dacaNone: break;
    }
    return {};
}

QString joinKeyword(ppm::TdaJoinType type)
{
    return type == ppm::dajtLeftOuter ? QStringLiteral("LEFT OUTER JOIN") : QStringLiteral("INNER JOIN");
}

}  // namespace

QString quoted(const QString& name)
{
    QString inner = name;
    inner.replace(u'"', QStringLiteral("\"\""));
    return u'"' + inner + u'"';
}

QStringList sqlText(const CheckedQuery& query)
{
    QStringList lines;
    QStringList columns;
    QStringList groups;
    bool calculated = false;
    for (const CheckedField& f : query.fields) {
        QString text = column(f.table, f.field);
        if (f.calc != ppm::dacaNone) {
            text = calcFunction(f.calc) + u'(' + text + u')';
            calculated = true;
        } else {
            groups << text;
        }
        if (f.alias != f.field.name || f.calc != ppm::dacaNone)
            text += u' ' + f.alias;
        columns << text;
    }
    lines << QStringLiteral("SELECT ") + columns.join(QStringLiteral(", "));

    const CheckedTable& first = query.tables.first();
    lines << QStringLiteral("FROM %1 %2").arg(quoted(first.info.tableName), first.sqlAlias);
    for (qsizetype i = 1; i < query.tables.size(); ++i) {
        const CheckedTable& t = query.tables[i];
        const CheckedTable* to = nullptr;
        for (qsizetype j = 0; j < i; ++j)
            if (query.tables[j].choice.tableName.compare(t.choice.joinTo, Qt::CaseInsensitive) == 0)
                to = &query.tables[j];
        QStringList on;
        for (const auto& [left, right] : t.choice.joinFields)
            on << QStringLiteral("%1 = %2").arg(column(to, *to->info.field(left)), column(&t, *t.info.field(right)));
        lines << QStringLiteral("%1 %2 %3 ON %4")
                     .arg(joinKeyword(t.choice.joinType), quoted(t.info.tableName), t.sqlAlias, on.join(QStringLiteral(" AND ")));
    }

    if (!query.conditions.isEmpty()) {
        QString where = QStringLiteral("WHERE ");
        for (qsizetype i = 0; i < query.conditions.size(); ++i) {
            const CheckedCondition& c = query.conditions[i];
            if (i > 0)
                where += c.choice.join == ppm::dacjOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
            where += QString(c.choice.openParentheses, u'(') + condition(c) + QString(c.choice.closeParentheses, u')');
        }
        lines << where;
    }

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

}  // namespace dw
