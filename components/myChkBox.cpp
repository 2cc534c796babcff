/*
 * Turns a check state and a style into one character, and shows it on the design surface and in
 * the draw commands of the report. PaintDesignImage and FillDrawCommand both ask GlyphCode(),
 * which goes through the virtual ReadChecked(), so a box that takes its state from elsewhere needs
 * only its own ReadChecked(). Setters store the new value first and then call announceChange().
 * Style and the two comparison texts are frozen while the report generates.
 */
#include "myChkBox.h"

#include "myChkDlg.h"

#include "report/draw/drawcommand.h"
#include "report/draw/fonts.h"
#include "report/model/errors.h"

#include <QCoreApplication>
#include <QPaintDevice>
#include <QPainter>

#include <cmath>
#include <memory>

namespace {

const QString kWingDings = QStringLiteral("WingDings");

// The glyph font: WingDings at a cell height of `pixels` at `ppi`.
void setGlyphFont(TppFont& font, int pixels, int ppi)
{
    font.setCharset(draw::SYMBOL_CHARSET);
    font.setName(kWingDings);
    font.setPixelsPerInch(ppi);
    font.setHeight(pixels);
}

}  // namespace

namespace components {

QStringList CheckStyleTexts()
{
    // The order must follow TmyCheckStyleType, since a position here is used as the ordinal:
    // "Checkmark only" at index 2 stands for csCheckMark. The macro only marks the literals for
    // translation; the lookup below runs on each call and so follows the translators installed
    // then.
    static const char* const styles[] = {
        QT_TRANSLATE_NOOP("TmyCheckBox", "Checkmark and Box"),
        QT_TRANSLATE_NOOP("TmyCheckBox", "X and Box"),
        QT_TRANSLATE_NOOP("TmyCheckBox", "Checkmark only"),
        QT_TRANSLATE_NOOP("TmyCheckBox", "X only"),
    };
    QStringList out;
    for (const char* style : styles)
        out << QCoreApplication::translate("TmyCheckBox", style);
    return out;
}

// An unchecked box style still prints its empty box, while an unchecked mark-only style prints a
// space: (false, csXInBox) gives 168, (false, csXMark) gives 32.
int CheckGlyphCode(bool checked, int styleOrdinal)
{
    using namespace glyph;
    switch (styleOrdinal) {
    case csCheckInBox: return checked ? CheckInBox : EmptyBox;
    case csXInBox: return checked ? XInBox : EmptyBox;
    case csCheckMark: return checked ? CheckMark : Blank;
    case csXMark: return checked ? XMark : Blank;
    // The style is a whole byte, so ordinals above 3 arrive here and give a blank whatever the
    // state.
    default: return Blank;
    }
}

}  // namespace components

TmyCustomCheckBox::TmyCustomCheckBox(QObject* owner) : TppCustomComponent(owner)
{
    // FillDrawCommand casts to this class; a command of another class would get no glyph.
    setDrawCommandClass(&TppDrawText::staticMetaObject);
    // A quarter inch square at the screen's resolution, halves to even.
    const int side = int(std::nearbyint(PixelsPerInch() * 0.25));
    // At 96 pixels per inch the side is 24; at 90 it is 22.5, which becomes 22.
    setspHeight(side);
    setspWidth(side);
}

void TmyCustomCheckBox::announceChange()
{
    NotifyDesigner();
    ResetReportOutput();
    RefreshDesignImage();
}

void TmyCustomCheckBox::setStyle(TmyCheckStyleType style)
{
    if (IsReportGenerating())
        return;
    // There is no comparison with the old style, so setting the same one again is announced too.
    m_style = style;
    announceChange();
}

void TmyCustomCheckBox::writeChecked(bool checked)
{
    m_checked = checked;
    announceChange();
}

std::unique_ptr<TppPopupMenu> TmyCustomCheckBox::BuildPopupMenu(TppReport* report)
{
    std::unique_ptr<TppPopupMenu> menu = TppCustomComponent::BuildPopupMenu(report);
    // TmyDBCheckBox::BuildPopupMenu removes this item by its name, so the two strings must stay
    // equal.
    AddPopupItem(*menu, 30, QStringLiteral("Checked"), tr("Checked"), 0);
    AddPopupItem(*menu, 30, QStringLiteral("ReprintOnOverFlow"), {}, 238);
    AddPopupItem(*menu, 30, QStringLiteral("ShiftWithParent"), {}, 240);
    AddPopupItem(*menu, 30, QStringLiteral("Transparent"), {}, 246);
    return menu;
}

void TmyCustomCheckBox::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    const QRect area(0, 0, spWidth(), spHeight());
    if (!Transparent())
        canvas.fillRect(area, Color());
    canvas.setBrush(Qt::NoBrush);
    canvas.setBackgroundMode(Qt::TransparentMode);
    const int code = GlyphCode();
    // Leaving only after the fill keeps the background of a blank box visible.
    if (code == components::glyph::Blank)
        return;
    const int ppi = PixelsPerInch();
    TppFont font;
    setGlyphFont(font, spHeight(), ppi);
    // The font is set up at the component's resolution and converted to that of the device; a
    // painter without a device falls back to the component's own.
    canvas.setFont(draw::deviceFont(font, ppi, canvas.device() ? canvas.device()->logicalDpiY() : ppi));
    // The character cell's top left corner at the origin.
    canvas.drawText(QPoint(0, canvas.fontMetrics().ascent()), draw::drawableText(QString(QChar(code)), font));
}

void TmyCustomCheckBox::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* text = qobject_cast<TppDrawText*>(&command);
    // A command of another class keeps just what the base class filled in.
    if (!text)
        return;
    PlaceDrawCommand(command);
    text->setTextAlignment(draw::taLeftJustified);
    text->setAutoSize(true);
    text->setColor(Color());
    setGlyphFont(*text->Font(), spHeight(), PixelsPerInch());
    // The state is read at this moment, so a data-aware box takes the field value current when the
    // command is filled. A blank is passed on as a space instead of being skipped as in the design
    // image.
    text->setText(QString(QChar(GlyphCode())));
    text->setTransparent(Transparent());
    text->setWordWrap(false);
}

TmyCheckBox::TmyCheckBox(QObject* owner) : TmyCustomCheckBox(owner)
{
    setDefaultPropName(QStringLiteral("Style"));
    setDefaultPropEditType(model::EditType::PickList);
}

QString TmyCheckBox::DefaultPropHint() const
{
    return tr("Checkbox Styles");
}

void TmyCheckBox::ListDefaultPropValues(QStringList& values)
{
    // The caller's list is replaced, not extended, so that positions stay equal to style ordinals.
    values.clear();
    values.append(components::CheckStyleTexts());
}

TmyDBCheckBox::TmyDBCheckBox(QObject* owner) : TmyCustomCheckBox(owner) {}

void TmyDBCheckBox::setBooleanFalse(const QString& text)
{
    if (IsReportGenerating())
        return;
    m_booleanFalse = text;
    announceChange();
}

void TmyDBCheckBox::setBooleanTrue(const QString& text)
{
    if (IsReportGenerating())
        return;
    m_booleanTrue = text;
    announceChange();
}

// BooleanTrue decides alone when it is set, and BooleanFalse counts only when BooleanTrue is
// empty. The comparison is exact and case-sensitive: with the default "True", a field holding
// "true" reads as unchecked.
bool TmyDBCheckBox::ReadChecked() const
{
    if (!DataPipeline())
        return false;
    try {
        const QString value = DataPipeline()->GetFieldAsString(DataField());
        if (!m_booleanTrue.isEmpty())
            return value == m_booleanTrue;
        // With BooleanTrue empty and BooleanFalse "N", the values "Y" and "n" and an empty field
        // all read as checked.
        if (!m_booleanFalse.isEmpty())
            return value != m_booleanFalse;
        return !value.isEmpty();
    } catch (const EDataError&) {
        // A data error shows as an unchecked box and does not interrupt painting or generating;
        // other exceptions pass through.
        return false;
    }
}

std::unique_ptr<TppPopupMenu> TmyDBCheckBox::BuildPopupMenu(TppReport* report)
{
    std::unique_ptr<TppPopupMenu> menu = TmyCustomCheckBox::BuildPopupMenu(report);
    // The state comes from the field, and this class publishes no Checked property to toggle.
    menu->RemoveItem(QStringLiteral("Checked"));
    AddPopupItem(*menu, 30, QStringLiteral("Settings"), tr("Settings..."), 0);
    return menu;
}

void TmyDBCheckBox::BindPopupMenu(TppPopupMenu& menu)
{
    TmyCustomCheckBox::BindPopupMenu(menu);
    if (TppPopupMenuItem* settings = menu.FindItem(QStringLiteral("Settings"))) {
        // The QPointer turns null when the box is destroyed, so a click in a menu that outlives it
        // does nothing.
        QPointer<TmyDBCheckBox> self(this);
        settings->OnClick = [self] {
            if (self)
                self->ShowSettings();
        };
    }
}

void TmyDBCheckBox::ShowSettings()
{
    auto dialog = std::make_unique<components::TfrmChkDlg>();
    dialog->SetSelectedStyle(Style());
    dialog->SetTrueText(BooleanTrue());
    dialog->SetFalseText(BooleanFalse());
    if (dialog->exec() != components::TfrmChkDlg::mrOK)
        return;
    // The cast keeps the low byte: an index of -1 would be stored as 255, which draws as a blank.
    // Each of the three setters checks for a generating report and announces its change by itself.
    setStyle(TmyCheckStyleType(quint8(dialog->SelectedStyle())));
    setBooleanTrue(dialog->TrueText());
    setBooleanFalse(dialog->FalseText());
}
