// Draws pages onto any QPainter at the resolution given, from the layout's
// thousandths of a millimetre: text and lines as vectors, so that a screen,
// a printer and a PDF each get their own exact geometry.
#pragma once

#include "report/draw/page.h"

#include <QColor>
#include <QList>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <QRectF>

class TppRenderContext {
public:
    // The page's top left corner goes at `origin` (device units).
    TppRenderContext(QPainter& painter, double dotsPerInchX, double dotsPerInchY, QPointF origin = {});
    ~TppRenderContext();
    TppRenderContext(const TppRenderContext&) = delete;
    TppRenderContext& operator=(const TppRenderContext&) = delete;

    QPainter& painter() const { return m_painter; }
    double dotsPerInchX() const { return m_dpiX; }
    double dotsPerInchY() const { return m_dpiY; }

    double x(double micros) const;
    double y(double micros) const;
    double width(double micros) const;
    double height(double micros) const;
    QRectF rect(const QRect& micros) const;
    // Device units for a length in points (vertical resolution).
    double points(double pt) const;

    // Text cut at the sides of its box. A text may leave its cut in place for
    // the text drawn next (renderPage says when, by holdClip), so that texts
    // cut one after another change the painter's clip once each, not twice.
    void clipTo(const QRectF& deviceRect);
    void unclip();
    bool holdClip() const { return m_holdClip; }
    void setHoldClip(bool hold) { m_holdClip = hold; }

    // Glyphs of uncut texts in one font and colour gather into one run, drawn
    // before anything else is: a PDF writes every run as a text object with
    // its own state. Positions are in device units from the painter's origin.
    void addGlyphs(const QRawFont& font, const QColor& color, const quint32* glyphs, const QPointF* positions,
                   qsizetype count);
    void flushGlyphs();

private:
    QPainter& m_painter;
    double m_dpiX;
    double m_dpiY;
    QPointF m_origin;
    bool m_outerClip;  // the painter was clipped already: cuts intersect it
    bool m_clipped = false;
    bool m_holdClip = false;
    QRawFont m_runFont;
    QColor m_runColor;
    QList<quint32> m_runGlyphs;
    QList<QPointF> m_runPositions;
};

namespace draw {

// Draws a text item in `font` (the item's font as the page's tables hold it).
void drawTextItem(TppRenderContext& context, const DrawItem& item, const TppFont& font);

// Draws every command of the page, in order, at the given resolution.
void renderPage(QPainter& painter, const TppPage& page, double dotsPerInchX, double dotsPerInchY,
                QPointF origin = {});
// The same at the painter's device's own resolution.
void renderPage(QPainter& painter, const TppPage& page);

}  // namespace draw
