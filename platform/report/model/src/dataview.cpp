/*
 * Runs a data view's stored SQL and offers the result to pipelines. TdaSQL works out which
 * autosearch criteria were left unanswered, takes their terms out of the WHERE line and gathers
 * parameter values for the rest. The query data view passes that text and those values to one
 * engine query, which its pipelines read through a shared data source. Text and values must agree
 * on the criteria left out, so RunSQLText and ParamValues both start from LeftOutCriteria.
 */
#include "report/model/dataview.h"

#include "report/model/autosearch.h"
#include "report/model/criteriatext.h"
#include "report/model/criteriavalue.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "engine/database.h"
#include "engine/datasource.h"
#include "engine/errors.h"
#include "engine/query.h"

#include <QCoreApplication>

#include <algorithm>

namespace {
// The context of this file's texts for the translators.
struct ModelDataViewText {
    Q_DECLARE_TR_FUNCTIONS(ModelDataViewText)
};
}  // namespace

TdaField::TdaField(QObject* owner) : TppComponent(owner) {}

TdaTable::TdaTable(QObject* owner) : TppComponent(owner) {}

TdaCriteria::TdaCriteria(QObject* owner) : TppComponent(owner) {}

// The operator decides how many values are bound, not how many are stored: a between binds two, a
// blank test none, and an in-list as many as were entered, so an empty list binds none.
int TdaCriteria::ValueCount() const
{
    switch (m_operator) {
    case model::dacoBetween: return 2;
    case model::dacoInList: return int(m_values.size());
    case model::dacoBlank:
    case model::dacoNotBlank: return 0;
    default: return 1;
    }
}

QVariantList TdaCriteria::BoundValues() const
{
    // A like pattern stays text whatever the field.
    const model::TppDataType type = m_operator == model::dacoLike ? model::dtNotKnown : m_dataType;
    QVariantList values;
    // Missing values are converted from an empty text and surplus ones ignored. A between that
    // stores just "5" still yields two values, while an equality that stores three yields one.
    for (int i = 0; i < ValueCount(); ++i)
        values.append(CriteriaValue(type, i < m_values.size() ? m_values[i] : QString(), m_fieldName));
    return values;
}

TdaOrderField::TdaOrderField(QObject* owner) : TppComponent(owner) {}

TdaSQL::TdaSQL(QObject* owner) : TppComponent(owner) {}

bool TdaSQL::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TdaField*>(child) || qobject_cast<const TdaTable*>(child) ||
           qobject_cast<const TdaCriteria*>(child) || qobject_cast<const TdaOrderField*>(child);
}

// Gives one flag per criterion, true for those to leave out. An empty list means that nothing is
// left out, which is also the answer for SQL edited as text.
QList<bool> TdaSQL::LeftOutCriteria() const
{
    const QList<TdaCriteria*> criteria = Criteria();
    if (m_editSQLAsText)
        return {};
    QList<bool> out;
    bool any = false;
    for (const TdaCriteria* c : criteria) {
        const QStringList values = c->Values();
        // Blanks count as no answer, and so does an empty value list, since all_of holds for an
        // empty range. A mandatory criterion is kept even when unanswered.
        const bool unanswered = c->AutoSearch() && !c->Mandatory() && AutoSearchTakesValues(c->Operator()) &&
                                std::all_of(values.begin(), values.end(), [](const QString& v) { return v.trimmed().isEmpty(); });
        out << unanswered;
        any = any || unanswered;
    }
    if (!any)
        return {};
    QList<TdaWhereTerm> terms;
    for (const TdaCriteria* c : criteria)
        terms << WhereTermOf(*c);
    // The full clause must stand as one whole line of the text. If it doesn't, nothing is left
    // out, so the text and its parameters stay in step.
    return m_sqlText.contains(WhereClause(terms)) ? out : QList<bool>();
}

QVariantList TdaSQL::ParamValues() const
{
    const QList<bool> leftOut = LeftOutCriteria();
    QVariantList values;
    const QList<TdaCriteria*> criteria = Criteria();
    // value(i) is false beyond the end, so an empty flag list keeps every criterion. With flags
    // {false, true, false}, a between first and an equality last, the result holds 2 + 1 = 3
    // values.
    for (qsizetype i = 0; i < criteria.size(); ++i)
        if (!leftOut.value(i))
            values.append(criteria[i]->BoundValues());
    return values;
}

QStringList TdaSQL::RunSQLText() const
{
    const QList<bool> leftOut = LeftOutCriteria();
    if (leftOut.isEmpty())
        return m_sqlText;
    QList<TdaWhereTerm> terms;
    for (const TdaCriteria* c : Criteria())
        terms << WhereTermOf(*c);
    QStringList text = m_sqlText;
    // The line is sure to be found: LeftOutCriteria returns flags only after finding this same
    // clause in the text.
    const qsizetype at = text.indexOf(WhereClause(terms));
    const QString kept = WhereClause(WithoutTerms(terms, leftOut));
    // When no term remains, the whole line goes, so no bare WHERE is left behind.
    if (kept.isEmpty())
        text.removeAt(at);
    else
        text[at] = kept;
    return text;
}

TdaDataView::TdaDataView(QObject* owner) : TppComponent(owner) {}

TppReport* TdaDataView::Report() const
{
    // A report set directly on the view goes before the one found through the component tree.
    return m_report ? m_report.data() : TppComponent::Report();
}

TdaQueryDataView::TdaQueryDataView(QObject* owner) : TdaDataView(owner) {}

TdaSQL* TdaQueryDataView::SQL() const
{
    const auto list = ChildrenOfType<TdaSQL>();
    return list.isEmpty() ? nullptr : list.first();
}

bool TdaQueryDataView::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TppDataPipeline*>(child) || qobject_cast<const TdaSQL*>(child);
}

TdaBDEQueryDataView::TdaBDEQueryDataView(QObject* owner)
    : TdaQueryDataView(owner), m_query(std::make_unique<engine::TQuery>()), m_dataSource(std::make_unique<engine::TDataSource>())
{
    // Wired once: OpenData reuses this same query object, so pipelines keep their data source
    // across reruns.
    m_dataSource->SetDataSet(m_query.get());
}

TdaBDEQueryDataView::~TdaBDEQueryDataView()
{
    // The pipelines go with the QObject children after this destructor;
    // they hold the data source by a guarded pointer only.
    m_dataSource.reset();
    // Released after the data source, which refers to this query.
    m_query.reset();
}

TppChildBDEPipeline* TdaBDEQueryDataView::Pipeline() const
{
    const auto list = ChildrenOfType<TppChildBDEPipeline>();
    return list.isEmpty() ? nullptr : list.first();
}

void TdaBDEQueryDataView::ChildAdded(TppComponent* child)
{
    if (auto* pipeline = qobject_cast<TppBDEPipeline*>(child))
        pipeline->setDataSource(m_dataSource.get());
}

namespace {
bool databaseExists(const QString& name)
{
    if (name.isEmpty())
        return false;
    if (engine::Session().GetDatabaseNames().contains(name, Qt::CaseInsensitive))
        return true;
    return engine::Session().IsAlias(name);
}
}  // namespace

void TdaBDEQueryDataView::OpenData()
{
    const QString label = UserName().isEmpty() ? Name() : UserName();
    const TdaSQL* sql = SQL();
    if (!sql)
        //: %1 is the data view's name.
        throw EDataError(ModelDataViewText::tr("%1: the data view has no SQL").arg(label));
    try {
        if (!databaseExists(sql->DatabaseName()))
            //: %1 is the data view's name, %2 the database the SQL names.
            throw EDataError(
                ModelDataViewText::tr("%1: database '%2' does not exist (no alias or open database of that name)")
                                 .arg(label, sql->DatabaseName()));
        QVariantList params;
        try {
            params = sql->ParamValues();
        } catch (const EDataError& e) {
            throw EDataError(label + QLatin1String(": ") + e.Message());
        }
        // An unchanged request keeps the open result and its current record. To have the same SQL
        // run again, CloseData must come first.
        if (m_query->Active() && m_query->DatabaseName() == sql->DatabaseName() && m_query->SQL() == sql->RunSQLText() &&
            m_query->Params() == params)
            return;
        m_query->Close();
        m_query->setObjectName(label);
        m_query->SetDatabaseName(sql->DatabaseName());
        m_query->SetSQL(sql->RunSQLText());
        m_query->SetParams(params);
        m_query->Open();
    } catch (const engine::EDatabaseError& e) {
        // The label is put in front just once: a message that already starts with "Orders: "
        // doesn't get it a second time.
        const QString prefix = label + QLatin1String(": ");
        throw EDataError(e.Message().startsWith(prefix) ? e.Message() : prefix + e.Message());
    }
}

void TdaBDEQueryDataView::CloseData()
{
    try {
        m_query->Close();
    } catch (const engine::EDatabaseError& e) {
        throw EDataError(e.Message());
    }
}

TdaDataModule::TdaDataModule(QObject* owner) : TppComponent(owner) {}

bool TdaDataModule::CanHold(const TppComponent* child) const
{
    return qobject_cast<const TdaDataView*>(child) != nullptr;
}
