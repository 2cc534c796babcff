// Field components: one column of a dataset's current record.
//
// A field is either created by the dataset when it opens (one per column, when
// no field was declared) or declared in code before the dataset opens:
//     auto* call = new TStringField(query, "Call", 15);   // objectName "wwQuery1Call"
// Declared fields are matched to the columns by name and type family when the
// dataset opens; only declared fields are reachable then.
//
// Value rules: a blank field reads as empty text, 0, false, or 30 December 1899
// 00:00:00 according to its type; text written into a text field is cut to its
// width; a date-time written into a date field keeps its date, into a time field
// its time of day. Date-times are wall-clock values: they are returned in
// the Qt::UTC time zone so that no daylight-saving shift ever applies, and the date()
// and time() of a written QDateTime are taken as they are.
#pragma once

#include "engine/fieldtypes.h"
#include "engine/memotext.h"

#include <QByteArray>
#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QTime>
#include <QVariant>

namespace engine {

class TDataSet;

class TField : public QObject {
    Q_OBJECT
public:
    ~TField() override;

    TDataSet* DataSet() const { return dataSet_; }
    const QString& FieldName() const { return fieldName_; }
    void SetFieldName(const QString& name);
    TFieldType DataType() const { return dataType_; }
    int Size() const { return size_; }
    void SetSize(int size);
    bool Required() const { return required_; }
    void SetRequired(bool required) { required_ = required; }
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool readOnly) { readOnly_ = readOnly; }
    // Position among the dataset's fields, from 0; -1 while not bound.
    int Index() const;
    bool IsBlob() const { return IsBlobType(dataType_); }
    // True when declared in code, false when created by the dataset on open.
    bool Persistent() const { return persistent_; }

    bool IsNull() const;
    void Clear();

    // The stored value: QVariant() when blank, else QString (text, memo),
    // qlonglong (integer kinds), bool, double (Float, Currency, BCD), QDate,
    // QTime, QDateTime, QByteArray (blobs and bytes).
    QVariant Value() const;
    void SetValue(const QVariant& value);

    QString AsString() const;
    void SetAsString(const QString& value);
    qint64 AsInteger() const;
    void SetAsInteger(qint64 value);
    bool AsBoolean() const;
    void SetAsBoolean(bool value);
    double AsFloat() const;
    void SetAsFloat(double value);
    QDateTime AsDateTime() const;
    void SetAsDateTime(const QDateTime& value);
    QByteArray AsBytes() const;
    void SetAsBytes(const QByteArray& value);
    // A long memo as its table holds it, to be read in pieces without a
    // copy of it whole; null for a memo held as a string (short ones,
    // written ones), a blank and any other field.
    TMemoText AsMemoText() const;

    // The zero point of the date-time scale, 30 December 1899 00:00:00.
    static QDateTime ZeroDateTime();

protected:
    TField(TDataSet* dataSet, const QString& fieldName, TFieldType type, int size);

private:
    friend class TDataSet;
    friend class TTableRecord;
    QVariant convertForStore(const QVariant& value) const;
    // The value as the record holds it (a long memo as TMemoText).
    QVariant heldValue() const;

    TDataSet* dataSet_;
    QString fieldName_;
    TFieldType dataType_;
    int size_;
    bool required_ = false;
    bool readOnly_ = false;
    bool persistent_ = true;
    int column_ = -1;   // index into the dataset's record buffer while open
};

#define KORVEL_FIELD_CLASS(Name, Type)                                                    \
    class Name : public TField {                                                          \
    public:                                                                               \
        explicit Name(TDataSet* dataSet, const QString& fieldName = {}, int size = 0)     \
            : TField(dataSet, fieldName, Type, size) {}                                   \
    };

KORVEL_FIELD_CLASS(TStringField, TFieldType::ftString)
KORVEL_FIELD_CLASS(TSmallintField, TFieldType::ftSmallint)
KORVEL_FIELD_CLASS(TIntegerField, TFieldType::ftInteger)
KORVEL_FIELD_CLASS(TWordField, TFieldType::ftWord)
KORVEL_FIELD_CLASS(TLargeintField, TFieldType::ftLargeint)
KORVEL_FIELD_CLASS(TAutoIncField, TFieldType::ftAutoInc)
KORVEL_FIELD_CLASS(TBooleanField, TFieldType::ftBoolean)
KORVEL_FIELD_CLASS(TFloatField, TFieldType::ftFloat)
KORVEL_FIELD_CLASS(TCurrencyField, TFieldType::ftCurrency)
KORVEL_FIELD_CLASS(TBCDField, TFieldType::ftBCD)
KORVEL_FIELD_CLASS(TDateField, TFieldType::ftDate)
KORVEL_FIELD_CLASS(TTimeField, TFieldType::ftTime)
KORVEL_FIELD_CLASS(TDateTimeField, TFieldType::ftDateTime)
KORVEL_FIELD_CLASS(TMemoField, TFieldType::ftMemo)
KORVEL_FIELD_CLASS(TBlobField, TFieldType::ftBlob)
KORVEL_FIELD_CLASS(TGraphicField, TFieldType::ftGraphic)
KORVEL_FIELD_CLASS(TFmtMemoField, TFieldType::ftFmtMemo)
KORVEL_FIELD_CLASS(TParadoxOleField, TFieldType::ftParadoxOle)
KORVEL_FIELD_CLASS(TBytesField, TFieldType::ftBytes)
KORVEL_FIELD_CLASS(TVarBytesField, TFieldType::ftVarBytes)

#undef KORVEL_FIELD_CLASS

}  // namespace engine
