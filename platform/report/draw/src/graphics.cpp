/*
 * Stores the colour and style of pens and brushes, and a pen's width; a setter emits changed()
 * only for a new value, while assign() copies every setting first and then emits once.
 */
#include "report/draw/graphics.h"

TppPen::TppPen(QObject* parent) : QObject(parent) {}

void TppPen::setColor(const QColor& c)
{
    if (draw::storeIfChanged(m_color, c))
        emit changed();
}

void TppPen::setStyle(draw::TPenStyle s)
{
    if (draw::storeIfChanged(m_style, s))
        emit changed();
}

void TppPen::setWidth(int w)
{
    if (draw::storeIfChanged(m_width, w))
        emit changed();
}

void TppPen::assign(const TppPen& other)
{
    // Copying onto itself stays silent; another source emits even when its values are equal.
    if (&other == this)
        return;
    m_color = other.m_color;
    m_style = other.m_style;
    m_width = other.m_width;
    emit changed();
}

TppBrush::TppBrush(QObject* parent) : QObject(parent) {}

void TppBrush::setColor(const QColor& c)
{
    if (draw::storeIfChanged(m_color, c))
        emit changed();
}

void TppBrush::setStyle(draw::TBrushStyle s)
{
    if (draw::storeIfChanged(m_style, s))
        emit changed();
}

void TppBrush::assign(const TppBrush& other)
{
    if (&other == this)
        return;
    m_color = other.m_color;
    m_style = other.m_style;
    emit changed();
}
