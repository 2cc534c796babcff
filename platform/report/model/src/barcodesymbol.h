// Barcode data encoded into symbol geometry by libzint, and the symbol fitted
// into a component's box.
#pragma once

#include "report/draw/drawbarcode.h"
#include "report/draw/types.h"
#include "report/model/types.h"

#include <QString>

namespace model::detail {

struct BarCodeOptions {
    TppBarCodeType Type = bcCode128;
    QString Data;
    bool HumanReadable = true;
    bool CheckSum = false;
    double BarHeight = 0;  // modules; 0 for the symbology's own
};

struct EncodedBarCode {
    TppBarCodeSymbol Symbol;
    QString Error;        // empty when the data was encoded
    double BarHeight = 0; // the bars' height in modules
    bool Stretchable = false;  // one row of bars whose height may be chosen
};

EncodedBarCode encodeBarCode(const BarCodeOptions& options);

struct PlacedBarCode {
    TppBarCodeSymbol Symbol;
    QString Error;
    double ModuleSize = 0;  // thousandths of a millimetre
    QPointF Offset;         // thousandths of a millimetre, in the turned box
};

// Fits the symbol into a box of that size (thousandths of a millimetre)
// turned by `rotation` degrees: modules of `barWidth` when it is positive,
// else as wide as the box allows; the bars of a one-row symbol as tall as
// the box leaves them, a matrix symbol whole and centred across.
PlacedBarCode placeBarCode(BarCodeOptions options, int boxWidth, int boxHeight, int rotation, int barWidth,
                           draw::TppTextAlignment alignment);

// Data that encodes in the symbology, for showing a data-bound barcode in
// the designer.
QString sampleBarCodeData(TppBarCodeType type);

}  // namespace model::detail
