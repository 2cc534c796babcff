/*
 * Gathers running figures over a pipeline field and shows one of them as text. Accumulate takes in
 * the record the pipeline stands on, Value picks the figure the calculation type asks for, and
 * Text formats it. The caller runs Accumulate once per record and Reset where a new span begins.
 */
#include "report/model/dbcalc.h"

#include "assign.h"

#include "report/model/group.h"

#include <QLocale>

#include <algorithm>
#include <cmath>

using model::detail::assign;

TppDBCalc::TppDBCalc(QObject* owner) : TppCustomText(owner)
{
    setDefaultPropName(QStringLiteral("DataField"));
    setDefaultPropEditType(model::EditType::DataField);
}

void TppDBCalc::setDBCalcType(TppDBCalcType v)
{
    if (assign(m_calcType, v))
        PropertyChanged();
}

void TppDBCalc::setDisplayFormat(const QString& v)
{
    if (assign(m_displayFormat, v))
        PropertyChanged();
}

TppGroup* TppDBCalc::ResetGroup() const { return m_resetGroup; }

void TppDBCalc::setResetGroup(TppGroup* group)
{
    if (m_resetGroup == group)
        return;
    m_resetGroup = group;
    // Choosing a group also switches the reset type to rtGroup. Clearing the group leaves the
    // reset type as it was.
    if (group != nullptr)
        m_resetType = rtGroup;
    PropertyChanged();
}

void TppDBCalc::setResetType(TppResetType v)
{
    if (assign(m_resetType, v))
        PropertyChanged();
}

void TppDBCalc::Reset()
{
    m_figures = {};
}

void TppDBCalc::Accumulate()
{
    TppDataPipeline* pipeline = DataPipeline();
    // A count without a field counts records, so it needs no pipeline either.
    if (m_calcType == dcCount && DataField().isEmpty()) {
        ++m_figures.count;
        return;
    }
    if (pipeline == nullptr || DataField().isEmpty())
        return;
    const QVariant value = pipeline->GetFieldValue(DataField());
    if (!value.isValid() || value.isNull())
        return;
    // A count over a field takes any value with a non-empty text, whether or not it is a number.
    if (m_calcType == dcCount) {
        if (!value.toString().isEmpty())
            ++m_figures.count;
        return;
    }
    bool ok = false;
    const double v = value.toDouble(&ok);
    // Blanks and texts that are no number take no part, as empty fields.
    if (!ok || !std::isfinite(v))
        return;
    // The first number sets both bounds. Starting from zero, the minimum of 5 and 8 would come out
    // as 0 instead of 5.
    m_figures.min = m_figures.count == 0 ? v : std::min(m_figures.min, v);
    m_figures.max = m_figures.count == 0 ? v : std::max(m_figures.max, v);
    m_figures.sum += v;
    ++m_figures.count;
}

double TppDBCalc::Value() const
{
    switch (m_calcType) {
    case dcSum: return m_figures.sum;
    case dcCount: return double(m_figures.count);
    case dcMinimum: return m_figures.min;
    case dcMaximum: return m_figures.max;
    // Before any number has been taken in the average is 0, which avoids dividing by zero.
    case dcAverage: return m_figures.count > 0 ? m_figures.sum / double(m_figures.count) : 0;
    }
    return 0;
}

QString TppDBCalc::TextOf(double value) const
{
    const QString format = m_displayFormat.trimmed();
    if (format.isEmpty())
        return QLocale::c().toString(value, 'g', QLocale::FloatingPointShortest);
    const qsizetype point = format.indexOf(QLatin1Char('.'));
    int decimals = 0;
    // Counts the 0 and # marks straight after the first point. Both stand for a fixed decimal:
    // "0.0#" gives two, so 1.5 prints with a trailing zero.
    if (point >= 0)
        while (point + 1 + decimals < format.size()
               && (format.at(point + 1 + decimals) == QLatin1Char('0') || format.at(point + 1 + decimals) == QLatin1Char('#')))
            ++decimals;
    QLocale locale;
    if (!format.contains(QLatin1Char(',')))
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(value, 'f', decimals);
}

QString TppDBCalc::Text() const { return TextOf(Value()); }
