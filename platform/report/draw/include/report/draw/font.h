// A font as layouts describe it: a Windows face name, a size in points (or a
// height in pixels at a given resolution), styles, colour and character set.
// The face name is resolved to an installed font only when drawn (fonts.h).
#pragma once

#include "report/draw/types.h"

#include <QColor>
#include <QObject>
#include <QString>

class TppFont : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Charset READ Charset WRITE setCharset)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(int Height READ Height WRITE setHeight STORED false)
    Q_PROPERTY(QString Name READ Name WRITE setName)
    Q_PROPERTY(int Size READ Size WRITE setSize)
    Q_PROPERTY(draw::TFontStyles Style READ Style WRITE setStyle)

public:
    Q_INVOKABLE explicit TppFont(QObject* parent = nullptr);

    int Charset() const { return m_charset; }
    void setCharset(int charset);
    QColor Color() const { return m_color; }
    void setColor(const QColor& color);
    QString Name() const { return m_name; }
    void setName(const QString& name);
    draw::TFontStyles Style() const { return m_style; }
    void setStyle(draw::TFontStyles style);

    // Size in points. Reading it after a positive (cell) Height was set gives
    // a negative size, as on the platform the layouts come from.
    int Size() const;
    void setSize(int points);

    // Height in pixels at PixelsPerInch: negative is the character height
    // (em), positive the character cell height (ascent + descent).
    int Height() const;
    void setHeight(int pixels);

    int PixelsPerInch() const { return m_pixelsPerInch; }
    void setPixelsPerInch(int ppi);

    // The size to draw at, in points, and whether it is a cell height (true)
    // or an em height (false).
    double drawPoints() const;
    bool isCellHeight() const;

    void assign(const TppFont& other);
    bool sameAs(const TppFont& other) const;

signals:
    void changed();

private:
    QString m_name = QStringLiteral("Arial");
    int m_size = 10;
    int m_height = 0;  // pixels; meaningful only when m_heightSet
    bool m_heightSet = false;
    draw::TFontStyles m_style;
    QColor m_color = Qt::black;
    int m_charset = draw::DEFAULT_CHARSET;
    int m_pixelsPerInch;
};
