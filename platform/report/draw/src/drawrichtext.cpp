#include "report/draw/drawrichtext.h"

#include "report/draw/fonts.h"
#include "report/draw/renderer.h"
#include "report/draw/units.h"

#include <QCoreApplication>
#include <QAbstractTextDocumentLayout>
#include <QImage>
#include <QTextBlock>
#include <QStringList>
#include <QTextLayout>
#include <QUrl>

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace {

// Markup may name images and style sheets; only those carried inside it
// (data: URLs) are loaded.
class SealedDocument : public QTextDocument {
public:
    using QTextDocument::QTextDocument;

protected:
    // An image not carried inside gets a blank stand-in: answering nothing
    // would make the text layout read the file named itself.
    QVariant loadResource(int type, const QUrl& name) override
    {
        if (name.scheme().compare(QLatin1String("data"), Qt::CaseInsensitive) == 0)
            return QTextDocument::loadResource(type, name);
        if (type == QTextDocument::ImageResource) {
            QImage blank(1, 1, QImage::Format_ARGB32);
            blank.fill(Qt::transparent);
            return blank;
        }
        return QString();
    }
};

// Markup nested past these depths is not laid out: the layout's time grows
// steeply with nested tables, and its stack with any nesting.
constexpr int kMostTableDepth = 4;
constexpr int kMostBlockDepth = 32;

// Whether `html` nests tables or blocks past the depths above. Tags left
// open count as nested; that errs on the side of refusing.
bool nestedTooDeep(const QString& html)
{
    int tables = 0, blocks = 0;
    for (qsizetype at = html.indexOf(u'<'); at >= 0; at = html.indexOf(u'<', at + 1)) {
        qsizetype i = at + 1;
        const bool closing = i < html.size() && html[i] == u'/';
        i += closing;
        qsizetype end = i;
        while (end < html.size() && end - i < 12 && html[end].isLetter())
            ++end;
        const QString tag = html.mid(i, end - i).toLower();
        const bool table = tag == u"table";
        const bool block = table || tag == u"ul" || tag == u"ol" || tag == u"dl" || tag == u"div" || tag == u"blockquote";
        if (!block)
            continue;
        const int step = closing ? -1 : 1;
        tables = std::max(0, tables + (table ? step : 0));
        blocks = std::max(0, blocks + step);
        if (tables > kMostTableDepth || blocks > kMostBlockDepth)
            return true;
    }
    return false;
}

// A paint device of the layout resolution: fonts measure there whatever
// device the text is drawn on.
QPaintDevice* layoutDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_RGB32);
        const int dotsPerMeter = int(std::lround(draw::kRichTextLayoutDpi / 0.0254));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    return &device;
}

double layoutUnits(int micros) { return draw::deviceFromMicros(micros, draw::kRichTextLayoutDpi); }

int micros(double layoutUnits) { return int(std::ceil(layoutUnits * draw::kMicrosPerInch / draw::kRichTextLayoutDpi)); }

int layoutsMade = 0;

// The documents laid out last, for the pieces of one stretching rich text
// that are measured, cut, searched and drawn page after page: laying out the
// whole content again for each piece makes a long text take the square of
// its length. The list is left at exit, when Qt's fonts are gone.
std::shared_ptr<QTextDocument> laidOut(const QString& content, int widthMicros)
{
    struct Kept {
        QString content;
        int width;
        std::shared_ptr<QTextDocument> document;
    };
    constexpr std::size_t kKept = 2;
    thread_local auto* kept = new std::vector<Kept>;
    for (auto it = kept->begin(); it != kept->end(); ++it)
        if (it->width == widthMicros && it->content == content) {
            std::rotate(it, it + 1, kept->end());
            return kept->back().document;
        }
    std::shared_ptr<QTextDocument> document(draw::richTextDocument(content, widthMicros).release());
    document->documentLayout()->documentSize();
    if (kept->size() >= kKept)
        kept->erase(kept->begin());
    kept->push_back({content, widthMicros, document});
    return document;
}

}  // namespace

int draw::richTextLayoutsMade()
{
    return layoutsMade;
}

std::unique_ptr<QTextDocument> draw::richTextDocument(const QString& content, int widthMicros)
{
    ++layoutsMade;
    auto document = std::make_unique<SealedDocument>();
    document->documentLayout()->setPaintDevice(layoutDevice());
    document->setDocumentMargin(0);
    QFont font(resolveFontFamily(QStringLiteral("Arial")));
    font.setPointSizeF(10);
    document->setDefaultFont(font);
    if (Qt::mightBeRichText(content) && nestedTooDeep(content))
        document->setPlainText(QCoreApplication::translate("TppDrawRichText",
                                                           "(Rich text not shown: its markup nests more than %1 tables "
                                                           "or %2 blocks in one another)")
                                   .arg(kMostTableDepth)
                                   .arg(kMostBlockDepth));
    else if (Qt::mightBeRichText(content))
        document->setHtml(content);
    else
        document->setPlainText(content);
    document->setTextWidth(std::max(1.0, layoutUnits(widthMicros)));
    return document;
}

int draw::richTextHeight(const QString& content, int widthMicros)
{
    if (content.isEmpty())
        return 0;
    const auto document = laidOut(content, widthMicros);
    return micros(document->documentLayout()->documentSize().height());
}

QList<int> draw::richTextBreaks(const QString& content, int widthMicros)
{
    if (content.isEmpty())
        return {};
    const auto document = laidOut(content, widthMicros);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const double height = layout->documentSize().height();
    std::vector<std::pair<double, double>> lines;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        const double top = layout->blockBoundingRect(block).top();
        for (int i = 0; text && i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            lines.emplace_back(top + line.y(), top + line.y() + line.height());
        }
    }
    std::sort(lines.begin(), lines.end());
    QList<int> breaks;
    const auto add = [&](double at) {
        if (breaks.isEmpty() || micros(at) > breaks.last())
            breaks.append(micros(at));
    };
    double bottom = -1;
    for (const auto& [lineTop, lineBottom] : lines) {
        // A line that begins above the lowest bottom so far stands beside it.
        if (bottom >= 0 && lineTop >= bottom - 0.5)
            add(bottom);
        bottom = std::max(bottom, lineBottom);
    }
    if (bottom >= 0)
        add(bottom);
    add(height);
    return breaks;
}

QString draw::richTextPlain(const QString& content)
{
    return richTextDocument(content, kMicrosPerInch)->toPlainText();
}

QString draw::richTextPlainBetween(const QString& content, int widthMicros, int top, int bottom)
{
    if (content.isEmpty())
        return {};
    const auto document = laidOut(content, widthMicros);
    QAbstractTextDocumentLayout* layout = document->documentLayout();
    const double from = layoutUnits(top) - 0.5;
    const double to = layoutUnits(bottom) + 0.5;
    QStringList paragraphs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        const QTextLayout* text = block.layout();
        const double blockTop = layout->blockBoundingRect(block).top();
        QStringList lines;
        for (int i = 0; text && i < text->lineCount(); ++i) {
            const QTextLine line = text->lineAt(i);
            if (blockTop + line.y() >= from && blockTop + line.y() + line.height() <= to)
                lines.append(block.text().mid(line.textStart(), line.textLength()).trimmed());
        }
        if (!lines.isEmpty())
            paragraphs.append(lines.join(QLatin1Char(' ')));
    }
    return paragraphs.join(QLatin1Char('\n'));
}

TppDrawRichText::TppDrawRichText(QObject* parent) : TppDrawCommand(parent) {}

QString TppDrawRichText::SearchText() const
{
    return draw::richTextPlainBetween(m_richText, Width(), m_contentTop, m_contentTop + Height());
}

void TppDrawRichText::draw(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    if (!m_transparent)
        p.fillRect(box, m_color);
    if (m_richText.isEmpty() || Width() <= 0 || Height() <= 0)
        return;
    const auto document = laidOut(m_richText, Width());
    const double scaleX = context.dotsPerInchX() / draw::kRichTextLayoutDpi;
    const double scaleY = context.dotsPerInchY() / draw::kRichTextLayoutDpi;

    const double contentTop = layoutUnits(m_contentTop);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.translate(box.topLeft());
    p.scale(scaleX, scaleY);
    p.translate(0, -contentTop);
    QAbstractTextDocumentLayout::PaintContext paint;
    paint.palette.setColor(QPalette::Text, Qt::black);
    paint.clip = QRectF(0, contentTop, box.width() / scaleX, box.height() / scaleY);
    document->documentLayout()->draw(&p, paint);
    p.restore();
}
