/*
 * Turns the properties and data of a barcode component into a draw command, for the printed page
 * and for the designer alike. Both paths meet in FillBarCode, which has placeBarCode encode the
 * data and fit the symbol into the command's box, so the designer shows the same layout that
 * prints. The page takes its text from BarCodeData, the designer from DesignData. FillBarCode
 * reads the command's width and height, so these must be set first.
 */
#include "report/model/barcode.h"

#include "assign.h"
#include "barcodesymbol.h"

#include "report/draw/drawbarcode.h"
#include "report/draw/renderer.h"

#include <QCoreApplication>
#include <QPainter>
#include <QPaintDevice>

using model::detail::assign;

// A setter that calls PropertyChanged only when the value differs. That call makes the report
// reset its output, so setting the same value again costs nothing.
#define KORVEL_SETTER(Class, Setter, Type, Member) \
    void Class::Setter(Type v)                     \
    {                                              \
        if (assign(Member, v))                     \
            PropertyChanged();                     \
    }

TppCustomBarCode::TppCustomBarCode(QObject* owner) : TppCustomComponent(owner)
{
    setDrawCommandClass(&TppDrawBarCode::staticMetaObject);
    // Placed with a click, a barcode is an inch and a half by half an inch.
    setmmWidth(38100);
    // An inch is 25400 thousandths of a millimetre, hence 38100 for one and a half and 12700 for a
    // half.
    setmmHeight(12700);
}

KORVEL_SETTER(TppCustomBarCode, setAlignment, draw::TppTextAlignment, m_alignment)
KORVEL_SETTER(TppCustomBarCode, setBarColor, const QColor&, m_barColor)
KORVEL_SETTER(TppCustomBarCode, setBarCodeType, model::TppBarCodeType, m_type)
KORVEL_SETTER(TppCustomBarCode, setCalcCheckSum, bool, m_checkSum)
KORVEL_SETTER(TppCustomBarCode, setOrientation, model::TppBarCodeOrientation, m_orientation)
KORVEL_SETTER(TppCustomBarCode, setPrintHumanReadable, bool, m_humanReadable)
KORVEL_SETTER(TppCustomBarCode, setmmBarWidth, int, m_barWidth)

namespace {

// The turn handed to the draw command; at 90 and 270 placeBarCode swaps the sides of the box. An
// unknown value counts as left to right.
int degrees(model::TppBarCodeOrientation o)
{
    switch (o) {
    case model::orTopToBottom: return 90;
    case model::orRightToLeft: return 180;
    case model::orBottomToTop: return 270;
    case model::orLeftToRight: break;
    }
    return 0;
}

}  // namespace

QString TppCustomBarCode::ErrorText() const
{
    // No data is no error here, although encodeBarCode itself would report it: a record without a
    // code just prints no barcode.
    const QString data = BarCodeData();
    if (data.isEmpty())
        return {};
    model::detail::BarCodeOptions options;
    options.Type = m_type;
    options.Data = data;
    options.HumanReadable = m_humanReadable;
    options.CheckSum = m_checkSum;
    return model::detail::encodeBarCode(options).Error;
}

void TppCustomBarCode::FillBarCode(TppDrawBarCode& command, const QString& data) const
{
    command.setBarColor(m_barColor);
    command.setColor(Color());
    command.setTransparent(Transparent());
    command.setRotation(degrees(m_orientation));
    // Clears what an earlier fill left behind, because the return on empty data below would
    // otherwise keep the previous symbol or error.
    command.setSymbol({});
    command.setErrorText({});
    command.setModuleSize(0);
    if (data.isEmpty())
        return;
    model::detail::BarCodeOptions options;
    options.Type = m_type;
    options.Data = data;
    options.HumanReadable = m_humanReadable;
    options.CheckSum = m_checkSum;
    const model::detail::PlacedBarCode placed = model::detail::placeBarCode(
        options, command.Width(), command.Height(), command.Rotation(), m_barWidth, m_alignment);
    command.setErrorText(placed.Error);
    command.setSymbol(placed.Symbol);
    command.setModuleSize(placed.ModuleSize);
    command.setSymbolOffset(placed.Offset);
}

void TppCustomBarCode::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    PaintBackground(canvas);
    const QString data = DesignData();
    if (data.isEmpty()) {
        canvas.setPen(Qt::darkGray);
        // One pixel less each way, because a one-pixel pen draws the right and bottom lines just
        // past the rectangle's size: in a control 100 wide the last column is 99.
        canvas.drawRect(QRect(0, 0, spWidth() - 1, spHeight() - 1));
        canvas.drawText(QRect(0, 0, spWidth(), spHeight()), Qt::AlignCenter, Name());
        return;
    }
    // A temporary command at the origin, in thousandths of a millimetre; the render context scales
    // it to the designer's pixels per inch.
    TppDrawBarCode command;
    command.setRect({0, 0, mmWidth(), mmHeight()});
    FillBarCode(command, data);
    command.setTransparent(true);  // the background is painted already
    const int ppi = PixelsPerInch();
    TppRenderContext context(canvas, ppi, ppi);
    command.draw(context);
}

void TppCustomBarCode::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    // A command of another class keeps just what the base class filled in.
    auto* barcode = qobject_cast<TppDrawBarCode*>(&command);
    if (!barcode)
        return;
    // Comes before FillBarCode, which fits the symbol to the command's size.
    PlaceDrawCommand(command);
    FillBarCode(*barcode, BarCodeData());
}

std::unique_ptr<TppPopupMenu> TppCustomBarCode::BuildPopupMenu(TppReport* report)
{
    auto menu = TppCustomComponent::BuildPopupMenu(report);
    AddPopupItem(*menu, 30, QStringLiteral("CalcCheckSum"),
                 QCoreApplication::translate("TppPopupMenu", "Calculate Check Sum"), 0);
    AddPopupItem(*menu, 30, QStringLiteral("PrintHumanReadable"),
                 QCoreApplication::translate("TppPopupMenu", "Print Human Readable"), 0);
    AddPopupItem(*menu, 30, QStringLiteral("ReprintOnOverFlow"), {}, 238);
    AddPopupItem(*menu, 30, QStringLiteral("ShiftWithParent"), {}, 240);
    AddPopupItem(*menu, 30, QStringLiteral("Transparent"), {}, 246);
    return menu;
}

TppBarCode::TppBarCode(QObject* owner) : TppCustomBarCode(owner)
{
    setDefaultPropName(QStringLiteral("Data"));
    setDefaultPropEditType(model::EditType::Text);
}

KORVEL_SETTER(TppBarCode, setData, const QString&, m_data)

TppDBBarCode::TppDBBarCode(QObject* owner) : TppCustomBarCode(owner) {}

QString TppDBBarCode::DesignData() const
{
    // The sample follows the chosen type, so that switching the type in the designer shows a
    // symbol instead of an error about unsuitable data.
    return model::detail::sampleBarCodeData(BarCodeType());
}
