// Pen and brush of lines and shapes, as nested objects of components and of
// their draw commands.
#pragma once

#include "report/draw/types.h"

#include <QColor>
#include <QObject>

// Holds outline and fill settings as QObjects, so that Qt's property system can read and write
// them by name. A draw command keeps its own pen or brush as a child, and its setters copy the
// values in.
class TppPen : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(draw::TPenStyle Style READ Style WRITE setStyle)
    Q_PROPERTY(int Width READ Width WRITE setWidth)

public:
    Q_INVOKABLE explicit TppPen(QObject* parent = nullptr);

    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    draw::TPenStyle Style() const { return m_style; }
    void setStyle(draw::TPenStyle s);
    int Width() const { return m_width; }  // pixels at the screen's resolution
    void setWidth(int w);

    // QObject disables copying, so a pen takes another's values through this call, not through
    // `=`.
    void assign(const TppPen& other);

signals:
    void changed();

private:
    QColor m_color = Qt::black;
    draw::TPenStyle m_style = draw::psSolid;
    // A TppDrawLine uses this only when its Weight is 0; its default Weight is 0.75 points.
    int m_width = 1;
};

class TppBrush : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(draw::TBrushStyle Style READ Style WRITE setStyle)

public:
    Q_INVOKABLE explicit TppBrush(QObject* parent = nullptr);

    QColor Color() const { return m_color; }
    void setColor(const QColor& c);
    draw::TBrushStyle Style() const { return m_style; }
    void setStyle(draw::TBrushStyle s);

    void assign(const TppBrush& other);

signals:
    void changed();

private:
    QColor m_color = Qt::white;
    // With the white default colour, an untouched brush is a solid white fill, not an empty one.
    draw::TBrushStyle m_style = draw::bsSolid;
};
