// Text commands: the character cell's top at the command's top, lines one
// line spacing apart, aligned inside the command's width.
#include "report/draw/drawcommand.h"
#include "report/draw/fonts.h"
#include "report/draw/renderer.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QRegularExpression>
#include <QStringList>

namespace {

QStringList wrapped(const QString& paragraph, const QFontMetricsF& metrics, double width)
{
    QStringList lines;
    QString line;
    for (const QString& word : paragraph.split(QLatin1Char(' '))) {
        const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
        if (!line.isEmpty() && metrics.horizontalAdvance(candidate) > width) {
            lines << line;
            line = word;
        } else {
            line = candidate;
        }
    }
    lines << line;
    return lines;
}

}  // namespace

void TppDrawText::draw(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    if (!m_transparent)
        p.fillRect(box, m_color);

    const QString text = report::drawableText(m_text, *m_font);
    if (text.isEmpty())
        return;
    const QFont font = report::deviceFont(*m_font, context.dotsPerInchY(), p.device()->logicalDpiY());
    p.setFont(font);
    p.setPen(m_font->Color());
    const QFontMetricsF metrics(font, p.device());

    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    QStringList lines;
    for (const QString& paragraph : text.split(lineBreak)) {
        if (m_wordWrap)
            lines << wrapped(paragraph, metrics, box.width());
        else
            lines << paragraph;
    }

    bool clipped = false;
    double top = box.top();
    for (const QString& line : std::as_const(lines)) {
        if (m_wordWrap && top > box.bottom())
            break;
        const double advance = metrics.horizontalAdvance(line);
        if (!m_autoSize && !clipped && advance > box.width()) {
            // Cut what runs past the sides; a line may still reach below.
            p.setClipRect(QRectF(box.left(), box.top() - metrics.ascent(), box.width(),
                                 box.height() + 2 * metrics.height()),
                          Qt::IntersectClip);
            clipped = true;
        }
        double x = box.left();
        if (m_alignment == pp::taRightJustified)
            x = box.right() - advance;
        else if (m_alignment == pp::taCentered)
            x = box.left() + (box.width() - advance) / 2;
        p.drawText(QPointF(x, top + metrics.ascent()), line);
        top += metrics.lineSpacing();
    }
}
