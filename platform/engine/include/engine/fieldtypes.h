// Data types of fields, named as the data layer names them in its messages.
#pragma once

#include <QString>

namespace engine {

enum class TFieldType {
    ftUnknown,
    ftString,
    ftSmallint,
    ftInteger,
    ftWord,
    ftBoolean,
    ftFloat,
    ftCurrency,
    ftBCD,
    ftDate,
    ftTime,
    ftDateTime,
    ftBytes,
    ftVarBytes,
    ftAutoInc,
    ftBlob,
    ftMemo,
    ftGraphic,
    ftFmtMemo,
    ftParadoxOle,
    ftDBaseOle,
    ftTypedBinary,
    ftFixedChar,
    ftWideString,
    ftLargeint,
};

// "String", "SmallInt", "Integer", "Word", "Boolean", "Float", "Currency",
// "BCD", "Date", "Time", "DateTime", "Bytes", "VarBytes", "AutoInc", "Blob",
// "Memo", "Graphic", "FmtMemo", "ParadoxOle", "DBaseOle", "TypedBinary",
// "FixedChar", "WideString", "Largeint", "Unknown".
QString FieldTypeName(TFieldType type);

// Blob, Memo, Graphic, FmtMemo, ParadoxOle, DBaseOle, TypedBinary.
bool IsBlobType(TFieldType type);

// True when a column of type `actual` may feed a declared field of type
// `declared`: text with text, the integer kinds with each other, Boolean alone,
// Date/Time/DateTime with each other, any blob kind for Memo and Blob, the
// floating kinds (Float, Currency, BCD) with each other, Bytes with VarBytes.
bool FieldTypesCompatible(TFieldType declared, TFieldType actual);

// Structure of one column as the dataset found it when it opened.
struct TFieldDef {
    QString Name;
    TFieldType DataType = TFieldType::ftUnknown;
    int Size = 0;          // width of text and bytes columns, in-record size of blobs
    bool Required = false;
};

}  // namespace engine
