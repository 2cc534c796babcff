// Enumerations of the report model. Plain enumerations in one Qt namespace so
// that published properties of these types stream by name (Q_ENUM_NS).
#pragma once

#include <QObject>

namespace model {
Q_NAMESPACE

// Units in which Left, Top, Width and Height are shown; lengths are stored in
// thousandths of a millimetre whatever the unit.
enum TppUnitType { utInches, utMillimeters, utScreenPixels, utPrinterPixels, utMMThousandths };
Q_ENUM_NS(TppUnitType)

// The order detail bands fill a page of several columns: down each column,
// then the next; or across each row of columns, then down (labels).
enum TppColumnTraversal { ctTopToBottom, ctLeftToRight };
Q_ENUM_NS(TppColumnTraversal)

enum TppSaveToType { stFile, stDatabase };
Q_ENUM_NS(TppSaveToType)

// The stored form of a template written to a file.
enum TppFormatType { ftBinary, ftASCII };
Q_ENUM_NS(TppFormatType)

// Data types of pipeline fields, in the order the data dictionary names them.
enum TppDataType {
    dtBoolean, dtDate, dtTime, dtDateTime, dtInteger, dtSingle, dtDouble, dtExtended,
    dtCurrency, dtChar, dtString, dtVariant, dtLongint, dtBLOB, dtMemo, dtGraphic, dtNotKnown
};
Q_ENUM_NS(TppDataType)

enum TppVarType {
    vtDate, vtDateTime, vtDocumentName, vtPageCount, vtPageNo, vtPageNoDesc,
    vtPageSet, vtPageSetDesc, vtPrintDateTime, vtTime
};
Q_ENUM_NS(TppVarType)

enum TdaDatabaseType { dtParadox, dtDBase, dtMSAccess, dtMSSQLServer, dtInterBase, dtOracle, dtSybaseASA, dtOther };
Q_ENUM_NS(TdaDatabaseType)

enum TdaSQLType { sqBDELocal, sqSQL1, sqSQL2 };
Q_ENUM_NS(TdaSQLType)

enum TdaJoinType { dajtNone, dajtInner, dajtLeftOuter, dajtRightOuter, dajtFullOuter };
Q_ENUM_NS(TdaJoinType)

// Operators of a search condition of a query data view.
enum TdaCriteriaOperator {
    dacoEqual, dacoNotEqual, dacoLess, dacoLessOrEqual, dacoGreater, dacoGreaterOrEqual,
    dacoLike, dacoBetween, dacoInList, dacoBlank, dacoNotBlank
};
Q_ENUM_NS(TdaCriteriaOperator)

// How a search condition joins the ones before it.
enum TdaCriteriaJoin { dacjAnd, dacjOr };
Q_ENUM_NS(TdaCriteriaJoin)

// The function an output column of a query data view applies to its field;
// the other output columns then group the rows.
enum TdaCalcType { dacaNone, dacaSum, dacaCount, dacaMin, dacaMax, dacaAvg };
Q_ENUM_NS(TdaCalcType)

// Symbologies of the barcode components, encoded by libzint.
enum TppBarCodeType {
    bcCodabar, bcCode128, bcCode39, bcCode93, bcEAN_8, bcEAN_13, bcInterleaved2of5, bcPostNet, bcUPC_A, bcUPC_E,
    bcPDF417, bcQRCode, bcDataMatrix, bcAztec
};
Q_ENUM_NS(TppBarCodeType)

// The direction a barcode reads in: its bars' left edge first.
enum TppBarCodeOrientation { orLeftToRight, orTopToBottom, orRightToLeft, orBottomToTop };
Q_ENUM_NS(TppBarCodeOrientation)

}  // namespace model

// Codes that every printable element stores for the band holding it.
namespace model::BandCode {
inline constexpr int Header = 0;
inline constexpr int Title = 1;
inline constexpr int ColumnHeader = 2;
inline constexpr int ColumnFooter = 3;
inline constexpr int Detail = 4;
inline constexpr int Summary = 7;
inline constexpr int Footer = 8;
}  // namespace model::BandCode

// How the designer's edit toolbar edits a component's default property.
namespace model::EditType {
inline constexpr int Text = 0;
inline constexpr int Memo = 1;
inline constexpr int DataField = 2;
inline constexpr int DataPipeline = 3;
inline constexpr int PickList = 4;
}  // namespace model::EditType
