#include "report/model/criteriavalue.h"

#include "report/model/errors.h"

#include <QCoreApplication>
#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QTime>

#include <optional>

namespace {
// The context of this file's texts for the translators.
struct ModelCriteriaValueText {
    Q_DECLARE_TR_FUNCTIONS(ModelCriteriaValueText)
};

std::optional<bool> logicalOf(const QString& text)
{
    // Compared in lower case, so "YES" works; digits such as "1" are not accepted.
    const QString t = text.toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y")
        return true;
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n")
        return false;
    return std::nullopt;
}

std::optional<qlonglong> wholeOf(const QString& text)
{
    bool ok = false;
    // The default locale goes first because it decides what a separator means: in German "1.234"
    // is 1234.
    qlonglong v = QLocale().toLongLong(text, &ok);
    if (!ok)
        v = QLocale::c().toLongLong(text, &ok);
    return ok ? std::optional(v) : std::nullopt;
}

std::optional<double> realOf(const QString& text)
{
    bool ok = false;
    // In German "1234,56" is read here, while "1234.56" fails and is left to the C locale.
    double v = QLocale().toDouble(text, &ok);
    if (!ok)
        v = QLocale::c().toDouble(text, &ok);
    return ok ? std::optional(v) : std::nullopt;
}

// The locale's short format reads two-digit years as 19xx; a four-digit
// year is tried first.
QStringList dateFormats()
{
    const QLocale locale;
    QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QString wide = shortFormat;
    // The test keeps an existing "yyyy" from being doubled to eight letters. "dd.MM.yy" becomes
    // "dd.MM.yyyy", and its relaxed form "d.M.yyyy".
    if (!wide.contains(QLatin1String("yyyy")))
        wide.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    // "9.12.2026" as well as "09.12.2026".
    QString relaxed = wide;
    relaxed.replace(QLatin1String("dd"), QLatin1String("d")).replace(QLatin1String("MM"), QLatin1String("M"));
    return {QStringLiteral("yyyy-MM-dd"), wide, relaxed, shortFormat, locale.dateFormat(QLocale::LongFormat)};
}

QDate dateOf(const QString& text)
{
    for (const QString& format : dateFormats())
        if (const QDate d = QLocale().toDate(text, format); d.isValid())
            return d;
    return {};
}

QTime timeOf(const QString& text)
{
    const QLocale locale;
    // The fixed 24-hour forms are tried before the locale's own, and the first valid result wins.
    for (const QString& format : {QStringLiteral("HH:mm:ss"), QStringLiteral("HH:mm"), locale.timeFormat(QLocale::LongFormat),
                                  locale.timeFormat(QLocale::ShortFormat)})
        if (const QTime t = locale.toTime(text, format); t.isValid())
            return t;
    return {};
}

// A date, a blank and a time; a date alone is its midnight.
QDateTime dateTimeOf(const QString& text)
{
    QString datePart = text;
    QString timePart;
    // Splits at the first blank or "T", so "2026-12-09T14:30" gives a date and a time. A separator
    // at the very start does not split, as the date would be empty.
    if (const qsizetype gap = text.indexOf(QRegularExpression(QStringLiteral("[ T]"))); gap > 0) {
        datePart = text.left(gap);
        timePart = text.mid(gap + 1).trimmed();
    }
    const QDate date = dateOf(datePart);
    const QTime time = timePart.isEmpty() ? QTime(0, 0) : timeOf(timePart);
    // A readable date with an unreadable time is refused rather than taken as midnight.
    return date.isValid() && time.isValid() ? QDateTime(date, time) : QDateTime();
}

QString kindOf(model::TppDataType type)
{
    switch (type) {
    case model::dtBoolean:
        //: What a search value must be, in "The value '%1' for %2 is not %3"; the words in it are the ones
        //: a search takes, in English, and stay as written.
        return ModelCriteriaValueText::tr("True or False (or Yes, No, T, F)");
    case model::dtInteger:
    case model::dtLongint: return ModelCriteriaValueText::tr("a whole number");
    case model::dtDate: return ModelCriteriaValueText::tr("a date");
    case model::dtTime: return ModelCriteriaValueText::tr("a time");
    case model::dtDateTime: return ModelCriteriaValueText::tr("a date and time");
    default: return ModelCriteriaValueText::tr("a number");
    }
}

}  // namespace

QVariant CriteriaValue(model::TppDataType type, const QString& typed, const QString& fieldName)
{
    const QString text = typed.trimmed();
    // No value (an auto search left unanswered) matches nothing, as a blank.
    if (text.isEmpty() && type != model::dtNotKnown && type != model::dtString && type != model::dtChar && type != model::dtMemo &&
        type != model::dtVariant)
        return {};
    QVariant value;
    switch (type) {
    case model::dtBoolean:
        if (const auto v = logicalOf(text))
            value = *v;
        break;
    case model::dtInteger:
    case model::dtLongint:
        if (const auto v = wholeOf(text))
            value = *v;
        break;
    case model::dtSingle:
    case model::dtDouble:
    case model::dtExtended:
    case model::dtCurrency:
        if (const auto v = realOf(text))
            value = *v;
        break;
    case model::dtDate:
        if (const QDate d = dateOf(text); d.isValid())
            value = d;
        break;
    case model::dtTime:
        if (const QTime t = timeOf(text); t.isValid())
            value = t;
        break;
    case model::dtDateTime:
        if (const QDateTime dt = dateTimeOf(text); dt.isValid())
            value = dt;
        break;
    default: return typed;
    }
    if (!value.isValid())
        //: %1 is the value typed, %2 the field, %3 what the field takes (a date, a whole number...).
        throw EDataError(
            ModelCriteriaValueText::tr("The value '%1' for %2 is not %3").arg(typed, fieldName, kindOf(type)));
    return value;
}
