// Commands to items and back. The text, the commonest command by far, fits
// the item's own fields; the other kinds keep what is theirs in the item's
// extra bytes, written as a data stream.
#include "report/draw/drawbarcode.h"
#include "report/draw/drawcommand.h"
#include "report/draw/drawitem.h"
#include "report/draw/drawrichtext.h"

#include <QDataStream>
#include <QIODevice>

using draw::DrawItem;
using draw::DrawKind;

namespace {

// Set on both the writing and the reading stream, so the extra bytes keep one format whatever
// default the Qt in use has.
constexpr auto kStreamVersion = QDataStream::Qt_6_0;

// The kind decides every later static_cast, so it is taken from the object's real class. An object
// of a class derived from one of these takes that kind and comes back as the listed class; a
// command that matches none becomes None and keeps only the common fields.
DrawKind kindOf(const TppDrawCommand& c)
{
    if (qobject_cast<const TppDrawText*>(&c) != nullptr)
        return DrawKind::Text;
    if (qobject_cast<const TppDrawLine*>(&c) != nullptr)
        return DrawKind::Line;
    if (qobject_cast<const TppDrawShape*>(&c) != nullptr)
        return DrawKind::Shape;
    if (qobject_cast<const TppDrawImage*>(&c) != nullptr)
        return DrawKind::Image;
    if (qobject_cast<const TppDrawBarCode*>(&c) != nullptr)
        return DrawKind::BarCode;
    if (qobject_cast<const TppDrawRichText*>(&c) != nullptr)
        return DrawKind::RichText;
    return DrawKind::None;
}

void writePen(QDataStream& out, const TppPen& pen)
{
    out << pen.Color().rgba() << qint8(pen.Style()) << qint32(pen.Width());
}

// Mirrors writePen field by field and width by width. Where the bytes run out, QDataStream yields
// zeros: a fully transparent colour, style psSolid and width 0.
void readPen(QDataStream& in, TppPen& pen)
{
    QRgb color = 0;
    qint8 style = 0;
    qint32 width = 0;
    in >> color >> style >> width;
    pen.setColor(QColor::fromRgba(color));
    pen.setStyle(draw::TPenStyle(style));
    pen.setWidth(width);
}

// Expects item.kind to be set from this same command, since the casts below rely on it. The order
// and integer widths written here are the format loadExtra reads, so the two change together; a
// qint8 read back as a qint32 would shift all the fields after it.
void storeExtra(const TppDrawCommand& c, DrawItem& item, TppPageTables& tables)
{
    QDataStream out(&item.extra, QIODevice::WriteOnly);
    out.setVersion(kStreamVersion);
    switch (item.kind) {
    case DrawKind::Line: {
        const auto& line = static_cast<const TppDrawLine&>(c);
        writePen(out, *line.Pen());
        out << line.Weight() << qint8(line.Position()) << qint8(line.Style());
        break;
    }
    case DrawKind::Shape: {
        const auto& shape = static_cast<const TppDrawShape&>(c);
        writePen(out, *shape.Pen());
        out << shape.Brush()->Color().rgba() << qint8(shape.Brush()->Style()) << qint8(shape.ShapeType())
            << qint32(shape.XCornerRound()) << qint32(shape.YCornerRound());
        break;
    }
    case DrawKind::Image: {
        const auto& image = static_cast<const TppDrawImage&>(c);
        // Only the index goes into the bytes; the picture itself lives in the tables, so commands
        // showing the same image share it. A null picture is stored as -1.
        out << qint32(tables.imageIndex(image.Picture())) << image.Stretch() << image.MaintainAspectRatio()
            << image.Center();
        break;
    }
    case DrawKind::BarCode: {
        const auto& code = static_cast<const TppDrawBarCode&>(c);
        const TppBarCodeSymbol& symbol = code.Symbol();
        // The texts are written one by one, so their count goes first to tell the reader where
        // they end.
        out << symbol.Width << symbol.Height << symbol.Bars << qint32(symbol.Texts.size());
        for (const TppBarCodeText& t : symbol.Texts)
            out << t.Text << t.Baseline << t.Size << qint32(t.Align);
        out << code.BarColor().rgba() << qint32(code.Rotation()) << code.ModuleSize() << code.SymbolOffset()
            << code.ErrorText();
        break;
    }
    case DrawKind::RichText:
        out << qint32(static_cast<const TppDrawRichText&>(c).ContentTop());
        break;
    case DrawKind::Text:
    case DrawKind::None: break;
    }
}

// The command must already be of the class that item.kind names, as commandFor makes it. Fields
// held in the item itself, such as the rich text's markup or the fill, are not touched here.
void loadExtra(TppDrawCommand& c, const DrawItem& item, const TppPageTables& tables)
{
    QDataStream in(item.extra);
    in.setVersion(kStreamVersion);
    switch (item.kind) {
    case DrawKind::Line: {
        auto& line = static_cast<TppDrawLine&>(c);
        readPen(in, *line.Pen());
        double weight = 0;
        qint8 position = 0, style = 0;
        in >> weight >> position >> style;
        line.setWeight(weight);
        line.setPosition(draw::TppLinePositionType(position));
        line.setStyle(draw::TppLineStyleType(style));
        break;
    }
    case DrawKind::Shape: {
        auto& shape = static_cast<TppDrawShape&>(c);
        readPen(in, *shape.Pen());
        QRgb brush = 0;
        qint8 brushStyle = 0, type = 0;
        qint32 xRound = 0, yRound = 0;
        in >> brush >> brushStyle >> type >> xRound >> yRound;
        shape.Brush()->setColor(QColor::fromRgba(brush));
        shape.Brush()->setStyle(draw::TBrushStyle(brushStyle));
        shape.setShapeType(draw::TShapeType(type));
        shape.setXCornerRound(xRound);
        shape.setYCornerRound(yRound);
        break;
    }
    case DrawKind::Image: {
        auto& image = static_cast<TppDrawImage&>(c);
        qint32 index = -1;
        bool stretch = false, keepAspect = false, center = false;
        in >> index >> stretch >> keepAspect >> center;
        // The index -1 of a null picture gives a null image back.
        image.setPicture(tables.image(index));
        image.setStretch(stretch);
        image.setMaintainAspectRatio(keepAspect);
        image.setCenter(center);
        break;
    }
    case DrawKind::BarCode: {
        auto& code = static_cast<TppDrawBarCode&>(c);
        TppBarCodeSymbol symbol;
        qint32 texts = 0;
        in >> symbol.Width >> symbol.Height >> symbol.Bars >> texts;
        // The status check ends the loop when the bytes run out, whatever the count says. With a
        // count of 1000 and bytes that end after three texts, the fourth read fails, its
        // incomplete text is still appended, and the loop stops.
        for (qint32 i = 0; i < texts && in.status() == QDataStream::Ok; ++i) {
            TppBarCodeText t;
            qint32 align = 0;
            in >> t.Text >> t.Baseline >> t.Size >> align;
            t.Align = Qt::AlignmentFlag(align);
            symbol.Texts.append(t);
        }
        QRgb bars = 0;
        qint32 rotation = 0;
        double moduleSize = 0;
        QPointF offset;
        QString error;
        in >> bars >> rotation >> moduleSize >> offset >> error;
        code.setSymbol(symbol);
        code.setBarColor(QColor::fromRgba(bars));
        code.setRotation(rotation);
        code.setModuleSize(moduleSize);
        code.setSymbolOffset(offset);
        code.setErrorText(error);
        break;
    }
    case DrawKind::RichText: {
        qint32 top = 0;
        in >> top;
        static_cast<TppDrawRichText&>(c).setContentTop(top);
        break;
    }
    case DrawKind::Text:
    case DrawKind::None: break;
    }
}

// Background colour and transparency, which most kinds have under one name.
template <class T> void storeFill(const T& c, DrawItem& item)
{
    // The colour is stored with its alpha, and the transparent flag apart from it, so a command
    // made transparent still remembers its colour.
    item.color = c.Color().rgba();
    item.set(DrawItem::kTransparent, c.Transparent());
}

template <class T> void loadFill(T& c, const DrawItem& item)
{
    c.setColor(QColor::fromRgba(item.color));
    c.setTransparent(item.has(DrawItem::kTransparent));
}

}  // namespace

// Flattens a command into an item, adding its font, picture and source to the tables as needed.
// The item holds only indices for these, so it has meaning only together with the same tables. The
// kind is set first because the switch and storeExtra both cast by it.
DrawItem draw::itemFor(const TppDrawCommand& c, TppPageTables& tables)
{
    DrawItem item;
    item.kind = kindOf(c);
    item.rect = c.rect();
    item.tag = c.Tag();
    item.dataType = qint16(c.DataType());
    item.source = tables.sourceIndex(c.Component(), c.Band());
    switch (item.kind) {
    case DrawKind::Text: {
        const auto& text = static_cast<const TppDrawText&>(c);
        item.text = text.Text();
        item.font = tables.fontIndex(*text.Font());
        storeFill(text, item);
        item.set(DrawItem::kAutoSize, text.AutoSize());
        item.set(DrawItem::kWordWrap, text.WordWrap());
        item.setAlignment(text.TextAlignment());
        // A text has nothing to put in the extra bytes, so it returns before a stream is set up
        // and leaves them empty.
        return item;
    }
    // Only the flag is kept for an image, so storeFill, which also needs a colour, is not used.
    case DrawKind::Image: item.set(DrawItem::kTransparent, static_cast<const TppDrawImage&>(c).Transparent()); break;
    case DrawKind::BarCode: storeFill(static_cast<const TppDrawBarCode&>(c), item); break;
    case DrawKind::RichText: {
        const auto& rich = static_cast<const TppDrawRichText&>(c);
        item.text = rich.RichText();
        storeFill(rich, item);
        break;
    }
    case DrawKind::Line:
    case DrawKind::Shape:
    case DrawKind::None: break;
    }
    storeExtra(c, item, tables);
    return item;
}

// Rebuilds a command that the caller owns, given the tables the item was made with. The switch
// creates the right class and sets what the item's own fields hold for that kind; the common
// fields follow, and the extra bytes come last. The tables are only read.
std::unique_ptr<TppDrawCommand> draw::commandFor(const DrawItem& item, const TppPageTables& tables)
{
    std::unique_ptr<TppDrawCommand> c;
    switch (item.kind) {
    case DrawKind::Text: {
        auto text = std::make_unique<TppDrawText>();
        text->setText(item.text);
        text->Font()->assign(tables.font(item.font));
        loadFill(*text, item);
        text->setAutoSize(item.has(DrawItem::kAutoSize));
        text->setWordWrap(item.has(DrawItem::kWordWrap));
        text->setTextAlignment(draw::TppTextAlignment(item.alignment()));
        c = std::move(text);
        break;
    }
    case DrawKind::Line: c = std::make_unique<TppDrawLine>(); break;
    case DrawKind::Shape: c = std::make_unique<TppDrawShape>(); break;
    case DrawKind::Image: {
        auto image = std::make_unique<TppDrawImage>();
        image->setTransparent(item.has(DrawItem::kTransparent));
        c = std::move(image);
        break;
    }
    case DrawKind::BarCode: {
        auto code = std::make_unique<TppDrawBarCode>();
        loadFill(*code, item);
        c = std::move(code);
        break;
    }
    case DrawKind::RichText: {
        auto rich = std::make_unique<TppDrawRichText>();
        rich->setRichText(item.text);
        loadFill(*rich, item);
        c = std::move(rich);
        break;
    }
    // A plain command still carries the rectangle, tag, data type and source set below.
    case DrawKind::None: c = std::make_unique<TppDrawCommand>(); break;
    }
    c->setRect(item.rect);
    c->setTag(item.tag);
    c->setDataType(item.dataType);
    // Null when the item had no source or the object has since been destroyed.
    c->setComponent(tables.component(item.source));
    c->setBand(tables.band(item.source));
    loadExtra(*c, item, tables);
    return c;
}

// A text answers straight from the item, without building a command. A bar code's captions lie in
// the extra bytes, and a rich text must be laid out to tell which lines fall in its own piece:
// with a content top of 50000 and a height of 20000, only lines between 50 and 70 mm of the
// content count. For these the command is rebuilt and asked. The other kinds give an empty string.
QString draw::searchText(const DrawItem& item, const TppPageTables& tables)
{
    switch (item.kind) {
    case DrawKind::Text: return item.text;
    case DrawKind::BarCode:
    case DrawKind::RichText: return commandFor(item, tables)->SearchText();
    case DrawKind::Line:
    case DrawKind::Shape:
    case DrawKind::Image:
    case DrawKind::None: break;
    }
    return {};
}
