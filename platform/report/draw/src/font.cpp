/*
 * Holds a font whose size is kept either in points or in pixels, with m_heightSet telling which
 * was set last. The other is worked out on request through the font's own pixels per inch, which
 * starts as the screen's. Setters emit changed() only when something stored changes. Drawing reads
 * drawPoints() together with isCellHeight().
 */
#include "report/draw/font.h"

#include "report/draw/units.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

int draw::screenPixelsPerInch()
{
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr) {
        if (QScreen* screen = QGuiApplication::primaryScreen())
            return qRound(screen->logicalDotsPerInch());
    }
    return 96;
}

namespace {
// Windows MulDiv: rounded to nearest, halves away from zero.
// Held inside the int range with room to negate, as damaged layouts need.
int mulDiv(int n, int num, int den)
{
    const double most = std::numeric_limits<int>::max();
    return static_cast<int>(std::lround(std::clamp(double(n) * num / den, -most, most)));
}
}  // namespace

TppFont::TppFont(QObject* parent) : QObject(parent), m_pixelsPerInch(draw::screenPixelsPerInch()) {}

void TppFont::setCharset(int charset)
{
    if (draw::storeIfChanged(m_charset, charset))
        emit changed();
}

void TppFont::setColor(const QColor& color)
{
    if (draw::storeIfChanged(m_color, color))
        emit changed();
}

void TppFont::setName(const QString& name)
{
    if (draw::storeIfChanged(m_name, name))
        emit changed();
}

void TppFont::setStyle(draw::TFontStyles style)
{
    if (draw::storeIfChanged(m_style, style))
        emit changed();
}

// A height of -13 at 96 per inch gives 9.75, rounded to 10 points; drawPoints() keeps the 9.75.
int TppFont::Size() const
{
    return m_heightSet ? -mulDiv(m_height, 72, m_pixelsPerInch) : m_size;
}

void TppFont::setSize(int points)
{
    // The same number is still a change while a height is in force, since it switches the font
    // back to points.
    if (!m_heightSet && m_size == points)
        return;
    m_size = points;
    m_heightSet = false;
    emit changed();
}

int TppFont::Height() const
{
    return m_heightSet ? m_height : -mulDiv(m_size, m_pixelsPerInch, 72);
}

void TppFont::setHeight(int pixels)
{
    if (m_heightSet && m_height == pixels)
        return;
    m_height = pixels;
    m_heightSet = true;
    emit changed();
}

void TppFont::setPixelsPerInch(int ppi)
{
    // Size() and drawPoints() divide by this value, so zero and negative ones are ignored.
    if (ppi <= 0 || ppi == m_pixelsPerInch)
        return;
    m_pixelsPerInch = ppi;
    emit changed();
}

double TppFont::drawPoints() const
{
    if (!m_heightSet)
        return std::abs(double(m_size));
    return std::abs(double(m_height)) * 72.0 / m_pixelsPerInch;
}

// The sign tells the kind: a positive height or a negative size measures the character cell, not
// the em.
bool TppFont::isCellHeight() const
{
    return m_heightSet ? m_height > 0 : m_size < 0;
}

void TppFont::assign(const TppFont& other)
{
    if (&other == this || sameAs(other))
        return;
    m_name = other.m_name;
    m_size = other.m_size;
    m_height = other.m_height;
    m_heightSet = other.m_heightSet;
    m_style = other.m_style;
    m_color = other.m_color;
    m_charset = other.m_charset;
    m_pixelsPerInch = other.m_pixelsPerInch;
    emit changed();
}

// Compares what is stored, not what it comes to: 10 points and a height of -13 differ even at 96
// per inch.
bool TppFont::sameAs(const TppFont& other) const
{
    return m_name == other.m_name && m_size == other.m_size && m_height == other.m_height
        && m_heightSet == other.m_heightSet && m_style == other.m_style && m_color == other.m_color
        && m_charset == other.m_charset && m_pixelsPerInch == other.m_pixelsPerInch;
}
