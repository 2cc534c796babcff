// Line breaking at 1200 dots per inch from the unhinted outlines, so that a
// text breaks into the same lines on every device. Only the characters of
// the line being made are read: a long memo costs its visible lines.
#include "report/draw/textlayout.h"

#include "report/draw/fonts.h"
#include "report/draw/units.h"

#include <QCoreApplication>
#include <QHash>
#include <QRawFont>

#include <array>
#include <bitset>
#include <cmath>
#include <unordered_map>

TppTextSource::~TppTextSource() = default;

// Lays the lines out as one text joined by line feeds, noting where each starts. "ab" and "c"
// start at 0 and 3 and give a size of 4. An empty list has size 0 and no line feed to take off.
TppLinesSource::TppLinesSource(QStringList lines) : m_lines(std::move(lines))
{
    m_starts.reserve(m_lines.size());
    for (const QString& line : std::as_const(m_lines)) {
        m_starts.append(m_size);
        m_size += line.size() + 1;
    }
    if (m_size > 0)
        --m_size;  // no line feed after the last line
}

QString TppLinesSource::read(qsizetype from, qsizetype count) const
{
    QString out;
    if (from < 0 || from >= m_size || count <= 0)
        return out;
    // Cutting the count to the text's end also keeps the loop from adding a line feed after the
    // last line.
    count = std::min(count, m_size - from);
    out.reserve(count);
    auto line = std::upper_bound(m_starts.begin(), m_starts.end(), from) - m_starts.begin() - 1;
    qsizetype at = from - m_starts[line];
    while (out.size() < count && line < m_lines.size()) {
        const QString& text = m_lines[line];
        if (at < text.size()) {
            const qsizetype take = std::min(text.size() - at, count - out.size());
            out += QStringView(text).mid(at, take);
            at += take;
        } else {
            out += QLatin1Char('\n');
            ++line;
            at = 0;
        }
    }
    return out;
}

QString TppLatin1Source::read(qsizetype from, qsizetype count) const
{
    if (from < 0 || from >= m_bytes.size() || count <= 0)
        return {};
    count = std::min(count, m_bytes.size() - from);
    // One byte is one character, so text offsets serve as byte offsets.
    return QString::fromLatin1(m_bytes.constData() + from, count);
}

namespace {

constexpr double kLayoutDpi = 1200;

double microsFromLayout(double px) { return px * draw::kMicrosPerInch / kLayoutDpi; }
double layoutFromMicros(double micros) { return micros * kLayoutDpi / draw::kMicrosPerInch; }

// A font at the layout resolution with the advances of its Latin-1
// characters looked up once.
struct LayoutFace {
    QRawFont raw;
    double fallbackAdvance = 0;
    std::array<double, 256> latin{};
    // Tells which entries of `latin` are filled; an advance of 0 is a valid result and could not
    // mark a gap.
    std::bitset<256> known;
    draw::TextMetrics metrics;

    // Gives the advance of one character by itself, so text widths are plain sums without kerning.
    // Characters from 256 up are looked up again on each call.
    double advance(char32_t c)
    {
        if (c < 256 && known[c])
            return latin[c];
        double a = fallbackAdvance;
        if (raw.isValid()) {
            const QString s = QString::fromUcs4(&c, 1);
            // Room for two glyphs, because a character beyond the basic plane is passed as two
            // UTF-16 units.
            quint32 glyphs[2] = {0, 0};
            int count = 2;
            // Glyph 0 stands for a character the font lacks; such a character keeps the fallback
            // advance.
            if (raw.glyphIndexesForChars(s.constData(), int(s.size()), glyphs, &count) && count >= 1 && glyphs[0] != 0) {
                QPointF advance;
                raw.advancesForGlyphIndexes(glyphs, &advance, 1);
                a = advance.x();
            }
        }
        if (c < 256) {
            latin[c] = a;
            known[c] = true;
        }
        return a;
    }
};

// Holds what tells one layout face from another. A font property that alters advances or metrics
// must be added here and in the hash, or two fonts would share one face.
struct FaceKey {
    QString name;
    int style;
    double points;
    bool cell;
    bool operator==(const FaceKey&) const = default;
};

struct FaceKeyHash {
    size_t operator()(const FaceKey& k) const { return qHashMulti(0, k.name, k.style, k.points, k.cell); }
};

using FaceCache = std::unordered_map<FaceKey, std::unique_ptr<LayoutFace>, FaceKeyHash>;

// Emptied before the application goes, as font engines must be.
FaceCache& faceCache()
{
    static FaceCache* cache = nullptr;
    if (cache == nullptr) {
        cache = new FaceCache;
        qAddPostRoutine([] {
            delete cache;
            cache = nullptr;
        });
    }
    return *cache;
}

LayoutFace& layoutFace(const TppFont& font)
{
    constexpr std::size_t kMostFaces = 128;
    FaceCache& cache = faceCache();
    FaceKey key{font.Name(), int(font.Style().toInt()), font.drawPoints(), font.isCellHeight()};
    if (auto it = cache.find(key); it != cache.end())
        return *it->second;
    if (cache.size() >= kMostFaces)
        cache.clear();
    auto face = std::make_unique<LayoutFace>();
    const QFont qfont = draw::deviceFont(font, kLayoutDpi, kLayoutDpi);
    QFont probe(qfont);
    probe.setPixelSize(100);
    face->raw = QRawFont::fromFont(probe);
    const double pixels = qfont.pointSizeF() * kLayoutDpi / 72.0;
    if (face->raw.isValid()) {
        face->raw.setPixelSize(pixels);
        face->fallbackAdvance = face->raw.averageCharWidth();
        face->metrics.ascent = draw::roundHalfEven(microsFromLayout(face->raw.ascent()));
        face->metrics.lineSpacing = draw::roundHalfEven(
            microsFromLayout(face->raw.ascent() + face->raw.descent() + face->raw.leading()));
    } else {
        // Without a usable raw font the sizes are estimated from the em: at 166.67 pixels every
        // character advances 83.33.
        face->fallbackAdvance = pixels / 2;
        face->metrics.ascent = draw::roundHalfEven(microsFromLayout(pixels * 0.8));
        face->metrics.lineSpacing = draw::roundHalfEven(microsFromLayout(pixels * 1.15));
    }
    // visibleText divides by the line spacing, so it must not be 0.
    face->metrics.lineSpacing = std::max(1, face->metrics.lineSpacing);
    return *cache.emplace(std::move(key), std::move(face)).first->second;
}

bool isLineEnd(QChar c) { return c == QLatin1Char('\n') || c == QLatin1Char('\r'); }

}  // namespace

draw::TextMetrics draw::textMetrics(const TppFont& font) { return layoutFace(font).metrics; }

// Measures the text as a single line: line ends add nothing, and the parts around them are summed.
int draw::textWidth(QStringView text, const TppFont& font)
{
    LayoutFace& face = layoutFace(font);
    double total = 0;
    for (qsizetype p = 0; p < text.size(); ++p) {
        const QChar c = text[p];
        if (isLineEnd(c))
            continue;
        if (c.isHighSurrogate() && p + 1 < text.size() && text[p + 1].isLowSurrogate()) {
            total += face.advance(QChar::surrogateToUcs4(c, text[p + 1]));
            ++p;
        } else {
            total += face.advance(c.unicode());
        }
    }
    // Rounded up, so that a box of this width holds the text without a break.
    return int(std::ceil(microsFromLayout(total)));
}

class draw::TppLineBreaker::Impl {
public:
    // A negative width counts as 0 and a null source as an empty text. The size is asked of
    // m_source, as the parameter has been moved from; m_source must therefore stay declared before
    // m_size.
    Impl(std::shared_ptr<const TppTextSource> source, const TppFont& font, int width, bool wordWrap,
         draw::TppTextAlignment alignment)
        : m_source(std::move(source)), m_face(layoutFace(font)), m_width(layoutFromMicros(std::max(0, width))),
          m_wrap(wordWrap), m_alignment(alignment), m_size(m_source ? m_source->size() : 0)
    {
    }

    // A text ending in a line end still owes an empty line after its last character: "a" and a
    // line feed make two lines. An empty text makes none.
    bool atEnd() const { return m_pos >= m_size && !m_pendingEmpty; }
    qsizetype position() const { return m_pos; }
    const TextMetrics& metrics() const { return m_face.metrics; }

    // Past the end this returns an empty string, just as for an empty line, so callers must ask
    // atEnd first.
    QString next()
    {
        if (m_pendingEmpty) {
            m_pendingEmpty = false;
            return {};
        }
        if (m_pos >= m_size)
            return {};
        return m_wrap ? wrappedLine() : wholeLine();
    }

private:
    static constexpr qsizetype kChunk = 16384;

    QChar at(qsizetype pos)
    {
        // The buffer is a window starting at the position asked for. Going back before it, as
        // text() may for a line that crosses a chunk, reads the source again from there. `pos`
        // must lie below m_size.
        if (pos < m_bufStart || pos >= m_bufStart + m_buf.size()) {
            m_bufStart = pos;
            m_buf = m_source->read(pos, kChunk);
        }
        return m_buf.at(pos - m_bufStart);
    }

    // The character at `pos` with its surrogate partner, and its length.
    char32_t codeAt(qsizetype pos, int& length)
    {
        const QChar c = at(pos);
        length = 1;
        if (c.isHighSurrogate() && pos + 1 < m_size && at(pos + 1).isLowSurrogate()) {
            length = 2;
            return QChar::surrogateToUcs4(c, at(pos + 1));
        }
        return c.unicode();
    }

    QString text(qsizetype from, qsizetype to)
    {
        QString out;
        out.reserve(to - from);
        for (qsizetype p = from; p < to; ++p)
            out += at(p);
        return out;
    }

    // Steps over the line end at `pos`; a text ending in one has an empty
    // last line.
    void endLineAt(qsizetype pos)
    {
        m_pos = pos;
        if (m_pos >= m_size)
            return;
        const QChar c = at(m_pos);
        ++m_pos;
        // A carriage return with a line feed is one line end; either alone is one too.
        if (c == QLatin1Char('\r') && m_pos < m_size && at(m_pos) == QLatin1Char('\n'))
            ++m_pos;
        if (m_pos >= m_size)
            m_pendingEmpty = true;
    }

    QString wrappedLine()
    {
        const qsizetype start = m_pos;
        double x = 0;
        qsizetype blank = -1;
        qsizetype p = start;
        while (p < m_size) {
            const QChar c = at(p);
            if (isLineEnd(c)) {
                QString line = text(start, p);
                endLineAt(p);
                return line;
            }
            int length = 1;
            const double advance = m_face.advance(codeAt(p, length));
            if (c == QLatin1Char(' ')) {
                // A blank is never checked against the width, so blanks may hang over the edge;
                // the next other character then causes the break.
                blank = p;
            } else if (x + advance > m_width + 1e-6 && p > start) {
                // Breaks at the last blank, which belongs to neither line: if five equal
                // characters fit, "ab cdef" gives "ab" and goes on at "c". If the line's only
                // blank is its first character and the very next one does not fit, the blank is
                // kept as the line.
                if (blank > start || (blank == start && p > start + 1)) {
                    m_pos = blank + 1;
                    return text(start, blank);
                }
                // No blank to break at, so the word is cut before the character that does not fit.
                m_pos = p;
                return text(start, p);
            }
            x += advance;
            p += length;
        }
        m_pos = p;
        return text(start, p);
    }

    QString wholeLine()
    {
        const qsizetype start = m_pos;
        qsizetype end = start;
        double total = 0;
        // Characters are kept while the line still fits; past the width only
        // the length is measured, and not even that for a left-aligned line.
        qsizetype fitEnd = -1;
        // Runs to the line end even after the width is passed, since the next line starts behind
        // it.
        while (end < m_size && !isLineEnd(at(end))) {
            int length = 1;
            if (fitEnd < 0 || m_alignment != draw::taLeftJustified)
                total += m_face.advance(codeAt(end, length));
            // With advances of 10 and a width of 35 the fourth character passes the edge and is
            // still kept, as part of it shows.
            if (fitEnd < 0 && total > m_width + 1e-6)
                fitEnd = end + length;  // the character the edge cuts
            end += length;
        }
        QString line;
        if (fitEnd < 0)
            line = text(start, end);
        else if (m_alignment == draw::taLeftJustified)
            line = text(start, fitEnd);
        else
            line = slice(start, end, total);
        endLineAt(end);
        return line;
    }

    // The characters of an overlong line that the width shows when it is
    // right-aligned or centred.
    QString slice(qsizetype start, qsizetype end, double total)
    {
        // The part of the line, measured from its start, that lies over the box. For eight
        // characters of 10 and a width of 35, right alignment shows 45 to 80, characters 4 to 7
        // counted from 0; centring shows 22.5 to 57.5, characters 2 to 5.
        const double from = m_alignment == draw::taRightJustified ? total - m_width : (total - m_width) / 2;
        const double to = from + m_width;
        double x = 0;
        qsizetype first = -1;
        qsizetype last = end;
        for (qsizetype p = start; p < end;) {
            int length = 1;
            const double advance = m_face.advance(codeAt(p, length));
            if (first < 0 && x + advance > from)
                first = p;
            x += advance;
            p += length;
            if (x >= to) {
                last = p;
                break;
            }
        }
        // Nothing may qualify: at width 0 with right alignment `from` equals the total, which no
        // character passes.
        return first < 0 ? QString() : text(first, last);
    }

    std::shared_ptr<const TppTextSource> m_source;
    LayoutFace& m_face;
    // In layout pixels, not micros, so that it compares directly with summed advances.
    double m_width;
    bool m_wrap;
    draw::TppTextAlignment m_alignment;
    qsizetype m_size;
    qsizetype m_pos = 0;
    bool m_pendingEmpty = false;
    QString m_buf;
    qsizetype m_bufStart = 0;
};

draw::TppLineBreaker::TppLineBreaker(std::shared_ptr<const TppTextSource> source, const TppFont& font, int width,
                                       bool wordWrap, draw::TppTextAlignment alignment)
    : m_impl(std::make_unique<Impl>(std::move(source), font, width, wordWrap, alignment))
{
}

draw::TppLineBreaker::~TppLineBreaker() = default;

bool draw::TppLineBreaker::atEnd() const { return m_impl->atEnd(); }

QString draw::TppLineBreaker::next() { return m_impl->next(); }

qsizetype draw::TppLineBreaker::position() const { return m_impl->position(); }

const draw::TextMetrics& draw::TppLineBreaker::metrics() const { return m_impl->metrics(); }

QString draw::visibleText(const QString& text, const TppFont& font, int width, int height, bool wordWrap,
                            draw::TppTextAlignment alignment)
{
    return visibleText(std::make_shared<TppStringSource>(text), font, width, height, wordWrap, alignment);
}

// Returns only as much text as the height can show. Wrapped text comes back as an unbroken
// beginning of the source, to be wrapped again later; unwrapped lines come back cut to the width
// and joined by line feeds.
QString draw::visibleText(const std::shared_ptr<const TppTextSource>& text, const TppFont& font, int width,
                            int height, bool wordWrap, draw::TppTextAlignment alignment)
{
    TppLineBreaker lines(text, font, width, wordWrap, alignment);
    // For a height of 1000 and a spacing of 400 this makes 2 + 2 = 4 lines; a negative height
    // counts as 0 and still gives 2.
    const int spacing = lines.metrics().lineSpacing;
    // The line a cut shows in part, and one for the rounding of another device.
    const qint64 shown = qint64(std::max(0, height)) / spacing + 2;
    QString out;
    for (qint64 i = 0; i < shown && !lines.atEnd(); ++i) {
        const QString line = lines.next();
        if (wordWrap)
            continue;
        // Tests the index and not whether `out` is empty, so that empty lines at the top keep
        // their line feeds.
        if (i > 0)
            out += QLatin1Char('\n');
        out += line;
    }
    // The position lies behind the blank or line end that closed the last line, so that character
    // is included.
    return wordWrap ? text->read(0, lines.position()) : out;
}
