/*
 * Converts between the loose variants callers write and the one stored form each kind of field
 * uses, and back to the type a reader asks for. The setters all end in SetValue, which runs
 * convertForStore and hands the result to the dataset; the field itself holds no value. Reads
 * start at heldValue, pass through Value, where a long memo becomes plain text, and are then
 * converted by the type the variant really holds, not by the declared field type. A blank is an
 * invalid QVariant throughout. Failed conversions go to the dataset's DatabaseError, and the code
 * after those calls counts on it not returning.
 */
#include "cursor.h"
#include "engine/dataset.h"
#include "engine/errors.h"
#include "engine/field.h"

#include <cmath>
#include <optional>
#include <limits>

namespace engine {

namespace {

bool isTextType(TFieldType t)
{
    return t == TFieldType::ftString || t == TFieldType::ftFixedChar || t == TFieldType::ftWideString;
}

bool isIntegerType(TFieldType t)
{
    return t == TFieldType::ftSmallint || t == TFieldType::ftInteger || t == TFieldType::ftWord ||
           t == TFieldType::ftAutoInc || t == TFieldType::ftLargeint;
}

bool isFloatType(TFieldType t)
{
    return t == TFieldType::ftFloat || t == TFieldType::ftCurrency || t == TFieldType::ftBCD;
}

// ftMemo counts as a blob type in IsBlobType but holds text, so it is taken out here and has its
// own branches in convertForStore.
bool isBinaryType(TFieldType t)
{
    return (IsBlobType(t) && t != TFieldType::ftMemo) || t == TFieldType::ftBytes || t == TFieldType::ftVarBytes;
}

// The value a variant holds, without Qt's conversion machinery; only for
// the type that `v.typeId()` names.
template <typename T>
const T& held(const QVariant& v)
{
    // The cast is unchecked, so test typeId() first. The reference points into `v` and dies with
    // it.
    return *static_cast<const T*>(v.constData());
}

// Labels the wall-clock reading as UTC without converting it: 09:00 stays 09:00. UTC has no
// daylight-saving gaps, so no time of day is skipped or shifted.
QDateTime naive(const QDate& date, const QTime& time)
{
    return QDateTime(date, time, Qt::UTC);
}

// Texts accepted for a logical value, as the data layer has always read them.
std::optional<bool> parseBoolean(const QString& text)
{
    // Case and surrounding blanks are ignored, so " Yes " reads as true. An empty result means
    // unreadable text, which callers must tell apart from false.
    const QString t = text.trimmed().toLower();
    if (t == u"true" || t == u"t" || t == u"yes" || t == u"y" || t == u"1")
        return true;
    if (t == u"false" || t == u"f" || t == u"no" || t == u"n" || t == u"0")
        return false;
    return std::nullopt;
}

}  // namespace

// The dataset becomes the QObject parent and so deletes the field with itself. The object name is
// the two names joined ("Orders" and "Id" give "OrdersId") and is set before addField, so the
// dataset receives a named field. At that moment only the TField part of a derived field has been
// constructed.
TField::TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size)
    : QObject(dataSet), dataSet_(dataSet), fieldName_(fieldName), dataType_(type), size_(size)
{
    if (dataSet_) {
        setObjectName(dataSet_->objectName() + fieldName);
        dataSet_->addField(this);
    }
}

TField::~TField()
{
    if (dataSet_)
        dataSet_->removeField(this);
}

void TField::SetFieldName(const QString& name)
{
    if (dataSet_ && dataSet_->Active())
        dataSet_->DatabaseError(tr("Cannot perform this operation on an open dataset"));
    fieldName_ = name;
}

// Refused while the dataset is open. The size is the limit convertForStore cuts text to; zero or
// less means no limit.
void TField::SetSize(int size)
{
    if (dataSet_ && dataSet_->Active())
        dataSet_->DatabaseError(tr("Cannot perform this operation on an open dataset"));
    size_ = size;
}

// Position in the dataset's field list, found by searching it, or -1 for a field without a
// dataset. The const_cast is only there because the list holds non-const pointers.
int TField::Index() const
{
    return dataSet_ ? int(dataSet_->Fields().indexOf(const_cast<TField*>(this))) : -1;
}

// Day zero for date-times: what a blank reads as in AsDateTime, and the day given to a time that
// has no date. A blank and a stored midnight time therefore read alike there; IsNull tells them
// apart.
QDateTime TField::ZeroDateTime()
{
    return naive(QDate(1899, 12, 30), QTime(0, 0));
}

// Yields a blank when there is no dataset or no column is assigned (column_ below zero). A valid
// result thus proves that dataSet_ is set, which is why the As... readers call DatabaseError
// through it unchecked once they have passed their blank test.
QVariant TField::heldValue() const
{
    return dataSet_ && column_ >= 0 ? dataSet_->fieldValue(column_) : QVariant();
}

// Decodes a TMemoText into a QString, so the As... readers built on this need no case for it.
// AsMemoText gives the undecoded form.
QVariant TField::Value() const
{
    QVariant v = heldValue();
    if (v.typeId() == qMetaTypeId<TMemoText>())
        return held<TMemoText>(v).toString();
    return v;
}

// Asks heldValue rather than Value so that testing a long memo does not decode it.
bool TField::IsNull() const
{
    return !heldValue().isValid();
}

// Returns the memo undecoded. A memo held as an ordinary string also gives an empty TMemoText, so
// an empty result does not prove that the field is blank.
TMemoText TField::AsMemoText() const
{
    const QVariant v = heldValue();
    return v.typeId() == qMetaTypeId<TMemoText>() ? held<TMemoText>(v) : TMemoText();
}

void TField::Clear()
{
    SetValue(QVariant());
}

void TField::SetValue(const QVariant& value)
{
    // convertForStore uses dataSet_ without checking it, so this test must come first. A write to
    // a field without a dataset is dropped silently.
    if (!dataSet_)
        return;
    // Conversion finishes before setFieldValue is called, so a rejected value never reaches the
    // dataset.
    dataSet_->setFieldValue(this, convertForStore(value));
}

// Brings a written value into this field's stored form, by the value rules.
QVariant TField::convertForStore(const QVariant& value) const
{
    if (!value.isValid() || value.isNull())
        return {};
    const auto invalid = [this](const QString& text, const char* kind) -> QVariant {
        dataSet_->DatabaseError(tr("'%1' is not a valid %2 value for field '%3'")
                                    .arg(text, QLatin1String(kind), fieldName_));
    };
    const int typeId = value.typeId();
    const bool fromText = typeId == QMetaType::QString;
    const QString text = fromText ? *static_cast<const QString*>(value.constData()) : QString();
    // Memos are the exception: empty text goes on to the memo branch and comes back as an empty
    // string, not a blank.
    if (fromText && text.isEmpty() && dataType_ != TFieldType::ftMemo)
        return {};   // empty text is blank for every type

    if (isTextType(dataType_)) {
        if (fromText && (size_ <= 0 || text.size() <= size_))
            return value;   // already in the stored form
        // Spelled out because QVariant would give "true" in lower case; this matches what AsString
        // returns for a boolean.
        QString s = typeId == QMetaType::Bool ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                                              : fromText ? text : value.toString();
        // Overlong text is cut without an error: with size 5, "abcdefg" is stored as "abcde".
        // Integers out of range are refused instead.
        if (size_ > 0 && s.size() > size_)
            s.truncate(size_);
        return s.isEmpty() ? QVariant() : QVariant(s);
    }
    if (dataType_ == TFieldType::ftMemo && value.typeId() == qMetaTypeId<TMemoText>())
        return value;   // a long memo copied from another field stays as it is held
    if (dataType_ == TFieldType::ftMemo)
        return value.typeId() == QMetaType::QByteArray ? QString::fromUtf8(value.toByteArray()) : value.toString();
    // Text goes into binary fields as its UTF-8 bytes, the encoding AsString uses to read them
    // back.
    if (isBinaryType(dataType_))
        return value.typeId() == QMetaType::QString ? text.toUtf8() : value.toByteArray();
    if (isIntegerType(dataType_)) {
        qlonglong v = 0;
        if (fromText) {
            bool ok = false;
            v = text.trimmed().toLongLong(&ok);
            if (!ok)
                invalid(text, "integer");
        } else if (value.typeId() == QMetaType::Double) {
            // Rounds to nearest with halves away from zero, so 2.5 becomes 3 and -2.5 becomes -3.
            // AsInteger rounds the same way.
            v = std::llround(value.toDouble());
        } else {
            v = value.toLongLong();
        }
        // The 32-bit range is the default and serves ftInteger and ftAutoInc; the branches below
        // replace it for the other widths. Writing 70000 to an ftWord field fails against 0 to
        // 65535, while ftInteger takes it.
        qlonglong lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
        if (dataType_ == TFieldType::ftSmallint) {
            lo = -32768;
            hi = 32767;
        } else if (dataType_ == TFieldType::ftWord) {
            lo = 0;
            hi = 65535;
        } else if (dataType_ == TFieldType::ftLargeint) {
            lo = std::numeric_limits<qlonglong>::min();
            hi = std::numeric_limits<qlonglong>::max();
        }
        if (v < lo || v > hi)
            dataSet_->DatabaseError(tr("%1 is not a valid value for field '%2'. The allowed range is %3 to %4")
                                        .arg(v).arg(fieldName_).arg(lo).arg(hi));
        // Whatever the declared width, the stored type is qlonglong, which the readers meet as
        // QMetaType::LongLong.
        return v;
    }
    if (isFloatType(dataType_)) {
        if (fromText) {
            bool ok = false;
            const double d = text.trimmed().toDouble(&ok);
            if (!ok)
                invalid(text, "floating point");
            return d;
        }
        return value.toDouble();
    }
    if (dataType_ == TFieldType::ftBoolean) {
        if (fromText) {
            const std::optional<bool> b = parseBoolean(text);
            if (!b)
                invalid(text, "boolean");
            return *b;
        }
        return value.toBool();
    }
    // Splits the input into a date and a time, then keeps the parts the field type needs. The text
    // "12:30" becomes 1899-12-30 and 12:30: an ftTime field stores 12:30, an ftDateTime field
    // stores both.
    if (dataType_ == TFieldType::ftDate || dataType_ == TFieldType::ftTime || dataType_ == TFieldType::ftDateTime) {
        QDate date;
        QTime time(0, 0);
        switch (value.typeId()) {
        case QMetaType::QDate: date = value.toDate(); break;
        case QMetaType::QTime: date = QDate(1899, 12, 30); time = value.toTime(); break;
        case QMetaType::QDateTime: {
            const QDateTime dt = value.toDateTime();
            // Takes date and time as they read in the value's own zone; naive() relabels them
            // below, so the clock reading survives and the offset is dropped.
            date = dt.date();
            time = dt.time();
            break;
        }
        case QMetaType::QString: {
            const QString t = text.trimmed();
            QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
            if (dt.isValid()) {
                date = dt.date();
                time = dt.time();
            } else if (QDate d = QDate::fromString(t, Qt::ISODate); d.isValid()) {
                date = d;
            } else if (QTime tm = QTime::fromString(t, Qt::ISODateWithMs); tm.isValid()) {
                date = QDate(1899, 12, 30);
                time = tm;
            } else {
                invalid(text, "date and time");
            }
            break;
        }
        // Numbers, booleans and byte arrays are refused here; there is no day-count conversion.
        default:
            dataSet_->DatabaseError(tr("Invalid value for field '%1'").arg(fieldName_));
        }
        if (dataType_ == TFieldType::ftDate)
            return date.isValid() ? QVariant(date) : QVariant();
        if (dataType_ == TFieldType::ftTime)
            return time.isValid() ? QVariant(time) : QVariant();
        // Without a valid date the result is a blank; an invalid time alone falls back to
        // midnight.
        return date.isValid() ? QVariant(naive(date, time.isValid() ? time : QTime(0, 0))) : QVariant();
    }
    return value;
}

QString TField::AsString() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    const int type = v.typeId();
    if (type == QMetaType::QString)
        return *static_cast<const QString*>(v.constData());
    switch (type) {
    case QMetaType::Bool: return v.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 prints as 0.3.
    case QMetaType::Double: return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate: return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime: return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case QMetaType::QByteArray: return QString::fromUtf8(v.toByteArray());
    default: return v.toString();
    }
}

void TField::SetAsString(const QString& value)
{
    SetValue(value);
}

qint64 TField::AsInteger() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double: return std::llround(v.toDouble());
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        // Accepts whole numbers only, so the text "12.5" is an error although the double 12.5
        // would be rounded to 13.
        const qint64 i = v.toString().trimmed().toLongLong(&ok);
        if (!ok)
            dataSet_->DatabaseError(tr("'%1' is not a valid integer value").arg(v.toString()));
        return i;
    }
    case QMetaType::LongLong: return held<qlonglong>(v);
    case QMetaType::Int: return v.toLongLong();
    default:
        dataSet_->DatabaseError(tr("Field '%1' cannot be read as an integer").arg(fieldName_));
    }
}

void TField::SetAsInteger(qint64 value)
{
    SetValue(qlonglong(value));
}

bool TField::AsBoolean() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return false;
    switch (v.typeId()) {
    case QMetaType::Bool: return held<bool>(v);
    case QMetaType::LongLong: return held<qlonglong>(v) != 0;
    case QMetaType::Int: return v.toLongLong() != 0;
    // Tests for nonzero without rounding, so 0.4 is true here while AsInteger returns 0 for it.
    case QMetaType::Double: return v.toDouble() != 0;
    case QMetaType::QString: {
        const std::optional<bool> b = parseBoolean(v.toString());
        if (!b)
            dataSet_->DatabaseError(tr("'%1' is not a valid boolean value").arg(v.toString()));
        return *b;
    }
    default:
        dataSet_->DatabaseError(tr("Field '%1' cannot be read as a boolean").arg(fieldName_));
    }
}

void TField::SetAsBoolean(bool value)
{
    SetValue(value);
}

double TField::AsFloat() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return 0;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::LongLong:
    // A double holds integers exactly only up to 2^53; a larger ftLargeint value may come back
    // rounded.
    case QMetaType::Int: return v.toDouble();
    case QMetaType::Bool: return v.toBool() ? 1 : 0;
    case QMetaType::QString: {
        bool ok = false;
        const double d = v.toString().trimmed().toDouble(&ok);
        if (!ok)
            dataSet_->DatabaseError(tr("'%1' is not a valid floating point value").arg(v.toString()));
        return d;
    }
    default:
        dataSet_->DatabaseError(tr("Field '%1' cannot be read as a number").arg(fieldName_));
    }
}

void TField::SetAsFloat(double value)
{
    SetValue(value);
}

QDateTime TField::AsDateTime() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return ZeroDateTime();
    switch (v.typeId()) {
    case QMetaType::QDate: return naive(held<QDate>(v), QTime(0, 0));
    case QMetaType::QTime: return naive(QDate(1899, 12, 30), held<QTime>(v));
    // Returned as held; the other cases build their result through naive().
    case QMetaType::QDateTime: return held<QDateTime>(v);
    case QMetaType::QString: {
        const QDateTime dt = QDateTime::fromString(v.toString().trimmed(), Qt::ISODateWithMs);
        if (dt.isValid())
            return naive(dt.date(), dt.time());
        if (const QDate d = QDate::fromString(v.toString().trimmed(), Qt::ISODate); d.isValid())
            return naive(d, QTime(0, 0));
        dataSet_->DatabaseError(tr("'%1' is not a valid date and time").arg(v.toString()));
    }
    default:
        dataSet_->DatabaseError(tr("Field '%1' cannot be read as a date and time").arg(fieldName_));
    }
}

void TField::SetAsDateTime(const QDateTime& value)
{
    // An invalid date-time clears the field instead of being reported as an error.
    SetValue(value.isValid() ? QVariant(value) : QVariant());
}

QByteArray TField::AsBytes() const
{
    const QVariant v = Value();
    if (!v.isValid())
        return {};
    return v.typeId() == QMetaType::QString ? v.toString().toUtf8() : v.toByteArray();
}

void TField::SetAsBytes(const QByteArray& value)
{
    // A null array clears the field. An empty array that is not null is passed on, and a binary
    // field stores it as zero bytes.
    SetValue(value.isNull() ? QVariant() : QVariant(value));
}

// Picks the field class for a type. `size` is passed on only to BCD, memo, blob, byte and string
// fields and is ignored for the rest. Types without a case of their own, such as ftFixedChar, get
// a TStringField.
TField* createField(TDataSet* dataSet, const QString& name, TFieldType type, int size)
{
    switch (type) {
    case TFieldType::ftSmallint: return new TSmallintField(dataSet, name);
    case TFieldType::ftInteger: return new TIntegerField(dataSet, name);
    case TFieldType::ftWord: return new TWordField(dataSet, name);
    case TFieldType::ftLargeint: return new TLargeintField(dataSet, name);
    case TFieldType::ftAutoInc: return new TAutoIncField(dataSet, name);
    case TFieldType::ftBoolean: return new TBooleanField(dataSet, name);
    case TFieldType::ftFloat: return new TFloatField(dataSet, name);
    case TFieldType::ftCurrency: return new TCurrencyField(dataSet, name);
    case TFieldType::ftBCD: return new TBCDField(dataSet, name, size);
    case TFieldType::ftDate: return new TDateField(dataSet, name);
    case TFieldType::ftTime: return new TTimeField(dataSet, name);
    case TFieldType::ftDateTime: return new TDateTimeField(dataSet, name);
    case TFieldType::ftMemo: return new TMemoField(dataSet, name, size);
    case TFieldType::ftBlob: return new TBlobField(dataSet, name, size);
    case TFieldType::ftGraphic: return new TGraphicField(dataSet, name, size);
    case TFieldType::ftFmtMemo: return new TFmtMemoField(dataSet, name, size);
    case TFieldType::ftParadoxOle: return new TParadoxOleField(dataSet, name, size);
    case TFieldType::ftBytes: return new TBytesField(dataSet, name, size);
    case TFieldType::ftVarBytes: return new TVarBytesField(dataSet, name, size);
    default: return new TStringField(dataSet, name, size);
    }
}

}  // namespace engine
