// Rich text: formatted text held as HTML (plain text when it holds no
// markup), laid out by Qt's text document and drawn as real text on every
// device. The layout is made once at a fixed fine resolution and scaled to
// the device, so that lines break at the same words on the screen, the
// printer and in a PDF.
#pragma once

#include "report/draw/drawcommand.h"

#include <QList>
#include <QString>
#include <QTextDocument>

#include <memory>

namespace draw {

// The resolution rich text is laid out at, dots per inch.
inline constexpr int kRichTextLayoutDpi = 1200;

// A document for the content, laid out `widthMicros` wide at the layout
// resolution: HTML when Qt takes it for markup, else plain text with its
// line breaks. Default font Arial 10 pt, black. Resources the markup names
// (images, style sheets) are loaded only from data: URLs, never from files
// or the network: a stored layout must not read the machine's files.
std::unique_ptr<QTextDocument> richTextDocument(const QString& content, int widthMicros);

// How many documents richTextDocument made since the program started. The
// measures and the drawing below share the last documents made: a text cut
// into many pieces is laid out once, not once a piece.
int richTextLayoutsMade();

// The height the content needs when laid out that wide, thousandths of a
// millimetre.
int richTextHeight(const QString& content, int widthMicros);

// The content as plain text (markup taken out).
QString richTextPlain(const QString& content);

// Where the content may be cut between pages without cutting a line: the
// bottoms of its lines (of lines side by side, as in a table, the lowest),
// thousandths of a millimetre from its top, rising; the last is the
// content's height.
QList<int> richTextBreaks(const QString& content, int widthMicros);

// The plain text of the lines that lie between `top` and `bottom`
// (thousandths of a millimetre from the content's top): a paragraph's
// lines joined by blanks, paragraphs by line breaks.
QString richTextPlainBetween(const QString& content, int widthMicros, int top, int bottom);

}  // namespace draw

class TppDrawRichText : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(QString RichText READ RichText WRITE setRichText)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(int ContentTop READ ContentTop WRITE setContentTop)

public:
    Q_INVOKABLE explicit TppDrawRichText(QObject* parent = nullptr);

    QString RichText() const { return m_richText; }
    void setRichText(const QString& t) { m_richText = t; }
    QColor Color() const { return m_color; }  // background when not transparent
    void setColor(const QColor& c) { m_color = c; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool v) { m_transparent = v; }
    // How far into the content the box begins, thousandths of a millimetre:
    // a piece of a rich text continued from an earlier page.
    int ContentTop() const { return m_contentTop; }
    void setContentTop(int micros) { m_contentTop = micros; }

    // Cut at the command's box.
    void draw(TppRenderContext& context) const override;
    // The text of the lines the box shows.
    QString SearchText() const override;

private:
    QString m_richText;
    QColor m_color = Qt::white;
    bool m_transparent = false;
    int m_contentTop = 0;
};
