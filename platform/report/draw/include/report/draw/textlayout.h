// Text laid out a line at a time at a fixed layout resolution, so that a
// long text costs only what is shown: a text source hands out its characters
// in pieces, and the line breaker reads ahead only as far as the next line.
#pragma once

#include "report/draw/font.h"
#include "report/draw/types.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

// Characters of a text, read in pieces. Positions count the source's own
// units (characters of a string, bytes of a Latin-1 text).
class TppTextSource {
public:
    virtual ~TppTextSource();
    virtual qsizetype size() const = 0;
    // Up to `count` characters from `from` (fewer at the end).
    virtual QString read(qsizetype from, qsizetype count) const = 0;
};

class TppStringSource : public TppTextSource {
public:
    explicit TppStringSource(QString text) : m_text(std::move(text)) {}
    qsizetype size() const override { return m_text.size(); }
    QString read(qsizetype from, qsizetype count) const override { return m_text.mid(from, count); }

private:
    QString m_text;
};

// Lines joined by line feeds, without joining them in memory.
class TppLinesSource : public TppTextSource {
public:
    explicit TppLinesSource(QStringList lines);
    qsizetype size() const override { return m_size; }
    QString read(qsizetype from, qsizetype count) const override;

private:
    QStringList m_lines;
    QList<qsizetype> m_starts;
    qsizetype m_size = 0;
};

// A Latin-1 text kept as its bytes: half the memory of a string.
class TppLatin1Source : public TppTextSource {
public:
    explicit TppLatin1Source(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    qsizetype size() const override { return m_bytes.size(); }
    QString read(qsizetype from, qsizetype count) const override;

private:
    QByteArray m_bytes;
};

namespace draw {

// Layout lengths of a font, thousandths of a millimetre.
struct TextMetrics {
    int ascent = 0;
    int lineSpacing = 0;
};
TextMetrics textMetrics(const TppFont& font);

// The advance of a line of text in the font at the layout resolution,
// thousandths of a millimetre (line ends are not measured).
int textWidth(QStringView text, const TppFont& font);

// Breaks a source into lines that fit a width: at the blanks between words
// when wrapping (a word wider than the line is broken between characters),
// otherwise at line ends only, each line cut to what the width can show for
// its alignment. Lines end at CR LF, CR or LF.
class TppLineBreaker {
public:
    TppLineBreaker(std::shared_ptr<const TppTextSource> source, const TppFont& font, int width, bool wordWrap,
                   draw::TppTextAlignment alignment = draw::taLeftJustified);
    ~TppLineBreaker();
    TppLineBreaker(const TppLineBreaker&) = delete;
    TppLineBreaker& operator=(const TppLineBreaker&) = delete;

    bool atEnd() const;
    // The next line; empty at the end.
    QString next();
    // Where in the source the next line starts.
    qsizetype position() const;
    const TextMetrics& metrics() const;

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
};

// The part of a text a box can show: the lines that begin inside the box's
// height (and one more, which a cut may still show in part). A wrapped text
// keeps the characters of those lines as they were; an unwrapped one has
// each line cut to the width for its alignment, lines joined by line feeds.
QString visibleText(const QString& text, const TppFont& font, int width, int height, bool wordWrap,
                    draw::TppTextAlignment alignment);
// The same of a text read in pieces: no more of it is read than shows.
QString visibleText(const std::shared_ptr<const TppTextSource>& text, const TppFont& font, int width, int height,
                    bool wordWrap, draw::TppTextAlignment alignment);

}  // namespace draw
