/*
 * Gathers the searches a report lets its user fill in, and writes the answers back into the
 * criteria of its query data views. AskAutoSearchValues drives it: AutoSearchValues builds the
 * list, the report's callback edits it, MissingAutoSearchValue checks it and SetCriteriaValues
 * stores each changed entry. Both the list offered and the answers taken pass through shaped, so
 * the number of values suits the operator. A criterion's values and the "?" marks in the SQL text
 * must agree in number, which is why the two change together. TppAutoSearchAnswer marks the report
 * as answered for as long as it lives.
 */
#include "report/model/autosearch.h"

#include "report/model/dataview.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// The context of this file's texts for the translators.
struct ModelAutoSearchText {
    Q_DECLARE_TR_FUNCTIONS(ModelAutoSearchText)
};

// The name a search is shown under: the matching output field's FieldAlias, else its Alias, else
// the bare field name. The table alias must match too, so that fields of the same name from two
// joined tables are told apart.
QString aliasOf(const TdaCriteria& criteria, const TdaSQL* sql)
{
    if (sql)
        for (const TdaField* field : sql->Fields())
            if (field->FieldName().compare(criteria.FieldName(), Qt::CaseInsensitive) == 0 &&
                field->TableSQLAlias().compare(criteria.TableSQLAlias(), Qt::CaseInsensitive) == 0) {
                if (!field->FieldAlias().isEmpty())
                    return field->FieldAlias();
                if (!field->Alias().isEmpty())
                    return field->Alias();
            }
    return criteria.FieldName();
}

// The values the operator runs with: exactly two for between, the entries
// that hold something for an in list (at least one), none for blank.
QStringList shaped(model::TdaCriteriaOperator op, QStringList values)
{
    switch (op) {
    case model::dacoBlank:
    case model::dacoNotBlank: return {};
    // A missing end becomes an empty string, so {"5"} turns into {"5", ""} and hasValue sees that
    // the range is incomplete.
    case model::dacoBetween:
        while (values.size() < 2)
            values << QString();
        return values.mid(0, 2);
    case model::dacoInList: {
        QStringList kept;
        for (const QString& v : values)
            if (!v.trimmed().isEmpty())
                kept << v;
        // Never an empty list: hasValue reads the first entry, and the "IN (...)" of the SQL text
        // needs at least one mark.
        return kept.isEmpty() ? QStringList{QString()} : kept;
    }
    default: return {values.value(0)};
    }
}

// Whether every value the operator needs holds more than spaces. An in list has already lost its
// blank entries in shaped, so its first entry decides; a range needs both ends.
bool hasValue(const TdaAutoSearchValue& value)
{
    const QStringList values = shaped(value.Operator, value.Values);
    if (value.Operator == model::dacoInList)
        return !values.first().trimmed().isEmpty();
    return std::all_of(values.begin(), values.end(), [](const QString& v) { return !v.trimmed().isEmpty(); });
}

// Offsets of the "?" placeholders in `text`, outside quoted strings and names.
QList<qsizetype> placeholders(const QString& text)
{
    QList<qsizetype> at;
    QChar quote;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Inside quotes only the same quote character ends the stretch. A doubled quote, as in
        // 'it''s', closes and reopens at once, so it needs no case of its own. In "a = ? AND b =
        // '?'" only offset 4 is found.
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (c == u'\'' || c == u'"') {
            quote = c;
        } else if (c == u'?') {
            at << i;
        }
    }
    return at;
}

// The marks of an in list of `count` values: 3 gives "?, ?, ?".
QString listOf(qsizetype count)
{
    QStringList marks;
    for (qsizetype i = 0; i < count; ++i)
        marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}

}  // namespace

bool AutoSearchTakesValues(model::TdaCriteriaOperator op)
{
    return op != model::dacoBlank && op != model::dacoNotBlank;
}

QList<TdaAutoSearchValue> AutoSearchValues(const TppReport& report)
{
    QList<TdaAutoSearchValue> values;
    const TdaDataModule* module = report.DataModule();
    if (!module)
        return values;
    QList<TdaDataView*> views = module->DataViews();
    // Stable, so that views with the same tab order keep the order the data module gives them.
    std::stable_sort(views.begin(), views.end(), [](const TdaDataView* a, const TdaDataView* b) {
        return a->AutoSearchTabOrder() < b->AutoSearchTabOrder();
    });
    for (const TdaDataView* view : views) {
        const auto* query = qobject_cast<const TdaQueryDataView*>(view);
        const TdaSQL* sql = query ? query->SQL() : nullptr;
        if (!sql)
            continue;
        // Each entry carries the criterion it came from, through which AskAutoSearchValues later
        // stores the answer.
        for (TdaCriteria* criteria : sql->Criteria())
            if (criteria->AutoSearch())
                values.append({criteria, aliasOf(*criteria, sql), criteria->Operator(), criteria->Mandatory(),
                               shaped(criteria->Operator(), criteria->Values())});
    }
    return values;
}

QString MissingAutoSearchValue(const QList<TdaAutoSearchValue>& values)
{
    // Only the first gap is reported, in the order the searches were listed.
    for (const TdaAutoSearchValue& value : values)
        if (value.Mandatory && AutoSearchTakesValues(value.Operator) && !hasValue(value))
            //: %1 is the field the search is on; both values are the two ends of a range.
            return value.Operator == model::dacoBetween
                       ? ModelAutoSearchText::tr("Enter both values for '%1': its search is mandatory.")
                             .arg(value.FieldAlias)
                       : ModelAutoSearchText::tr("Enter a value for '%1': its search is mandatory.")
                             .arg(value.FieldAlias);
    return {};
}

// Stores the values, and for an in list whose number of values changes also rewrites its marks in
// the SQL text. Every other change keeps the number of marks, so the text stays as it is.
void SetCriteriaValues(TdaCriteria& criteria, const QStringList& values)
{
    auto* sql = qobject_cast<TdaSQL*>(criteria.ParentComponent());
    const int before = int(criteria.Values().size());
    if (criteria.Operator() != model::dacoInList || !sql || values.size() == before) {
        criteria.setValues(values);
        return;
    }
    // Counts the marks that belong to the criteria before this one, as the marks are taken to
    // stand in the order of the criteria. With earlier criteria of one and two values, `first` is
    // 3 and this list starts at the fourth mark.
    int first = 0;
    for (const TdaCriteria* other : sql->Criteria()) {
        if (other == &criteria)
            break;
        first += other->ValueCount();
    }
    const QString text = sql->SQLText().join(u'\n');
    const QList<qsizetype> marks = placeholders(text);
    const auto refuse = [&] {
        //: %1 is a field name, %2 how many values its search had; the list is the "IN (?, ?)" of the SQL text.
        throw EReportError(
            ModelAutoSearchText::tr("The SQL text of the search on '%1' holds no list of %2 values to change")
                .arg(criteria.FieldName())
                .arg(before));
    };
    // Both checks throw before anything is changed, so the text and the values still agree after a
    // refusal. This one also keeps the two lookups below within the list.
    if (before < 1 || first + before > marks.size())
        refuse();
    const qsizetype from = marks[first];
    const qsizetype to = marks[first + before - 1] + 1;
    const QString list = text.mid(from, to - from);
    // Between the first and last mark of one list there are only marks, commas and spaces;
    // anything else means that the marks belong to several conditions.
    for (const QChar c : list)
        if (c != u'?' && c != u',' && !c.isSpace())
            refuse();
    // Only the stretch from the first mark to the last is replaced: with three values "IN (?, ?)"
    // becomes "IN (?, ?, ?)", its brackets untouched.
    const QString changed = text.left(from) + listOf(values.size()) + text.mid(to);
    sql->setSQLText(changed.split(u'\n'));
    criteria.setValues(values);
}

// False only when the callback declines; with nothing to ask the result is true. A missing
// mandatory value throws, before any criterion has been changed.
bool AskAutoSearchValues(TppReport& report)
{
    if (report.AutoSearchAnswered() || !report.AutoSearchAsk())
        return true;
    QList<TdaAutoSearchValue> values = AutoSearchValues(report);
    if (values.isEmpty())
        return true;
    if (!report.AutoSearchAsk()(values))
        return false;
    if (const QString missing = MissingAutoSearchValue(values); !missing.isEmpty())
        throw EReportError(missing);
    QList<TdaDataView*> changed;
    for (const TdaAutoSearchValue& value : values) {
        TdaCriteria* criteria = value.Criteria;
        if (!criteria)
            continue;
        const QStringList given = shaped(criteria->Operator(), value.Values);
        // An unchanged answer is skipped, so its view does not run its query again.
        if (given == criteria->Values())
            continue;
        SetCriteriaValues(*criteria, given);
        TppComponent* sql = criteria->ParentComponent();
        // A criterion's parent is the SQL object, whose parent is the view. Each view is noted
        // once and reopened only after all its criteria are set.
        if (auto* view = qobject_cast<TdaDataView*>(sql ? sql->ParentComponent() : nullptr); view && !changed.contains(view))
            changed << view;
    }
    // An open view runs its query again over the new values; a closed one
    // takes them when the run opens it.
    for (TdaDataView* view : changed) {
        const QList<TppDataPipeline*> pipelines = view->DataPipelines();
        if (std::any_of(pipelines.begin(), pipelines.end(), [](const TppDataPipeline* p) { return p->Active(); }))
            view->OpenData();
    }
    return true;
}

// If the asking throws, the flag has not been touched yet, so nothing is left to restore although
// the destructor will not run.
TppAutoSearchAnswer::TppAutoSearchAnswer(TppReport& report)
    : m_report(report), m_wasAnswered(report.AutoSearchAnswered())
{
    m_accepted = AskAutoSearchValues(report);
    if (m_accepted)
        m_report.setAutoSearchAnswered(true);
}

TppAutoSearchAnswer::~TppAutoSearchAnswer()
{
    // Puts back the earlier state instead of false, so that an answer nested in another leaves the
    // outer one in force.
    m_report.setAutoSearchAnswered(m_wasAnswered);
}
