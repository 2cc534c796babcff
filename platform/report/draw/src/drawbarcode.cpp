/*
 * Paints a bar code command: first the background unless transparent, then either an error message
 * or the symbol's bars and captions. One transform carries symbol modules into painter
 * coordinates. Bars are filled through it, while captions use it only to find their baseline
 * points and sizes.
 */
#include "report/draw/drawbarcode.h"

#include "report/draw/fonts.h"
#include "report/draw/renderer.h"

#include <QFontMetricsF>
#include <QLineF>
#include <QPaintDevice>
#include <QTransform>

TppDrawBarCode::TppDrawBarCode(QObject* parent) : TppDrawCommand(parent) {}

// Qt applies a product of transforms from left to right: modules become layout lengths, are
// shifted by the offset, turned into the box, scaled to device units and moved to the box's
// corner. The offset is therefore measured in the turned box.
QTransform TppDrawBarCode::moduleTransform(const TppRenderContext& context) const
{
    const double boxWidth = Width();
    const double boxHeight = Height();
    // The box turned so that the symbol reads from left to right in it.
    QTransform turn;
    // Folds negative angles into 0 to 359: -90 becomes 270, which puts the symbol's origin at the
    // bottom left and runs it upwards.
    switch (((m_rotation % 360) + 360) % 360) {
    case 90: turn = QTransform(0, 1, -1, 0, boxWidth, 0); break;
    case 180: turn = QTransform(-1, 0, 0, -1, boxWidth, boxHeight); break;
    case 270: turn = QTransform(0, -1, 1, 0, 0, boxHeight); break;
    default: break;
    }
    const QRectF box = context.rect(rect());
    return QTransform::fromScale(m_moduleSize, m_moduleSize) * QTransform::fromTranslate(m_offset.x(), m_offset.y())
           * turn * QTransform::fromScale(context.width(1.0), context.height(1.0))
           * QTransform::fromTranslate(box.left(), box.top());
}

void TppDrawBarCode::draw(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    const QRectF box = context.rect(rect());
    if (!m_transparent)
        p.fillRect(box, m_color);
    if (!m_errorText.isEmpty()) {
        drawError(context);
        return;
    }
    if (m_moduleSize <= 0 || m_symbol.Bars.isEmpty())
        return;
    const QTransform modules = moduleTransform(context);
    p.save();
    p.setClipRect(box, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.save();
    p.setTransform(modules, true);
    for (const QRectF& bar : m_symbol.Bars)
        p.fillRect(bar, m_barColor);
    // Drops the module transform but keeps the clip, as drawTexts places and sizes its text in
    // painter units.
    p.restore();
    drawTexts(context, modules);
    p.restore();
}

QString TppDrawBarCode::SearchText() const
{
    QString text;
    for (const TppBarCodeText& t : m_symbol.Texts)
        text += t.Text;
    return text;
}

void TppDrawBarCode::drawTexts(TppRenderContext& context, const QTransform& modules) const
{
    QPainter& p = context.painter();
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : context.dotsPerInchY();
    const QString family = draw::resolveFontFamily(QStringLiteral("Arial"));
    p.setPen(m_barColor);
    for (const TppBarCodeText& text : m_symbol.Texts) {
        // The mapped length of the caption's size, whatever the turn: 50 units on a 300 dpi device
        // give 50 * 72 / 300 = 12 points.
        const double em = QLineF(modules.map(QPointF(0, 0)), modules.map(QPointF(0, text.Size))).length();
        if (em <= 0 || text.Text.isEmpty())
            continue;
        QFont font(family);
        font.setPointSizeF(em * 72.0 / deviceDpi);
        const double advance = QFontMetricsF(font, p.device()).horizontalAdvance(text.Text);
        // Once the painter is rotated, x runs along the baseline, so a centred text of advance 40
        // starts at -20.
        const double x = text.Align == Qt::AlignLeft ? 0 : text.Align == Qt::AlignRight ? -advance : -advance / 2;
        p.save();
        p.translate(modules.map(text.Baseline));
        p.rotate(m_rotation);
        p.setFont(font);
        p.drawText(QPointF(x, 0), text.Text);
        p.restore();
    }
}

void TppDrawBarCode::drawError(TppRenderContext& context) const
{
    QPainter& p = context.painter();
    TppFont font;
    font.setName(QStringLiteral("Arial"));
    font.setSize(7);
    const double deviceDpi = p.device() ? p.device()->logicalDpiY() : context.dotsPerInchY();
    p.save();
    const QRectF box = context.rect(rect());
    // A long message wraps within the box and is cut at its edge.
    p.setClipRect(box, Qt::IntersectClip);
    p.setFont(draw::deviceFont(font, context.dotsPerInchY(), deviceDpi));
    p.setPen(Qt::red);
    p.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, m_errorText);
    p.restore();
}
