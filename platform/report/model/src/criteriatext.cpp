#include "report/model/criteriatext.h"

#include "report/model/dataview.h"

#include "engine/query.h"

#include <algorithm>
#include <utility>

namespace {

bool isText(model::TppDataType type)
{
    return type == model::dtString || type == model::dtChar || type == model::dtMemo;
}

QString placeholders(int count)
{
    QStringList marks;
    for (int i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

QString condition(const TdaWhereTerm& t)
{
    const QString col = t.TableSQLAlias + u'.' + engine::QuotedSQLName(t.FieldName);
    switch (t.Operator) {
    case model::dacoEqual: return col + QStringLiteral(" = ?");
    case model::dacoNotEqual: return col + QStringLiteral(" <> ?");
    case model::dacoLess: return col + QStringLiteral(" < ?");
    case model::dacoLessOrEqual: return col + QStringLiteral(" <= ?");
    case model::dacoGreater: return col + QStringLiteral(" > ?");
    case model::dacoGreaterOrEqual: return col + QStringLiteral(" >= ?");
    case model::dacoLike: return col + QStringLiteral(" LIKE ?");
    case model::dacoBetween: return col + QStringLiteral(" BETWEEN ? AND ?");
    case model::dacoInList: return col + QStringLiteral(" IN (") + placeholders(t.ValueCount) + u')';
    // An empty text counts as blank as well as a missing value.
    case model::dacoBlank:
        return isText(t.DataType) ? QStringLiteral("(%1 IS NULL OR %1 = '')").arg(col) : col + QStringLiteral(" IS NULL");
    case model::dacoNotBlank:
        return isText(t.DataType) ? QStringLiteral("(%1 IS NOT NULL AND %1 <> '')").arg(col)
                                  : col + QStringLiteral(" IS NOT NULL");
    }
    return {};
}

}  // namespace

TdaWhereTerm WhereTermOf(const TdaCriteria& criteria)
{
    return {criteria.TableSQLAlias(), criteria.FieldName(),        criteria.DataType(),
            criteria.Operator(),      int(criteria.Values().size()), criteria.OpenParentheses(),
            criteria.CloseParentheses(), criteria.Join()};
}

QString WhereClause(const QList<TdaWhereTerm>& terms)
{
    if (terms.isEmpty())
        return {};
    QString where = QStringLiteral("WHERE ");
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const TdaWhereTerm& t = terms[i];
        if (i > 0)
            where += t.Join == model::dacjOr ? QStringLiteral(" OR ") : QStringLiteral(" AND ");
        where += QString(t.OpenParentheses, u'(') + condition(t) + QString(t.CloseParentheses, u')');
    }
    return where;
}

QList<TdaWhereTerm> WithoutTerms(const QList<TdaWhereTerm>& terms, const QList<bool>& leftOut)
{
    QList<TdaWhereTerm> kept;
    // "(" of left-out terms not yet given to a kept one: they enclose only
    // left-out terms so far.
    int pendingOpen = 0;
    // The joins since the last kept term: the one at the outermost level
    // links the next kept term to it, OR where that level has one (AND binds
    // closer), so "(A OR b) AND (c OR D)" keeps "(A) AND (D)".
    int depth = 0;
    int joinDepth = 0;
    model::TdaCriteriaJoin join = model::dacjAnd;
    bool joinSeen = false;
    for (qsizetype i = 0; i < terms.size(); ++i) {
        const TdaWhereTerm& term = terms[i];
        if (i > 0 && (!joinSeen || depth < joinDepth || (depth == joinDepth && term.Join == model::dacjOr))) {
            join = (!joinSeen || depth < joinDepth) ? term.Join : model::dacjOr;
            joinDepth = depth;
            joinSeen = true;
        }
        depth += term.OpenParentheses - term.CloseParentheses;
        if (!leftOut.value(i)) {
            TdaWhereTerm t = term;
            t.OpenParentheses += std::exchange(pendingOpen, 0);
            t.Join = join;
            kept << t;
            joinSeen = false;
            continue;
        }
        pendingOpen += term.OpenParentheses;
        const int cancelled = std::min(pendingOpen, term.CloseParentheses);
        pendingOpen -= cancelled;
        // A ")" past those closes a "(" a kept term holds.
        if (const int rest = term.CloseParentheses - cancelled; rest > 0 && !kept.isEmpty())
            kept.last().CloseParentheses += rest;
    }
    return kept;
}
