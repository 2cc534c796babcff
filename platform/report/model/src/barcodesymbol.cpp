/*
 * Encodes barcode data with libzint and fits the result into a box. encodeBarCode gives the
 * symbol's geometry in modules, or an error text; placeBarCode calls it once to learn the symbol's
 * size and, for bars that can be stretched, again with the height the box allows. It then works
 * out the size of a module and the offset of the symbol in thousandths of a millimetre. The table
 * of symbologies supplies the libzint code, the name used in errors and the designer's sample
 * data.
 */
#include "barcodesymbol.h"

#include <zint.h>

#include <QCoreApplication>
#include <QRegularExpression>

#include <algorithm>
#include <memory>

namespace {
// The context of this file's texts for the translators.
struct ModelBarcodeText {
    Q_DECLARE_TR_FUNCTIONS(ModelBarcodeText)
};
}  // namespace

namespace model::detail {
namespace {

struct Symbology {
    TppBarCodeType type;
    int zint;
    const char* name;
    const char* sample;
};

// Both EAN types share one libzint code and are told apart by eanLengthError alone. The second row
// has to stay Code 128, as symbology falls back to it by position.
constexpr Symbology kSymbologies[] = {
    {bcCodabar, BARCODE_CODABAR, "Codabar", "A12345B"},
    {bcCode128, BARCODE_CODE128, "Code 128", "12345678"},
    {bcCode39, BARCODE_CODE39, "Code 39", "12345678"},
    {bcCode93, BARCODE_CODE93, "Code 93", "12345678"},
    {bcEAN_8, BARCODE_EANX, "EAN-8", "1234567"},
    {bcEAN_13, BARCODE_EANX, "EAN-13", "123456789012"},
    {bcInterleaved2of5, BARCODE_C25INTER, "Interleaved 2 of 5", "12345678"},
    {bcPostNet, BARCODE_POSTNET, "POSTNET", "12345"},
    {bcUPC_A, BARCODE_UPCA, "UPC-A", "12345678901"},
    {bcUPC_E, BARCODE_UPCE, "UPC-E", "123456"},
    {bcPDF417, BARCODE_PDF417, "PDF417", "12345678"},
    {bcQRCode, BARCODE_QRCODE, "QR Code", "12345678"},
    {bcDataMatrix, BARCODE_DATAMATRIX, "Data Matrix", "12345678"},
    {bcAztec, BARCODE_AZTEC, "Aztec Code", "12345678"},
};

const Symbology& symbology(TppBarCodeType type)
{
    for (const Symbology& s : kSymbologies)
        if (s.type == type)
            return s;
    return kSymbologies[1];
}

// Deleting the symbol also frees its vector, so symbolOf copies all it needs.
struct SymbolDeleter {
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
using SymbolPtr = std::unique_ptr<zint_symbol, SymbolDeleter>;

// The one encoder takes both EAN lengths and picks by the data; a report
// asking for one must not print the other.
QString eanLengthError(TppBarCodeType type, const QString& data)
{
    if (type != bcEAN_8 && type != bcEAN_13)
        return {};
    // An add-on after "+" does not count towards the length: "1234567+12" is checked as "1234567".
    const QString main = data.section(QLatin1Char('+'), 0, 0);
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    const bool eight = type == bcEAN_8;
    // The digits without the check digit; one more is accepted as well, so EAN-8 takes 7 or 8 and
    // EAN-13 takes 12 or 13.
    const int plain = eight ? 7 : 12;
    if (digits.match(main).hasMatch() && (main.size() == plain || main.size() == plain + 1))
        return {};
    //: %1 is EAN-8 or EAN-13.
    return ModelBarcodeText::tr("%1 data must be %2 digits, or %3 with the check digit")
        .arg(QLatin1String(eight ? "EAN-8" : "EAN-13"))
        .arg(plain)
        .arg(plain + 1);
}

TppBarCodeSymbol symbolOf(const zint_vector& vector)
{
    TppBarCodeSymbol out;
    out.Width = vector.width;
    out.Height = vector.height;
    // The rectangles form a linked list; -1 is the foreground colour, and rectangles of other
    // colours are left out.
    for (const zint_vector_rect* r = vector.rectangles; r; r = r->next)
        if (r->colour == -1)
            out.Bars.append(QRectF(r->x, r->y, r->width, r->height));
    for (const zint_vector_string* s = vector.strings; s; s = s->next) {
        TppBarCodeText text;
        text.Text = QString::fromUtf8(reinterpret_cast<const char*>(s->text), s->length);
        text.Baseline = QPointF(s->x, s->y);
        text.Size = s->fsize;
        text.Align = s->halign == 1 ? Qt::AlignLeft : s->halign == 2 ? Qt::AlignRight : Qt::AlignHCenter;
        out.Texts.append(text);
    }
    return out;
}

}  // namespace

EncodedBarCode encodeBarCode(const BarCodeOptions& options)
{
    EncodedBarCode out;
    const Symbology& kind = symbology(options.Type);
    // Puts the symbology's name before the reason. The EAN length error already names its type and
    // is therefore stored as it is.
    const auto failed = [&](const QString& why) {
        out.Error = QStringLiteral("%1: %2").arg(QLatin1String(kind.name), why);
        return out;
    };
    if (options.Data.isEmpty())
        //: Shown after the barcode type's name ("Code 39: no data"), in place of the barcode.
        return failed(ModelBarcodeText::tr("no data"));
    if (const QString wrong = eanLengthError(options.Type, options.Data); !wrong.isEmpty()) {
        out.Error = wrong;
        return out;
    }
    SymbolPtr symbol(ZBarcode_Create());
    if (!symbol)
        return failed(ModelBarcodeText::tr("out of memory"));
    symbol->symbology = kind.zint;
    symbol->input_mode = UNICODE_MODE;
    symbol->show_hrt = options.HumanReadable ? 1 : 0;
    symbol->scale = 0.5f;  // vector lengths in modules
    // Only these three take the check sum option; for the other types CheckSum changes nothing.
    if (options.CheckSum && (options.Type == bcCode39 || options.Type == bcInterleaved2of5 || options.Type == bcCodabar))
        symbol->option_2 = 1;
    // Without a height of its own the symbol keeps the one libzint chooses.
    if (options.BarHeight > 0)
        symbol->height = float(options.BarHeight);
    const QByteArray data = options.Data.toUtf8();
    const int result = ZBarcode_Encode_and_Buffer_Vector(symbol.get(), reinterpret_cast<const unsigned char*>(data.constData()),
                                                         int(data.size()), 0);
    // Codes below ZINT_ERROR are warnings, and their symbol is still used.
    if (result >= ZINT_ERROR || !symbol->vector)
        return failed(QString::fromUtf8(symbol->errtxt));
    out.Symbol = symbolOf(*symbol->vector);
    // Read back after encoding, so that it holds the height actually used, which placeBarCode
    // subtracts from the whole to find the room the text takes.
    out.BarHeight = symbol->height;
    out.Stretchable = symbol->rows == 1 && ZBarcode_Cap(kind.zint, ZINT_CAP_FIXED_RATIO) == 0;
    return out;
}

PlacedBarCode placeBarCode(BarCodeOptions options, int boxWidth, int boxHeight, int rotation, int barWidth,
                           draw::TppTextAlignment alignment)
{
    PlacedBarCode out;
    EncodedBarCode encoded = encodeBarCode(options);
    if (!encoded.Error.isEmpty() || encoded.Symbol.Width <= 0 || encoded.Symbol.Height <= 0) {
        out.Error = encoded.Error;
        return out;
    }
    // Adding 180 before the second remainder brings negative angles into range: -90 and 270 both
    // give 90, a box whose sides swap.
    const bool turned = ((rotation % 180) + 180) % 180 == 90;
    const double along = turned ? boxHeight : boxWidth;
    const double across = turned ? boxWidth : boxHeight;
    // A positive `barWidth` is taken as it is; otherwise the symbol fills the length of the box.
    double module = barWidth > 0 ? barWidth : along / encoded.Symbol.Width;
    if (encoded.Stretchable && module > 0) {
        // The part of the symbol's height that is not bars, such as the text line, keeps its size
        // in modules. In a box of 38100 x 12700, a symbol 100 modules wide has modules of 381; the
        // height is then 33.3 modules, and with 8 beside the bars 25.3 remain for them.
        const double besideBars = encoded.Symbol.Height - encoded.BarHeight;
        const double bars = across / module - besideBars;
        // With less than one module left for the bars the first encoding stays, as it does when
        // the second one fails.
        if (bars >= 1) {
            options.BarHeight = bars;
            EncodedBarCode taller = encodeBarCode(options);
            if (taller.Error.isEmpty())
                encoded = std::move(taller);
        }
    }
    // Shrinks the symbol until its height fits too. A 25 x 25 matrix in a box of 38100 x 12700
    // goes from 1524 to 508. A width set by the user is not reduced, so such a symbol may be
    // larger than the box.
    if (barWidth <= 0)
        module = std::min(module, across / encoded.Symbol.Height);
    out.Symbol = encoded.Symbol;
    out.ModuleSize = std::max(0.0, module);
    const double spareAlong = along - encoded.Symbol.Width * out.ModuleSize;
    const double spareAcross = across - encoded.Symbol.Height * out.ModuleSize;
    // The spare length is negative when a set bar width makes the symbol longer than the box;
    // centred, it then sticks out equally at both ends.
    const double x = alignment == draw::taCentered ? spareAlong / 2 : alignment == draw::taRightJustified ? spareAlong : 0;
    // Never negative, so a symbol too tall for the box starts at its edge and runs over on the far
    // side only.
    out.Offset = QPointF(x, std::max(0.0, spareAcross / 2));
    return out;
}

QString sampleBarCodeData(TppBarCodeType type)
{
    return QLatin1String(symbology(type).sample);
}

}  // namespace model::detail
