/*
 * Converts field types, field values and errors between the Paradox library and the engine's
 * dataset layer. Values read from a table leave as QVariant through toVariant, and values to be
 * stored come back through toParadox or the assign functions, which refill text already held in
 * place. A blank is std::monostate on the Paradox side and an invalid QVariant on the other. Dates
 * and timestamps share one day count, so the functions for each direction have to change together.
 * Failures of the library become EDBEngineError, which a caller can keep or throw.
 */
#include "values.h"

#include "engine/errors.h"
#include "engine/memotext.h"

#include <QCoreApplication>
#include <QDir>

#include <cmath>

namespace {
// The context of this file's texts for the translators.
struct EngineValuesText {
    // The name given here is the key under which translations are looked up, so changing it loses
    // the existing ones.
    Q_DECLARE_TR_FUNCTIONS(EngineValuesText)
};
}  // namespace

namespace engine {

TFieldType fieldTypeOf(paradox::FieldType type)
{
    using P = paradox::FieldType;
    switch (type) {
    case P::Alpha: return TFieldType::ftString;
    case P::Date: return TFieldType::ftDate;
    case P::Short: return TFieldType::ftSmallint;
    case P::Long: return TFieldType::ftInteger;
    case P::Currency: return TFieldType::ftCurrency;
    case P::Number: return TFieldType::ftFloat;
    case P::Logical: return TFieldType::ftBoolean;
    case P::Memo: return TFieldType::ftMemo;
    case P::Blob: return TFieldType::ftBlob;
    case P::FmtMemo: return TFieldType::ftFmtMemo;
    case P::OLE: return TFieldType::ftParadoxOle;
    case P::Graphic: return TFieldType::ftGraphic;
    case P::Time: return TFieldType::ftTime;
    case P::Timestamp: return TFieldType::ftDateTime;
    case P::AutoInc: return TFieldType::ftAutoInc;
    case P::BCD: return TFieldType::ftBCD;
    case P::Bytes: return TFieldType::ftBytes;
    }
    // Reached when the value matches none of the cases above.
    return TFieldType::ftUnknown;
}

// Not an exact inverse of fieldTypeOf, because several engine types share one Paradox type: ftWord
// is stored as Long, which reads back as ftInteger. Types without a case, ftUnknown among them,
// become Alpha.
paradox::FieldType paradoxTypeOf(TFieldType type)
{
    using P = paradox::FieldType;
    switch (type) {
    case TFieldType::ftDate: return P::Date;
    case TFieldType::ftSmallint: return P::Short;
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftLargeint: return P::Long;
    case TFieldType::ftCurrency: return P::Currency;
    case TFieldType::ftFloat: return P::Number;
    case TFieldType::ftBoolean: return P::Logical;
    case TFieldType::ftMemo: return P::Memo;
    case TFieldType::ftBlob:
    case TFieldType::ftTypedBinary:
    case TFieldType::ftDBaseOle: return P::Blob;
    case TFieldType::ftFmtMemo: return P::FmtMemo;
    case TFieldType::ftParadoxOle: return P::OLE;
    case TFieldType::ftGraphic: return P::Graphic;
    case TFieldType::ftTime: return P::Time;
    case TFieldType::ftDateTime: return P::Timestamp;
    case TFieldType::ftAutoInc: return P::AutoInc;
    case TFieldType::ftBCD: return P::BCD;
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes: return P::Bytes;
    default: return P::Alpha;
    }
}

TFieldDef fieldDefOf(const paradox::FieldDef& def)
{
    TFieldDef out;
    out.Name = QString::fromStdString(def.name);
    out.DataType = fieldTypeOf(def.type);
    // Other types report a size of 0, whatever the table's definition holds for them.
    const bool sized = def.type == paradox::FieldType::Alpha || def.type == paradox::FieldType::Bytes ||
                       paradox::isBlobType(def.type) || def.type == paradox::FieldType::BCD;
    out.Size = sized ? def.size : 0;
    return out;
}

// Day 1 of Paradox's scale is 0001-01-01, Julian day 1721426.
constexpr qint64 julianOffset = 1721425;

QDate toQDate(paradox::Date date)
{
    return QDate::fromJulianDay(date.days + julianOffset);
}

// The date must be valid, as an invalid QDate has no Julian day to convert; TTableRecord's date
// setters check this before they call. For example, 1970-01-01 is Julian day 2440588 and gives day
// 719163.
paradox::Date toParadoxDate(const QDate& date)
{
    return paradox::Date{std::int32_t(date.toJulianDay() - julianOffset)};
}

namespace {

// A double, because a day number times this is far beyond 32 bits and the division below must keep
// its fraction.
constexpr double msPerDay = 86'400'000.0;

QDateTime toQDateTime(paradox::Timestamp ts)
{
    // Splits the count into whole days and the rest: 62,135,704,800,000 ms is 719163.25 days, so
    // day 719163 (1970-01-01) and 21,600,000 ms, which is 06:00. Flooring rather than truncating
    // keeps the rest from going negative for a count below zero.
    const double days = std::floor(ts.ms / msPerDay);
    const int ms = int(std::llround(ts.ms - days * msPerDay));
    QDate date = toQDate(paradox::Date{std::int32_t(days)});
    // Rounding can lift a fraction just before midnight to 86,400,000, which QTime rejects, so the
    // time is capped at 23:59:59.999.
    QTime time = QTime::fromMSecsSinceStartOfDay(std::min(ms, 86'399'999));
    // UTC has no daylight saving gaps, so every time of day exists and none is shifted.
    return QDateTime(date, time, Qt::UTC);
}

}  // namespace

QVariant toVariant(const paradox::Value& value)
{
    struct Visitor {
        QVariant operator()(std::monostate) const { return {}; }
        QVariant operator()(bool b) const { return b; }
        // The cast picks one QVariant constructor where std::int64_t is a long, which would
        // otherwise be ambiguous.
        QVariant operator()(std::int64_t i) const { return qlonglong(i); }
        QVariant operator()(double d) const { return d; }
        QVariant operator()(const std::string& s) const { return QString::fromStdString(s); }
        QVariant operator()(paradox::Date d) const { return toQDate(d); }
        QVariant operator()(paradox::Time t) const { return QTime::fromMSecsSinceStartOfDay(t.ms); }
        QVariant operator()(paradox::Timestamp t) const { return toQDateTime(t); }
        QVariant operator()(const paradox::Bytes& b) const
        {
            return QByteArray(b.data.data(), qsizetype(b.data.size()));
        }
    };
    return std::visit(Visitor{}, value);
}

// Memo bytes are moved, not copied, into a TMemoText together with their code page. Bytes of other
// types, and a memo already held as text, take the general conversion, which ignores the code
// page.
QVariant toVariant(paradox::Value&& value, paradox::FieldType type, int codePage)
{
    if (auto* b = std::get_if<paradox::Bytes>(&value); b && type == paradox::FieldType::Memo)
        return QVariant::fromValue(TMemoText(std::move(b->data), codePage));
    return toVariant(value);
}

// The column's type decides the result, not the type the variant holds; QVariant does the
// conversion between them.
paradox::Value toParadox(const QVariant& value, paradox::FieldType type)
{
    using P = paradox::FieldType;
    if (!value.isValid() || value.isNull())
        return std::monostate{};
    if (value.typeId() == qMetaTypeId<TMemoText>()) {
        if (type == P::Alpha || type == P::Memo)
            return static_cast<const TMemoText*>(value.constData())->toUtf8();
        // The nested call carries a QString, so it cannot enter this branch again.
        return toParadox(QVariant(value.toString()), type);
    }
    switch (type) {
    case P::Alpha:
    case P::Memo:
        return value.toString().toStdString();
    case P::Short:
    case P::Long:
    case P::AutoInc:
        return std::int64_t(value.toLongLong());
    case P::Number:
    case P::Currency:
    case P::BCD:
        return value.toDouble();
    case P::Logical:
        return value.toBool();
    case P::Date:
        return toParadoxDate(value.toDate());
    case P::Time:
        return paradox::Time{value.toTime().msecsSinceStartOfDay()};
    case P::Timestamp: {
        const QDateTime dt = value.toDateTime();
        // The inverse of toQDateTime. Date and time are taken as they read in the value's own time
        // zone, with no shift to UTC.
        return paradox::Timestamp{double(toParadoxDate(dt.date()).days) * msPerDay +
                                  dt.time().msecsSinceStartOfDay()};
    }
    case P::Blob:
    case P::FmtMemo:
    case P::OLE:
    case P::Graphic:
    case P::Bytes: {
        const QByteArray bytes = value.toByteArray();
        // The explicit length keeps zero bytes inside the data.
        return paradox::Bytes{std::string(bytes.constData(), std::size_t(bytes.size()))};
    }
    }
    return std::monostate{};
}

// Plain ASCII is copied as it stands.
void assignUtf8(const QString& text, std::string& out)
{
    // Code units below 0x80 are the same single bytes in UTF-8, so they can be narrowed directly
    // into the capacity `out` already has. One unit beyond that, such as U+00E9, sends the whole
    // text through toUtf8.
    const qsizetype n = text.size();
    const char16_t* chars = reinterpret_cast<const char16_t*>(text.constData());
    bool ascii = true;
    for (qsizetype i = 0; i < n && ascii; ++i)
        ascii = chars[i] < 0x80;
    if (!ascii) {
        const QByteArray utf8 = text.toUtf8();
        out.assign(utf8.constData(), std::size_t(utf8.size()));
        return;
    }
    out.resize(std::size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        out[std::size_t(i)] = char(chars[i]);
}

void assignText(const QString& text, paradox::Value& out)
{
    // A string already held keeps its buffer, which spares an allocation when the same value is
    // refilled for row after row.
    if (auto* held = std::get_if<std::string>(&out)) {
        assignUtf8(text, *held);
    } else {
        std::string s;
        assignUtf8(text, s);
        out = std::move(s);
    }
}

void assignParadox(const QVariant& value, paradox::FieldType type, paradox::Value& out)
{
    using P = paradox::FieldType;
    // The type test is what makes the cast of constData below valid. A null value goes on to
    // toParadox, which turns it into a blank.
    if ((type == P::Alpha || type == P::Memo) && value.typeId() == QMetaType::QString && !value.isNull()) {
        assignText(*static_cast<const QString*>(value.constData()), out);
        return;
    }
    out = toParadox(value, type);
}

// Returns the error instead of throwing it, so that TTableRecord can keep a refused value's error
// by column until Append.
EDBEngineError engineError(const paradox::Error& error)
{
    using K = paradox::ErrorKind;
    const QString file = QDir::toNativeSeparators(QString::fromStdString(error.file().string()));
    const QString detail = QString::fromStdString(error.what());
    const QString cause = QString::fromStdString(error.cause());
    switch (error.kind()) {
    case K::FileNotFound:
        return EDBEngineError(TEngineErrorKind::NotFound, EngineValuesText::tr("Table does not exist: %1").arg(file));
    case K::PermissionDenied:
        // A cause beyond the file's own permissions (a read-only file system) is said.
        return EDBEngineError(TEngineErrorKind::PermissionDenied,
                             cause == QLatin1String("permission denied") || cause.isEmpty()
                                 ? EngineValuesText::tr("Permission denied: %1").arg(file)
                                 : EngineValuesText::tr("Permission denied: %1 (%2)").arg(file, cause));
    case K::Locked:
        return EDBEngineError(TEngineErrorKind::Locked,
                             EngineValuesText::tr("Table is locked by another user: %1").arg(file));
    case K::Encrypted:
        return EDBEngineError(TEngineErrorKind::Encrypted,
                             EngineValuesText::tr("Table is password-protected: %1").arg(file));
    // These kinds share one message, and only the cause in brackets tells them apart.
    case K::NotParadox:
    case K::Truncated:
    case K::VersionNotSupported:
    case K::UnknownFieldType:
    case K::BlockOutOfRange:
    case K::BlobOutOfRange:
    case K::Damaged:
        return EDBEngineError(TEngineErrorKind::NotParadox,
                             EngineValuesText::tr("Not a Paradox table or damaged: %1 (%2)").arg(file, cause));
    case K::NotRegular:
        return EDBEngineError(TEngineErrorKind::NotParadox, QStringLiteral("%1: %2").arg(file, cause));
    case K::InvalidPath:
        // The NUL is shown as a visible \0, since a raw one could cut the message short wherever
        // it is handled as a C string. The replacement works on a copy of the path.
        return EDBEngineError(TEngineErrorKind::NotFound,
                             EngineValuesText::tr("Invalid path: %1 (it holds a NUL character)").arg(QString(file).replace(QChar(u'\0'), QStringLiteral("\\0"))));
    case K::Changed:
        return EDBEngineError(TEngineErrorKind::Other,
            EngineValuesText::tr("Table changed while reading: %1").arg(file));
    // The library's own text is passed on unchanged, as it is for input and output errors below.
    case K::BadValue:
        return EDBEngineError(TEngineErrorKind::Other, detail);
    case K::Io:
        break;
    }
    return EDBEngineError(TEngineErrorKind::Io, detail);
}

void rethrowParadox(const paradox::Error& error)
{
    throw engineError(error);
}

}  // namespace engine
