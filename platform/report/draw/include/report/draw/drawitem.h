// A draw command as a page keeps it: a plain value of a few dozen bytes and
// its text. What many commands share (fonts, the components and bands that
// made them, pictures) sits once in the tables of the run that made the
// pages; an item holds indexes into them. Components fill the full command
// objects of drawcommand.h, which become items as they go onto a page.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QRgb>
#include <QString>

#include <memory>
#include <vector>

class QDataStream;
class TppDrawCommand;
class TppFont;
class TppPageTables;

namespace draw {

enum class DrawKind : quint8 { None, Text, Line, Shape, Image, BarCode, RichText };

struct DrawItem {
    // Flag bits.
    static constexpr quint8 kTransparent = 0x1;
    static constexpr quint8 kAutoSize = 0x2;
    static constexpr quint8 kWordWrap = 0x4;
    static constexpr int kAlignmentShift = 3;  // two bits of draw::TppTextAlignment

    QRect rect;                 // thousandths of a millimetre on the page
    QString text;               // a text's text, a rich text's content
    QByteArray extra;           // the other fields of kinds other than text
    QRgb color = 0xffffffff;    // background, when not transparent
    qint32 tag = 0;
    qint32 font = -1;           // into the tables' fonts; texts only
    qint32 source = -1;         // into the tables' sources
    qint16 dataType = -1;
    DrawKind kind = DrawKind::None;
    quint8 flags = 0;

    bool has(quint8 flag) const { return (flags & flag) != 0; }
    void set(quint8 flag, bool on) { flags = on ? quint8(flags | flag) : quint8(flags & ~flag); }
    int alignment() const { return (flags >> kAlignmentShift) & 0x3; }
    void setAlignment(int a) { flags = quint8((flags & ~(0x3 << kAlignmentShift)) | ((a & 0x3) << kAlignmentShift)); }
};

QDataStream& operator<<(QDataStream& out, const DrawItem& item);
QDataStream& operator>>(QDataStream& in, DrawItem& item);

// A filled command as an item, its shared parts entered in `tables`.
DrawItem itemFor(const TppDrawCommand& command, TppPageTables& tables);
// A new command with the item's values (a click, a reader of the page).
std::unique_ptr<TppDrawCommand> commandFor(const DrawItem& item, const TppPageTables& tables);
// The text a reader finds in the item (the preview's search).
QString searchText(const DrawItem& item, const TppPageTables& tables);

}  // namespace draw

// The tables the items of one run's pages point into. Fonts and sources are
// few (a report has a handful of fonts and components), so they stay in
// memory however many pages are made.
class TppPageTables {
public:
    TppPageTables();
    ~TppPageTables();
    TppPageTables(const TppPageTables&) = delete;
    TppPageTables& operator=(const TppPageTables&) = delete;

    // The index of a font with the values of `font`, added when new.
    int fontIndex(const TppFont& font);
    // The font at `index`; the default font outside the table.
    const TppFont& font(int index) const;
    int fontCount() const { return int(m_fonts.size()); }

    // The index of the pair of component and band that made a command; -1
    // for neither.
    int sourceIndex(QObject* component, QObject* band);
    QObject* component(int index) const;
    QObject* band(int index) const;

    // Pictures, one entry for each distinct image.
    int imageIndex(const QImage& image);
    QImage image(int index) const;

private:
    struct Source {
        QPointer<QObject> component;
        QPointer<QObject> band;
    };
    std::vector<std::unique_ptr<TppFont>> m_fonts;
    QMultiHash<size_t, int> m_fontsByHash;
    int m_lastFont = -1;
    std::unique_ptr<TppFont> m_defaultFont;
    std::vector<Source> m_sources;
    QHash<QPair<QObject*, QObject*>, int> m_sourcesByPair;
    std::vector<QImage> m_images;
    QHash<qint64, int> m_imagesByKey;
};
