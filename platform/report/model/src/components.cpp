/*
 * Turns report elements (texts, lines, shapes and pictures) into a preview on the design canvas
 * and into draw commands for the output. On output, FillDrawCommand lets the base class fill the
 * common part, casts the command to the class chosen in the constructor, places it and then copies
 * the element's own properties. PaintDesignImage is the design-time counterpart and draws nothing
 * without a design control or while the report generates. The text elements share one drawing path
 * and differ mainly in what Text() returns. A changed property, or a change signal from an owned
 * font, pen or brush, ends in PropertyChanged().
 */
#include "report/model/components.h"

#include "assign.h"

#include "report/model/report.h"

#include "report/draw/drawcommand.h"
#include "report/draw/fonts.h"

#include <QImage>
#include <QLocale>
#include <QPainter>

using model::detail::assign;

// Type is the whole parameter type, so strings and lists are passed as const references.
// PropertyChanged() runs only when assign() returns true, because it resets the report's output
// and invalidates the design image.
#define KORVEL_SETTER(Class, Setter, Type, Member) \
    void Class::Setter(Type v)                     \
    {                                              \
        if (assign(Member, v))                     \
            PropertyChanged();                     \
    }

TppCustomText::TppCustomText(QObject* owner) : TppCustomComponent(owner), m_font(new TppFont(this))
{
    // FillDrawCommand casts to this class; a command of another class would get only the base
    // part.
    setDrawCommandClass(&TppDrawText::staticMetaObject);
    // The font is edited in place, without passing through a setter here, so its own signal has to
    // report the change.
    connect(m_font, &TppFont::changed, this, [this] { PropertyChanged(); });
}

KORVEL_SETTER(TppCustomText, setAutoSize, bool, m_autoSize)
KORVEL_SETTER(TppCustomText, setTextAlignment, draw::TppTextAlignment, m_alignment)
KORVEL_SETTER(TppCustomText, setWordWrap, bool, m_wordWrap)
KORVEL_SETTER(TppCustomText, setShrinkToFit, bool, m_shrinkToFit)

void TppCustomText::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    PaintBackground(canvas);
    const int ppi = PixelsPerInch();
    // Both resolutions are handed over: the box is laid out at PixelsPerInch(), while Qt scales
    // point sizes by the device's own dpi. Without a device the two are taken as equal.
    canvas.setFont(draw::deviceFont(*m_font, ppi, canvas.device() ? canvas.device()->logicalDpiY() : ppi));
    canvas.setPen(m_font->Color());
    // An alignment other than right or centered is drawn left. No vertical flag is set, so the
    // text starts at the top.
    int flags = m_alignment == draw::taRightJustified ? Qt::AlignRight
                : m_alignment == draw::taCentered     ? Qt::AlignHCenter
                                                    : Qt::AlignLeft;
    if (m_wordWrap)
        flags |= Qt::TextWordWrap;
    // Labels and memos carry their own text. Other text elements show the name of their field
    // instead of data, and an element with nothing to show falls back to its own name, so it stays
    // visible in the designer.
    const QString shown = qobject_cast<TppLabel*>(this) || qobject_cast<TppMemo*>(this) ? Text() : DataField();
    canvas.drawText(QRect(0, 0, spWidth(), spHeight()), flags, draw::drawableText(shown.isEmpty() ? Name() : shown, *m_font));
}

void TppCustomText::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* text = qobject_cast<TppDrawText*>(&command);
    if (!text)
        return;
    // Has to come before the text is set: DrawnText() and fitToBox() read the width and height
    // that are placed here.
    PlaceDrawCommand(command);
    text->setText(DrawnText(command.Width(), command.Height()));
    text->setFont(m_font);
    text->setColor(Color());
    text->setTransparent(Transparent());
    text->setTextAlignment(m_alignment);
    text->setAutoSize(m_autoSize);
    text->setWordWrap(m_wordWrap);
    // Runs last because it measures the text and box set above and then changes the size of the
    // command's font. With auto size on, shrinking is skipped.
    if (m_shrinkToFit && !m_autoSize)
        fitToBox(*text, command);
}

// The box size passed by FillDrawCommand plays no part here; the whole Text() is drawn.
QString TppCustomText::DrawnText(int, int) const
{
    return Text();
}

void TppCustomText::fitToBox(TppDrawText& text, const TppDrawCommand& command)
{
    // A hundredth of the width to spare: a printer's hinted glyphs may come
    // out a little wider than the outlines they are measured from.
    const int width = command.Width() - command.Width() / 100;
    // The reduced width goes with the full height. A command 20000 wide is measured at 20000 - 200
    // = 19800; below 100 the integer division spares nothing.
    const model::TextFit fit = model::FitText(text.Text(), *m_font, width, command.Height(), m_wordWrap);
    if (fit.Shrunk)
        text.Font()->setSize(fit.Points);
    // A text may be shrunk and still not fit. Only one that stays clipped goes on to the report's
    // clip log.
    if (!fit.Clipped)
        return;
    TppReport* report = Report();
    if (report == nullptr)
        return;
    TppClippedText clipped;
    clipped.PageNo = report->SystemValues().PageNo;
    clipped.Box = QRect(command.Left(), command.Top(), command.Width(), command.Height());
    clipped.Element = Name();
    clipped.Text = text.Text();
    // The element's own pipeline wins. An element without one, such as a plain label, is
    // identified by the record of the report's pipeline.
    TppDataPipeline* data = DataPipeline() != nullptr ? DataPipeline() : report->DataPipeline();
    const QString keyField = TppClipLog::keyField();
    // The field list is checked first, ignoring case, so that a pipeline without the key field is
    // not asked for it.
    if (data != nullptr && !keyField.isEmpty() && data->FieldNames().contains(keyField, Qt::CaseInsensitive))
        clipped.Key = data->GetFieldAsString(keyField).trimmed();
    // With no key field configured, no such field in the data or a blank value, the text itself in
    // double quotes serves as the key.
    if (clipped.Key.isEmpty())
        clipped.Key = QLatin1Char('"') + clipped.Text + QLatin1Char('"');
    report->ClipLog().add(std::move(clipped));
}

TppLabel::TppLabel(QObject* owner) : TppCustomText(owner)
{
    // While auto size is on, FillDrawCommand does not shrink the text, so shrink to fit has no
    // effect on a new label until auto size is turned off.
    setAutoSize(true);
    setDefaultPropName(QStringLiteral("Caption"));
    setDefaultPropEditType(model::EditType::Text);
}

KORVEL_SETTER(TppLabel, setCaption, const QString&, m_caption)

TppDBText::TppDBText(QObject* owner) : TppCustomText(owner) {}

KORVEL_SETTER(TppDBText, setDisplayFormat, const QString&, m_displayFormat)
KORVEL_SETTER(TppDBText, setBlankForZeroDate, const QString&, m_blankForZeroDate)

bool TppDBText::blankedByZeroDate() const
{
    // Without a named field or a pipeline the rule is off and the text prints as usual.
    if (m_blankForZeroDate.isEmpty() || !DataPipeline())
        return false;
    // A field the pipeline cannot supply blanks nothing; a blank one does.
    if (DataPipeline()->GetFieldDataType(m_blankForZeroDate) == model::dtNotKnown)
        return false;
    const QVariant value = DataPipeline()->GetFieldValue(m_blankForZeroDate);
    // A date with a time is judged by its date part alone. A null value, or one that does not
    // convert to a date, gives an invalid date.
    const QDate date = value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
    // 1899-12-30 stands for the zero date and blanks the text just as an invalid date does;
    // 1899-12-31 would already print.
    return !date.isValid() || date == QDate(1899, 12, 30);
}

QString TppDBText::Text() const
{
    if (blankedByZeroDate())
        return {};
    // FieldText() returns an empty string itself when the pipeline or the field is missing, so
    // this one exit covers those cases too.
    if (m_displayFormat.isEmpty() || !DataPipeline() || DataField().isEmpty())
        return FieldText();
    const QVariant value = DataPipeline()->GetFieldValue(DataField());
    // The display format is applied to dates and times only. A number or a string comes out as the
    // pipeline's own text, whatever format is set.
    switch (value.typeId()) {
    case QMetaType::QDate: return value.toDate().toString(m_displayFormat);
    case QMetaType::QTime: return value.toTime().toString(m_displayFormat);
    case QMetaType::QDateTime: return value.toDateTime().toString(m_displayFormat);
    default: return FieldText();
    }
}

TppSystemVariable::TppSystemVariable(QObject* owner) : TppCustomText(owner)
{
    setAutoSize(true);
    setDefaultPropName(QStringLiteral("VarType"));
    setDefaultPropEditType(model::EditType::PickList);
}

KORVEL_SETTER(TppSystemVariable, setDisplayFormat, const QString&, m_displayFormat)
KORVEL_SETTER(TppSystemVariable, setVarType, model::TppVarType, m_varType)

namespace {
bool isBlank(QChar c) { return c.isSpace(); }
bool opens(QChar c) { return c == QLatin1Char('(') || c == QLatin1Char('['); }
bool closes(QChar c) { return c == QLatin1Char(')') || c == QLatin1Char(']'); }
}  // namespace

// Removes the time zone from a Qt time format along with its brackets and the blanks next to it.
// For "h:mm:ss AP (tttt)" the run of t is skipped, "(" is chopped from the result, ")" is stepped
// over and the trailing blank is cut, leaving "h:mm:ss AP".
QString timeFormatWithoutZone(const QString& format)
{
    QString out;
    out.reserve(format.size());
    // A t between quotes is literal text and stays: "'at' HH:mm" is returned unchanged.
    bool quoted = false;
    bool dropFollowingBlank = false;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        if (c == QLatin1Char('\'')) {
            quoted = !quoted;  // "''" toggles twice and stays one quote in the text
        } else if (!quoted && c == QLatin1Char('t')) {
            // A run of t is one zone specifier, so it is consumed as a whole.
            while (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('t'))
                ++i;
            // A bracketed zone, "(t)", goes with its brackets.
            if (!out.isEmpty() && opens(out.back()) && i + 1 < format.size() && closes(format.at(i + 1))) {
                out.chop(1);
                ++i;
            }
            // The blank before the zone goes with it; a zone in front takes the blank after it.
            const qsizetype kept = out.size();
            while (!out.isEmpty() && isBlank(out.back()))
                out.chop(1);
            // True only when no blank stood before the zone, so the blanks go on one side only.
            // "HH:mm t dd" becomes "HH:mm dd", while in "t HH:mm" nothing precedes the zone and
            // the blank after it is dropped, giving "HH:mm".
            dropFollowingBlank = out.size() == kept;
            continue;
        }
        if (dropFollowingBlank && !quoted && isBlank(c))
            continue;
        dropFollowingBlank = false;
        out += c;
    }
    return out;
}

// Takes the values as a parameter and not from the report, so the text can be worked out for any
// set of values. The display format affects the date and time kinds only; the page and document
// kinds ignore it.
QString TppSystemVariable::TextFor(const TppSystemValues& values) const
{
    const QLocale locale;
    // Without a valid print time the current time stands in, so that the text is not empty.
    const QDateTime when = values.PrintDateTime.isValid() ? values.PrintDateTime : QDateTime::currentDateTime();
    const QString format = m_displayFormat;
    auto dateText = [&](const QDate& d) {
        return format.isEmpty() ? locale.toString(d, QLocale::ShortFormat) : locale.toString(d, format);
    };
    const auto longTime = [&](const QTime& t) {
        // The long time format of a locale usually names a time zone, which a bare QTime does not
        // have.
        return locale.toString(t, timeFormatWithoutZone(locale.timeFormat(QLocale::LongFormat)));
    };
    auto timeText = [&](const QTime& t) { return format.isEmpty() ? longTime(t) : locale.toString(t, format); };
    auto dateTimeText = [&](const QDateTime& dt) {
        if (!format.isEmpty())
            return locale.toString(dt, format);
        // The "c" form: short date, a blank, long time.
        return locale.toString(dt.date(), QLocale::ShortFormat) + QLatin1Char(' ') + longTime(dt.time());
    };
    switch (m_varType) {
    // The date, time and date-time kinds read the clock on each call, so two calls may give
    // different texts. Only the print date-time kind keeps to the time held in the values.
    case model::vtDate: return dateText(QDate::currentDate());
    case model::vtTime: return timeText(QTime::currentTime());
    case model::vtDateTime: return dateTimeText(QDateTime::currentDateTime());
    case model::vtPrintDateTime: return dateTimeText(when);
    case model::vtDocumentName: return values.DocumentName;
    case model::vtPageNo: return QString::number(values.PageNo);
    case model::vtPageCount: return QString::number(values.PageCount);
    // The page texts are part of what the report prints, as its layout
    // gives them: they are not translated.
    case model::vtPageNoDesc: return QStringLiteral("Page %1").arg(values.PageNo);
    // On page 3 of 12 the first arg() gives "3 of %2" and the second "3 of 12". Numbers bring in
    // no new place markers, so chaining the calls cannot mix them up.
    case model::vtPageSet: return QStringLiteral("%1 of %2").arg(values.PageNo).arg(values.PageCount);
    case model::vtPageSetDesc: return QStringLiteral("Page %1 of %2").arg(values.PageNo).arg(values.PageCount);
    }
    return {};
}

QString TppSystemVariable::Text() const
{
    const TppReport* report = Report();
    // An element outside a band, or in a band without a report, is given default values.
    return TextFor(report ? report->SystemValues() : TppSystemValues{});
}

TppMemo::TppMemo(QObject* owner) : TppCustomText(owner)
{
    setWordWrap(true);
    setDefaultPropName(QStringLiteral("Lines"));
    setDefaultPropEditType(model::EditType::Memo);
}

KORVEL_SETTER(TppMemo, setLines, const QStringList&, m_lines)
KORVEL_SETTER(TppMemo, setStretch, bool, m_stretch)

TppDBMemo::TppDBMemo(QObject* owner) : TppCustomText(owner)
{
    setWordWrap(true);
}

KORVEL_SETTER(TppDBMemo, setStretch, bool, m_stretch)

TppLine::TppLine(QObject* owner) : TppCustomComponent(owner), m_pen(new TppPen(this))
{
    setDrawCommandClass(&TppDrawLine::staticMetaObject);
    connect(m_pen, &TppPen::changed, this, [this] { PropertyChanged(); });
}

KORVEL_SETTER(TppLine, setPosition, draw::TppLinePositionType, m_position)
KORVEL_SETTER(TppLine, setStyle, draw::TppLineStyleType, m_style)
KORVEL_SETTER(TppLine, setWeight, double, m_weight)

void TppLine::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    PaintBackground(canvas);
    // The weight is in points, 72 to the inch: 1.5 at 96 pixels per inch gives 2.0 + 0.5, cut to 2
    // pixels. A weight of 0.25 comes to 0, which qMax raises to 1 so that the line stays visible.
    const int thickness = qMax(1, int(m_weight * PixelsPerInch() / 72.0 + 0.5));
    canvas.setPen(QPen(m_pen->Color(), thickness));
    // The pen is centered on its line, so each line is moved inwards by half its thickness to stay
    // in the box. The last pixel of the box is at size - 1.
    const int w = spWidth() - 1, h = spHeight() - 1, half = thickness / 2;
    switch (m_position) {
    case draw::lpTop: canvas.drawLine(0, half, w, half); break;
    case draw::lpBottom: canvas.drawLine(0, h - half, w, h - half); break;
    case draw::lpLeft: canvas.drawLine(half, 0, half, h); break;
    case draw::lpRight: canvas.drawLine(w - half, 0, w - half, h); break;
    }
}

void TppLine::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* line = qobject_cast<TppDrawLine*>(&command);
    if (!line)
        return;
    PlaceDrawCommand(command);
    line->setPen(m_pen);
    line->setWeight(m_weight);
    line->setPosition(m_position);
    line->setStyle(m_style);
}

TppShape::TppShape(QObject* owner) : TppCustomComponent(owner), m_brush(new TppBrush(this)), m_pen(new TppPen(this))
{
    setDrawCommandClass(&TppDrawShape::staticMetaObject);
    connect(m_pen, &TppPen::changed, this, [this] { PropertyChanged(); });
    connect(m_brush, &TppBrush::changed, this, [this] { PropertyChanged(); });
}

KORVEL_SETTER(TppShape, setShape, draw::TShapeType, m_shape)

void TppShape::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    // A clear pen or brush has to become Qt's "none" style, or its color would still be painted.
    // Other styles appear solid in the designer.
    canvas.setPen(m_pen->Style() == draw::psClear ? QPen(Qt::NoPen) : QPen(m_pen->Color(), m_pen->Width()));
    canvas.setBrush(m_brush->Style() == draw::bsClear ? QBrush(Qt::NoBrush) : QBrush(m_brush->Color()));
    // One pixel less each way, since a one-pixel outline covers a further pixel at the right and
    // at the bottom.
    const QRect area(0, 0, spWidth() - 1, spHeight() - 1);
    const int side = qMin(area.width(), area.height());
    // Squares and circles take the shorter side and sit at the top left, not in the middle: an
    // area of 100 by 60 gives a 60 by 60 square at the left edge.
    const QRect square(area.topLeft(), QSize(side, side));
    switch (m_shape) {
    case draw::stRectangle: canvas.drawRect(area); break;
    case draw::stSquare: canvas.drawRect(square); break;
    // With Qt::RelativeSize the radii are percentages, so the corners grow with the shape.
    case draw::stRoundRect: canvas.drawRoundedRect(area, 12, 12, Qt::RelativeSize); break;
    case draw::stRoundSquare: canvas.drawRoundedRect(square, 12, 12, Qt::RelativeSize); break;
    case draw::stEllipse: canvas.drawEllipse(area); break;
    case draw::stCircle: canvas.drawEllipse(square); break;
    }
}

void TppShape::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* shape = qobject_cast<TppDrawShape*>(&command);
    if (!shape)
        return;
    PlaceDrawCommand(command);
    // The command gets the full box and the shape type; for squares and circles the box is not cut
    // to the shorter side here, as it is for the design image.
    shape->setShapeType(m_shape);
    shape->setPen(m_pen);
    shape->setBrush(m_brush);
}

TppCustomImage::TppCustomImage(QObject* owner) : TppCustomComponent(owner)
{
    setDrawCommandClass(&TppDrawImage::staticMetaObject);
}

KORVEL_SETTER(TppCustomImage, setAutoSize, bool, m_autoSize)
KORVEL_SETTER(TppCustomImage, setCenter, bool, m_center)
KORVEL_SETTER(TppCustomImage, setMaintainAspectRatio, bool, m_keepAspect)
KORVEL_SETTER(TppCustomImage, setStretch, bool, m_stretch)

namespace {

// Whether `data` is a PNG whose chunks end before its IEND does: the PNG
// library would print its own complaints on standard error for it.
bool cutShortPng(const QByteArray& data)
{
    static const QByteArray signature("\x89PNG\r\n\x1a\n", 8);
    if (!data.startsWith(signature))
        return false;
    qsizetype at = signature.size();
    // A PNG chunk is four bytes of length, four of type, the data and four of checksum, so even an
    // empty one needs 12 bytes.
    while (at + 12 <= data.size()) {
        // The step through quint8 keeps bytes above 0x7F from being sign-extended, which would
        // spoil the bits joined below.
        const auto byte = [&](qsizetype i) { return quint32(quint8(data[at + i])); };
        // PNG lengths have the highest byte first: 00 00 01 02 is 258.
        const quint32 length = byte(0) << 24 | byte(1) << 16 | byte(2) << 8 | byte(3);
        if (data.mid(at + 4, 4) == "IEND")
            return false;
        // A length larger than the whole data cannot be met. A smaller overrun is caught by the
        // loop condition, as it leaves no room for another chunk.
        if (length > quint32(data.size()))
            return true;
        // From the signature's end at 8, a header chunk with 13 data bytes leads to 8 + 12 + 13 =
        // 33, the start of the next chunk.
        at += 12 + qsizetype(length);
    }
    return true;
}

}  // namespace

// Shared by the designer and the output. Cut or unreadable data gives a null image, which callers
// must expect; the name serves only the warning.
QImage model::decodeImage(const QByteArray& data, const QString& name)
{
    if (cutShortPng(data)) {
        qWarning("%s", qPrintable(QStringLiteral("The picture of %1 is cut short; it is not drawn").arg(name)));
        return {};
    }
    return QImage::fromData(data);
}

void TppCustomImage::PaintDesignImage(QPainter& canvas)
{
    if (!DesignControl() || IsReportGenerating())
        return;
    PaintBackground(canvas);
    // The picture is decoded on each paint and fills the whole box; the stretch, aspect ratio and
    // center settings go to the draw command only.
    const QImage image = model::decodeImage(ImageData(), Name());
    if (!image.isNull())
        canvas.drawImage(QRect(0, 0, spWidth(), spHeight()), image);
}

void TppCustomImage::FillDrawCommand(TppDrawCommand& command)
{
    TppCustomComponent::FillDrawCommand(command);
    auto* image = qobject_cast<TppDrawImage*>(&command);
    if (!image)
        return;
    PlaceDrawCommand(command);
    // When decoding fails a null image is handed on, and the command still keeps its place and its
    // other settings.
    image->setPicture(model::decodeImage(ImageData(), Name()));
    image->setStretch(m_stretch);
    image->setMaintainAspectRatio(m_keepAspect);
    image->setCenter(m_center);
    image->setTransparent(Transparent());
}

TppImage::TppImage(QObject* owner) : TppCustomImage(owner) {}

KORVEL_SETTER(TppImage, setPicture, const QByteArray&, m_picture)

TppDBImage::TppDBImage(QObject* owner) : TppCustomImage(owner) {}

QByteArray TppDBImage::ImageData() const
{
    // Empty data ends as a null image in decodeImage(), so an unbound element draws no picture.
    if (!DataPipeline() || DataField().isEmpty())
        return {};
    // The raw value is read, not the field's text, because a conversion to a string could damage
    // binary data.
    return DataPipeline()->GetFieldValue(DataField()).toByteArray();
}
