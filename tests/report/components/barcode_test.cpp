// Barcodes: the modules printed are the modules libzint encodes for the same
// data, on the page, turned, and in a PDF; bad data prints its reason.
#include "fixture.h"

#include "report/draw/drawbarcode.h"
#include "report/draw/renderer.h"
#include "report/output/print.h"
#include "report/model/barcode.h"

#include "pdftext.h"

#include <zint.h>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// libzint's own encoding of the data: the module matrix, and where its
// first module lies in the symbol (quiet zones come first).
struct Reference {
    // Zero rows and columns are what a refused encoding leaves behind, so the loops over modules
    // then run zero times.
    int rows = 0;
    int columns = 0;
    std::vector<std::vector<bool>> modules;
    // Tops and heights are counted in modules, measured from the top of the first row; three rows
    // of height 3 have tops 0, 3 and 6.
    std::vector<double> rowTop;
    std::vector<double> rowHeight;
    // Lies in libzint's vector coordinates, where one unit is one module. Adding a column and a
    // row position to it gives a point that the command's moduleTransform can map to the device.
    QPointF origin;
    QString text;
};

// Encodes the data directly with libzint and copies out what the tests compare, so the result
// outlives the zint symbol. option2 is handed to libzint unchanged; the tests pass 1 for cases
// with a check sum and 0 otherwise.
Reference zintReference(int symbology, const QByteArray& data, int option2 = 0)
{
    zint_symbol* symbol = ZBarcode_Create();
    symbol->symbology = symbology;
    symbol->input_mode = UNICODE_MODE;
    symbol->option_2 = option2;
    // At this scale a vector rectangle is measured in whole modules. The origin below subtracts a
    // column count from a rectangle's x, which works only while the two share that unit.
    symbol->scale = 0.5f;
    // The vector call fills both encoded_data, read for the modules, and the rectangle list, read
    // for the origin. Results below ZINT_ERROR are warnings that still leave a usable symbol.
    const int result = ZBarcode_Encode_and_Buffer_Vector(
        symbol, reinterpret_cast<const unsigned char*>(data.constData()), int(data.size()), 0);
    Reference ref;
    if (result >= ZINT_ERROR) {
        ZBarcode_Delete(symbol);
        ADD_FAILURE() << "zint refused the reference data: " << symbol->errtxt;
        return ref;
    }
    ref.rows = symbol->rows;
    ref.columns = symbol->width;
    ref.text = QString::fromUtf8(reinterpret_cast<const char*>(symbol->text));
    double top = 0;
    for (int r = 0; r < ref.rows; ++r) {
        std::vector<bool> row;
        // Modules are packed eight to a byte, lowest bit first: column 10 is bit 2 of byte 1.
        for (int c = 0; c < ref.columns; ++c)
            row.push_back(((symbol->encoded_data[r][c >> 3] >> (c & 7)) & 1) != 0);
        ref.modules.push_back(row);
        // Rows without a height of their own share the symbol's equally.
        const double height = ref.rows == 1          ? 1.0
                              : symbol->row_height[r] > 0 ? symbol->row_height[r]
                                                          : symbol->height / ref.rows;
        // The top is stored before the height is added, so each row starts where the ones above it
        // end. A symbol of one row counts as 1 high whatever its real height, which is enough
        // because it is sampled at 0.5.
        ref.rowTop.push_back(top);
        ref.rowHeight.push_back(height);
        top += height;
    }
    // The first dark module of the first row is the leftmost rectangle.
    double minX = 1e9, minY = 1e9;
    // Only the smallest x and y are wanted, so it makes no difference whether a rectangle covers
    // one module or several.
    for (const zint_vector_rect* r = symbol->vector->rectangles; r; r = r->next) {
        minX = std::min<double>(minX, r->x);
        minY = std::min<double>(minY, r->y);
    }
    // Counts the light modules that lead the first row; the bound on the columns ends the search
    // if that row is wholly light.
    int firstColumn = 0;
    while (firstColumn < ref.columns && !ref.modules[0][firstColumn])
        ++firstColumn;
    ref.origin = QPointF(minX - firstColumn, minY);
    ZBarcode_Delete(symbol);
    return ref;
}

// One row of the symbol table, pairing the report's barcode type with the libzint symbology that
// must give the same modules. The name is both the lookup key and part of the test name, so it
// must be unique and hold only letters, digits or underscores.
struct SymbolCase {
    const char* name;
    model::TppBarCodeType type;
    int zint;
    const char* data;
    // Drives both sides: setCalcCheckSum on the component and option_2 in the reference. Setting
    // just one would make the two encodings differ.
    bool checkSum;
    // Picks the box's shorter side in placeBarCode; it has no part in the encoding.
    bool matrix;
};

// The EAN and UPC-A data leave out the check digit, which the encoder appends. Both EAN rows use
// BARCODE_EANX, which tells EAN-13 from EAN-8 by length, here 12 and 7 digits. Interleaved 2 of 5
// encodes digits in pairs, so the plain case has eight digits and the check sum case seven plus
// the one added; for 1234567 that digit is 0, as the weighted sum is 60.
const SymbolCase kSymbols[] = {
    {"Code128", model::bcCode128, BARCODE_CODE128, "KORVEL-73", false, false},
    {"Code39", model::bcCode39, BARCODE_CODE39, "DL1ABC", false, false},
    {"Code39CheckSum", model::bcCode39, BARCODE_CODE39, "DL1ABC", true, false},
    {"EAN13", model::bcEAN_13, BARCODE_EANX, "590123412345", false, false},
    {"EAN8", model::bcEAN_8, BARCODE_EANX, "9638507", false, false},
    {"UPCA", model::bcUPC_A, BARCODE_UPCA, "03600029145", false, false},
    {"Interleaved2of5", model::bcInterleaved2of5, BARCODE_C25INTER, "12345670", false, false},
    {"Interleaved2of5CheckSum", model::bcInterleaved2of5, BARCODE_C25INTER, "1234567", true, false},
    {"UPCE", model::bcUPC_E, BARCODE_UPCE, "123456", false, false},
    {"Codabar", model::bcCodabar, BARCODE_CODABAR, "A40156B", false, false},
    {"Code93", model::bcCode93, BARCODE_CODE93, "QSL-73", false, false},
    {"QRCode", model::bcQRCode, BARCODE_QRCODE, "DL1ABC 2026-12-18 14.074 FT8", false, true},
    {"DataMatrix", model::bcDataMatrix, BARCODE_DATAMATRIX, "QSL via bureau", false, true},
    {"PDF417", model::bcPDF417, BARCODE_PDF417, "K1ABC", false, true},
    {"Aztec", model::bcAztec, BARCODE_AZTEC, "73 de DL1ABC", false, true},
};

// Compares as std::string because comparing the const char pointers would test addresses. An
// unknown name throws rather than letting the turning tests run on some other symbol.
SymbolCase symbolNamed(const char* name)
{
    for (const SymbolCase& c : kSymbols)
        if (std::string(c.name) == name)
            return c;
    throw std::logic_error(name);
}

// Lengths are in thousandths of a millimetre, 25400 to the inch, so pixels are length * 300 /
// 25400 and 254 comes to exactly 3.
constexpr int kModule = 254;  // a hundredth of an inch: 3 pixels at 300 dpi
// Three whole pixels to a module put its centre 1.5 pixels in, inside the middle pixel, as far
// from the neighbouring modules as it can be. A change here or to kModule also affects the factor
// 3 in the width check and the box sizes in placeBarCode.
constexpr double kDpi = 300;

// Puts one barcode on the detail band with a fixed module width, so the symbol's size follows from
// its data and not from the box. For the two vertical orientations the box's sides are swapped,
// which lets the turned image have the size of the rotated straight one.
TppBarCode* placeBarCode(fixture::Report& r, const SymbolCase& c, model::TppBarCodeOrientation orientation = model::orLeftToRight)
{
    const bool turned = orientation == model::orTopToBottom || orientation == model::orBottomToTop;
    // On whole pixels at 300 dpi, with a whole number of pixels on either
    // side of a centred matrix symbol, so that turned images compare exactly.
    const int along = 152400;
    // 61214 is 723 pixels and 25400 is 300. A QR symbol has an odd number of modules and so an odd
    // pixel width: 25 modules take 75, leaving 648, or 324 on each side. An even box size would
    // leave half a pixel.
    const int across = c.matrix ? 61214 : 25400;
    // The offsets are not whole pixels by themselves, 160 being about 1.9; it is their sum with
    // the page margin that has to land on a pixel.
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 5240, 160,
                                            turned ? across : along, turned ? along : across);
    // The band must hold the longest box when it stands upright: 160 + 152400 = 152560.
    r.detail->setmmHeight(160000);
    code->setBarCodeType(c.type);
    code->setData(QString::fromLatin1(c.data));
    code->setCalcCheckSum(c.checkSum);
    code->setmmBarWidth(kModule);
    code->setOrientation(orientation);
    return code;
}

// Every module of the reference, looked up in the image at the place the
// command puts it: dark exactly where libzint set a module.
void expectModules(const QImage& image, const TppDrawBarCode& command, const Reference& ref)
{
    // Nothing is drawn on this image. The context needs a painter, and the transform needs the
    // context for its resolution, which must be that of the image being examined.
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    const TppRenderContext context(painter, kDpi, kDpi);
    const QTransform toDevice = command.moduleTransform(context);
    int wrong = 0;
    for (int r = 0; r < ref.rows; ++r) {
        for (int c = 0; c < ref.columns; ++c) {
            // Samples the middle of the module, away from its edges: a row with top 6 and height 3
            // is read at 7.5.
            const double y = ref.rows == 1 ? 0.5 : ref.rowTop[r] + ref.rowHeight[r] / 2;
            const QPointF at = toDevice.map(ref.origin + QPointF(c + 0.5, y));
            // Each mismatch is counted but just the first five are reported, so a shifted symbol
            // does not flood the log. The check after the loops gives the full count.
            if (fixture::darkAt(image, at) != ref.modules[r][c] && ++wrong <= 5)
                ADD_FAILURE() << "module row " << r << " column " << c << " should be "
                              << (ref.modules[r][c] ? "dark" : "light");
        }
    }
    EXPECT_EQ(wrong, 0);
}

// The dark extent of the row through the first module row, in pixels.
int darkWidth(const QImage& image, int y)
{
    // -1 means no dark pixel has been met yet. Light gaps between the bars count towards the
    // extent: first 10 and last 39 give 30, and a row without dark pixels gives 0.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x)
        if (qGray(image.pixel(x, y)) < 128) {
            if (first < 0)
                first = x;
            last = x;
        }
    return first < 0 ? 0 : last - first + 1;
}

class BarCodeSymbols : public ::testing::TestWithParam<SymbolCase> {};

TEST_P(BarCodeSymbols, PrintedModulesAreThoseLibzintEncodes)
{
    const SymbolCase& c = GetParam();
    fixture::Report r;
    TppBarCode* code = placeBarCode(r, c);
    // Stops here with the component's own message, since a refused symbol would otherwise show up
    // only as a long list of wrong modules.
    ASSERT_TRUE(code->ErrorText().isEmpty()) << code->ErrorText().toStdString();
    const auto pages = fixture::generate(r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto commands = fixture::commandsOf<TppDrawBarCode>(*pages[0], code);
    ASSERT_EQ(commands.size(), 1);
    const TppDrawBarCode& command = *commands[0];
    // The requested bar width must reach the command unaltered; the check of three pixels per
    // module further down relies on it.
    EXPECT_DOUBLE_EQ(command.ModuleSize(), kModule);

    const Reference ref = zintReference(c.zint, c.data, c.checkSum ? 1 : 0);
    const TppPageSetup& paper = pages[0]->setup();
    const QImage image = fixture::renderCommand(command, paper.mmPaperWidth, paper.mmPaperHeight, kDpi);
    expectModules(image, command, ref);

    // Each module is one hundredth of an inch wide: three pixels.
    int firstSet = 0, lastSet = ref.columns - 1;
    // Light modules at either end of the first row leave no trace in the image, so they are left
    // out of the expected width. With the first dark module at 0 and the last at 100, 101 modules
    // make 303 pixels.
    while (!ref.modules[0][firstSet])
        ++firstSet;
    while (!ref.modules[0][lastSet])
        --lastSet;
    QImage probe(1, 1, QImage::Format_RGB32);
    QPainter painter(&probe);
    const TppRenderContext context(painter, kDpi, kDpi);
    // Half a module below the symbol's top edge, so the scanned pixel row runs through the first
    // module row; int() picks the pixel row that contains the point.
    const int y = int(command.moduleTransform(context).map(ref.origin + QPointF(0, 0.5)).y());
    EXPECT_EQ(darkWidth(image, y), (lastSet - firstSet + 1) * 3);
}

INSTANTIATE_TEST_SUITE_P(Symbologies, BarCodeSymbols, ::testing::ValuesIn(kSymbols),
                         [](const auto& info) { return std::string(info.param.name); });

class BarCodeDevices : public ::testing::TestWithParam<std::tuple<SymbolCase, fixture::Device>> {};

// The PDF device and the printer hold the same modules: rasterised by
// poppler, they sit where the page's command puts them.
TEST_P(BarCodeDevices, DevicePrintsTheSameModules)
{
    // The device output is made first and turned into an image; the report is then generated again
    // only to obtain the command, whose transform says where each module should be on that image.
    const auto& [c, device] = GetParam();
    fixture::Report r;
    TppBarCode* code = placeBarCode(r, c);
    fixture::TempPdf pdf;
    fixture::printTo(device, r.report, pdf.path());
    // Rasterised at the resolution expectModules uses for its transform, so page positions and
    // pixels agree without scaling.
    const QImage image = fixture::rasterisePdf(pdf.path(), int(kDpi));

    const auto pages = fixture::generate(r.report);
    const auto commands = fixture::commandsOf<TppDrawBarCode>(*pages[0], code);
    ASSERT_EQ(commands.size(), 1);
    expectModules(image, *commands[0], zintReference(c.zint, c.data, c.checkSum ? 1 : 0));
}

// Fifteen symbols on two devices make thirty tests. The name joins both parts because either one
// alone would repeat, and test names must be unique.
INSTANTIATE_TEST_SUITE_P(Symbologies, BarCodeDevices,
                         ::testing::Combine(::testing::ValuesIn(kSymbols),
                                            ::testing::Values(fixture::Device::Pdf, fixture::Device::Printer)),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name)
                                    + fixture::deviceName(std::get<1>(info.param));
                         });

// The box of the command cut out of a page image.
QImage boxImage(const TppDrawBarCode& command, const TppPageSetup& paper)
{
    // Draws the whole page and cuts afterwards, so the command is placed exactly as it is on
    // paper.
    const QImage page = fixture::renderCommand(command, paper.mmPaperWidth, paper.mmPaperHeight, kDpi);
    // Each value is rounded to the nearest pixel separately: a box 80000 by 20000 becomes 945 by
    // 236.
    const QRect box(qRound(command.Left() * kDpi / 25400), qRound(command.Top() * kDpi / 25400),
                    qRound(command.Width() * kDpi / 25400), qRound(command.Height() * kDpi / 25400));
    return page.copy(box);
}

struct TurnCase {
    const char* name;
    model::TppBarCodeOrientation orientation;
    // Clockwise, as QTransform::rotate turns an image whose y axis points down.
    int degrees;
};

class BarCodeTurns : public ::testing::TestWithParam<std::tuple<SymbolCase, TurnCase>> {};

// A turned barcode is the unturned one turned: compared pixel by pixel.
TEST_P(BarCodeTurns, TurnedSymbolIsTheUnturnedOneTurned)
{
    // Named, not bound: a lambda cannot capture a structured binding in
    // every compiler the project builds with.
    const SymbolCase& symbol = std::get<0>(GetParam());
    const TurnCase& turn = std::get<1>(GetParam());
    // Builds a fresh report for each orientation and returns an image independent of it. It uses
    // at(0), which fails loudly on an empty list, because ASSERT macros return void and cannot be
    // used in a function that returns a value.
    auto image = [&](model::TppBarCodeOrientation orientation) {
        fixture::Report r;
        TppBarCode* code = placeBarCode(r, symbol, orientation);
        // Glyphs are smoothed according to their direction, so turned text need not match pixel
        // for pixel; only the modules are compared.
        code->setPrintHumanReadable(false);
        const auto pages = fixture::generate(r.report);
        const auto commands = fixture::commandsOf<TppDrawBarCode>(*pages.at(0), code);
        return boxImage(*commands.at(0), pages.at(0)->setup());
    };
    // Quarter turns move pixels without blending them and swap the sides as needed: 1800 by 300
    // becomes 300 by 1800 at 90 degrees.
    const QImage straight = image(model::orLeftToRight).transformed(QTransform().rotate(turn.degrees));
    const QImage turned = image(turn.orientation);
    // Must hold before the loops, which read both images with the same coordinates.
    ASSERT_EQ(turned.size(), straight.size());
    qint64 dark = 0, differing = 0;
    for (int y = 0; y < turned.height(); ++y)
        for (int x = 0; x < turned.width(); ++x) {
            const bool a = qGray(straight.pixel(x, y)) < 128;
            const bool b = qGray(turned.pixel(x, y)) < 128;
            dark += a;
            differing += a != b;
        }
    // Two blank images would agree perfectly, and the ratio below would divide by zero.
    ASSERT_GT(dark, 0);
    // The differences are weighed against the dark pixels, not the whole box, whose white area
    // would hide them. With 5000 dark pixels, 49 differing pass and 50 fail.
    EXPECT_LT(double(differing) / double(dark), 0.01) << differing << " of " << dark << " dark pixels differ";
}

// One linear and one matrix symbol cover both box shapes of placeBarCode; with three turns each
// that makes six tests.
INSTANTIATE_TEST_SUITE_P(Orientations, BarCodeTurns,
                         ::testing::Combine(::testing::Values(symbolNamed("Code128"), symbolNamed("QRCode")),
                                            ::testing::Values(TurnCase{"TopToBottom", model::orTopToBottom, 90},
                                                              TurnCase{"RightToLeft", model::orRightToLeft, 180},
                                                              TurnCase{"BottomToTop", model::orBottomToTop, 270})),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

// Fitted to its box (no bar width), a linear symbol fills the box's width
// and height, a matrix symbol its smaller side, whole.
TEST(BarCodeFit, SymbolFillsTheBoxItFits)
{
    struct Case {
        model::TppBarCodeType type;
        const char* data;
        int width;
        int height;
    };
    // The QR code is tried in a wide and a tall box, so that the limiting side is once the height
    // and once the width.
    for (const Case& c : {Case{model::bcCode128, "KORVEL-73", 80000, 20000}, Case{model::bcQRCode, "KORVEL-73", 80000, 20000},
                          Case{model::bcQRCode, "KORVEL-73", 20000, 80000}}) {
        fixture::Report r;
        auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 0, 0, c.width, c.height);
        r.detail->setmmHeight(90000);
        code->setBarCodeType(c.type);
        code->setData(QString::fromLatin1(c.data));
        // Centring gives the offsets checked below a known value, half of the space left over.
        code->setAlignment(draw::taCentered);
        const auto pages = fixture::generate(r.report);
        const TppDrawBarCode* command = fixture::commandsOf<TppDrawBarCode>(*pages.at(0), code).at(0);
        const TppBarCodeSymbol& symbol = command->Symbol();
        // The symbol's own size is in modules; multiplied by the module size it is in the same
        // unit as the box.
        const double width = symbol.Width * command->ModuleSize();
        const double height = symbol.Height * command->ModuleSize();
        const bool matrix = c.type == model::bcQRCode;
        SCOPED_TRACE(c.width);
        EXPECT_LE(width, c.width + 1);
        EXPECT_LE(height, c.height + 1);
        if (matrix) {
            // Both QR boxes have 20000 as their smaller side. In the wide one the symbol is
            // therefore 20000 across, with an x offset of (80000 - 20000) / 2 = 30000 and a y
            // offset of 0; the tall one has these exchanged.
            EXPECT_NEAR(std::min(width, height), std::min(c.width, c.height), 1);
            EXPECT_NEAR(command->SymbolOffset().x(), (c.width - width) / 2, 1);
            EXPECT_NEAR(command->SymbolOffset().y(), (c.height - height) / 2, 1);
        } else {
            EXPECT_NEAR(width, c.width, 1);
            EXPECT_NEAR(height, c.height, 2);
        }
    }
}

struct BadData {
    const char* name;
    model::TppBarCodeType type;
    const char* data;
    // A fragment that the message has to contain, not the full text, so the rest of the wording
    // can change.
    const char* says;
};

class BarCodeErrors : public ::testing::TestWithParam<BadData> {};

// Data the symbology cannot carry prints the reason, in red, in place of a
// symbol; a symbology that would silently become another is refused.
TEST_P(BarCodeErrors, ReasonPrintsInsteadOfASymbol)
{
    const BadData& c = GetParam();
    fixture::Report r;
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 5000, 2000, 80000, 20000);
    code->setBarCodeType(c.type);
    code->setData(QString::fromLatin1(c.data));
    // The component knows the reason before any page is generated; the command must then carry the
    // same text.
    EXPECT_TRUE(code->ErrorText().contains(QLatin1String(c.says))) << code->ErrorText().toStdString();

    const auto pages = fixture::generate(r.report);
    const TppDrawBarCode* command = fixture::commandsOf<TppDrawBarCode>(*pages.at(0), code).at(0);
    EXPECT_EQ(command->ErrorText(), code->ErrorText());
    EXPECT_TRUE(command->Symbol().Bars.isEmpty());
    const QImage image = boxImage(*command, pages.at(0)->setup());
    // Counts clearly red pixels in the box. The threshold of 20 shows that something was written
    // in red without depending on the font or the exact shapes.
    int red = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor p = image.pixelColor(x, y);
            red += p.red() > 200 && p.green() < 100 && p.blue() < 100;
        }
    EXPECT_GT(red, 20);
}

// The two length cases hold data that libzint's shared EAN symbology would accept as the other
// kind. The wrong check digit case ends in 8, whereas 590123412345 gives 17 + 3 * 22 = 83 and so
// needs 7.
INSTANTIATE_TEST_SUITE_P(
    Data, BarCodeErrors,
    ::testing::Values(BadData{"LetterInEan13", model::bcEAN_13, "59012341234X", "EAN-13"},
                      BadData{"Ean13WithEan8Length", model::bcEAN_13, "1234567", "EAN-13 data must be 12 digits"},
                      BadData{"Ean8WithEan13Length", model::bcEAN_8, "590123412345", "EAN-8 data must be 7 digits"},
                      BadData{"Ean13WrongCheckDigit", model::bcEAN_13, "5901234123458", "EAN-13"},
                      BadData{"Code39Punctuation", model::bcCode39, "DL1ABC!", "Code 39"},
                      BadData{"PostNetLetters", model::bcPostNet, "ABCDE", "POSTNET"}),
    [](const auto& info) { return std::string(info.param.name); });

// Empty data is no error: the box prints its background only.
TEST(BarCodeErrors, EmptyDataPrintsNothing)
{
    fixture::Report r;
    auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 5000, 2000, 80000, 20000);
    // With no background of its own the box shows the bare page, which is what the comparison with
    // white expects.
    code->setTransparent(true);
    EXPECT_TRUE(code->ErrorText().isEmpty());
    const auto pages = fixture::generate(r.report);
    const TppDrawBarCode* command = fixture::commandsOf<TppDrawBarCode>(*pages.at(0), code).at(0);
    EXPECT_TRUE(command->ErrorText().isEmpty());
    const QImage image = boxImage(*command, pages.at(0)->setup());
    // QImage equality takes the format into account, so both sides are brought to RGB32 before
    // every pixel is compared.
    EXPECT_EQ(image.convertToFormat(QImage::Format_RGB32), [&] {
        QImage white(image.size(), QImage::Format_RGB32);
        white.fill(Qt::white);
        return white;
    }());
}

// A data-bound barcode encodes each record's field; one bad record prints
// its reason and the others their symbols.
TEST(DBBarCode, EachRecordPrintsItsOwnSymbol)
{
    // The bad value sits between two good ones, so the last record also shows that an error does
    // not carry over to the next.
    fixture::ListPipeline pipeline({"Call", "Code"}, {{"DL1ABC", "590123412345"}, {"K1ABC", "bad"}, {"G4XYZ", "400638133393"}});
    fixture::Report r;
    r.report.setDataPipeline(&pipeline);
    // Leaves room for the box, which ends at 22000, and sets the distance between records used in
    // the check of Top.
    r.detail->setmmHeight(25000);
    auto* code = fixture::place<TppDBBarCode>(r.detail, QStringLiteral("ppDBBarCode1"), 5000, 2000, 60000, 20000);
    code->setBarCodeType(model::bcEAN_13);
    code->setDataPipeline(&pipeline);
    code->setDataField("Code");
    EXPECT_EQ(code->DefaultPropName(), "DataField");

    const auto pages = fixture::generate(r.report);
    ASSERT_EQ(pages.size(), 1u);
    const auto commands = fixture::commandsOf<TppDrawBarCode>(*pages[0], code);
    ASSERT_EQ(commands.size(), 3);
    // Thirteen digits from twelve: the last is the computed check digit, for 400638133393 from 20
    // + 3 * 23 = 89, hence 1. The null entry marks the record that must fail.
    const char* expected[] = {"5901234123457", nullptr, "4006381333931"};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        if (!expected[i]) {
            EXPECT_FALSE(commands[i]->ErrorText().isEmpty());
            continue;
        }
        EXPECT_TRUE(commands[i]->ErrorText().isEmpty());
        // The text under the bars may come in several pieces, so they are joined in order before
        // comparing.
        QString shown;
        for (const TppBarCodeText& t : commands[i]->Symbol().Texts)
            shown += t.Text;
        EXPECT_EQ(shown, QLatin1String(expected[i]));
        // Each record prints one band lower: the third lies at 2 * 25000 + 2000 = 52000 below the
        // margin.
        EXPECT_EQ(commands[i]->Top(), fixture::kMargin + i * 25000 + 2000);
    }
}

// The human-readable text is real text in the PDF, under the bars; without
// it the PDF holds no text.
TEST(BarCodePdf, HumanReadableTextIsText)
{
    for (const bool readable : {true, false}) {
        fixture::Report r;
        auto* code = fixture::place<TppBarCode>(r.detail, QStringLiteral("ppBarCode1"), 5000, 2000, 80000, 20000);
        code->setData(QStringLiteral("KORVEL73"));
        code->setPrintHumanReadable(readable);
        fixture::TempPdf pdf;
        output::printToPdf(r.report, pdf.path());
        const auto words = pdftest::words(pdf.path());
        const pdftest::Word* word = pdftest::find(words, 1, QStringLiteral("KORVEL73"));
        if (!readable) {
            // The barcode is the only component placed, so with its text switched off the page
            // must hold no words at all, not merely lack this one.
            EXPECT_TRUE(words.isEmpty());
            continue;
        }
        ASSERT_TRUE(word);
        const QRectF box(pdftest::points(fixture::kMargin + 5000), pdftest::points(fixture::kMargin + 2000),
                         pdftest::points(80000), pdftest::points(20000));
        // One unit of slack on each side absorbs rounding in the PDF's coordinates.
        EXPECT_TRUE(box.adjusted(-1, -1, 1, 1).contains(word->box)) << word->box.top() << " " << word->box.bottom();
        // y grows downwards here, so a top edge beyond the centre puts the whole word in the lower
        // half of the box.
        EXPECT_GT(word->box.top(), box.center().y());
    }
}

}  // namespace
