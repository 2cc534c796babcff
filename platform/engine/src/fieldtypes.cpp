/*
 * Classifies field types: gives their display names, says which are blobs, and decides whether a
 * declared type may stand for the type actually found. The last question is answered by sorting
 * both types into families and comparing those, with IsBlobType supplying the blob family. The
 * functions keep no state and depend only on their arguments.
 */
#include "engine/fieldtypes.h"

namespace engine {

QString FieldTypeName(TFieldType type)
{
    // There is no default case, so a compiler can warn when an enumerator is added without a name.
    // A value outside the enumeration falls through to the return below.
    switch (type) {
    case TFieldType::ftUnknown: return QStringLiteral("Unknown");
    case TFieldType::ftString: return QStringLiteral("String");
    case TFieldType::ftSmallint: return QStringLiteral("SmallInt");
    case TFieldType::ftInteger: return QStringLiteral("Integer");
    case TFieldType::ftWord: return QStringLiteral("Word");
    case TFieldType::ftBoolean: return QStringLiteral("Boolean");
    case TFieldType::ftFloat: return QStringLiteral("Float");
    case TFieldType::ftCurrency: return QStringLiteral("Currency");
    case TFieldType::ftBCD: return QStringLiteral("BCD");
    case TFieldType::ftDate: return QStringLiteral("Date");
    case TFieldType::ftTime: return QStringLiteral("Time");
    case TFieldType::ftDateTime: return QStringLiteral("DateTime");
    case TFieldType::ftBytes: return QStringLiteral("Bytes");
    case TFieldType::ftVarBytes: return QStringLiteral("VarBytes");
    case TFieldType::ftAutoInc: return QStringLiteral("AutoInc");
    case TFieldType::ftBlob: return QStringLiteral("Blob");
    case TFieldType::ftMemo: return QStringLiteral("Memo");
    case TFieldType::ftGraphic: return QStringLiteral("Graphic");
    case TFieldType::ftFmtMemo: return QStringLiteral("FmtMemo");
    case TFieldType::ftParadoxOle: return QStringLiteral("ParadoxOle");
    case TFieldType::ftDBaseOle: return QStringLiteral("DBaseOle");
    case TFieldType::ftTypedBinary: return QStringLiteral("TypedBinary");
    case TFieldType::ftFixedChar: return QStringLiteral("FixedChar");
    case TFieldType::ftWideString: return QStringLiteral("WideString");
    case TFieldType::ftLargeint: return QStringLiteral("Largeint");
    }
    return QStringLiteral("Unknown");
}

bool IsBlobType(TFieldType type)
{
    switch (type) {
    case TFieldType::ftBlob:
    case TFieldType::ftMemo:
    case TFieldType::ftGraphic:
    case TFieldType::ftFmtMemo:
    case TFieldType::ftParadoxOle:
    case TFieldType::ftDBaseOle:
    case TFieldType::ftTypedBinary:
        return true;
    default:
        return false;
    }
}

namespace {

// Types in one family may replace each other in FieldTypesCompatible. Other is not a real family:
// its members match nothing but themselves.
enum class Family { Text, Integer, Boolean, Float, Calendar, Blob, Bytes, Other };

Family familyOf(TFieldType type)
{
    switch (type) {
    case TFieldType::ftString:
    case TFieldType::ftFixedChar:
    case TFieldType::ftWideString:
        return Family::Text;
    case TFieldType::ftSmallint:
    case TFieldType::ftInteger:
    case TFieldType::ftWord:
    case TFieldType::ftAutoInc:
        return Family::Integer;
    case TFieldType::ftBoolean:
        return Family::Boolean;
    case TFieldType::ftFloat:
    case TFieldType::ftCurrency:
    case TFieldType::ftBCD:
        return Family::Float;
    case TFieldType::ftDate:
    case TFieldType::ftTime:
    case TFieldType::ftDateTime:
        return Family::Calendar;
    case TFieldType::ftBytes:
    case TFieldType::ftVarBytes:
        return Family::Bytes;
    default:
        // Blob types are recognised through IsBlobType, so a new one needs adding only there. What
        // remains is Other, which includes ftUnknown and ftLargeint.
        return IsBlobType(type) ? Family::Blob : Family::Other;
    }
}

}  // namespace

// Symmetric in its arguments. ftSmallint against ftAutoInc is compatible, both being Integer;
// ftString against ftMemo is not, being Text and Blob.
bool FieldTypesCompatible(TFieldType declared, TFieldType actual)
{
    // Equal types match even when their family is Other, so ftLargeint fits itself. ftUnknown is
    // the exception and does not match even ftUnknown.
    if (declared == actual)
        return declared != TFieldType::ftUnknown;
    const Family family = familyOf(declared);
    // Without the test for Other, ftUnknown and ftLargeint would count as compatible merely
    // because neither has a family.
    return family != Family::Other && family == familyOf(actual);
}

}  // namespace engine
