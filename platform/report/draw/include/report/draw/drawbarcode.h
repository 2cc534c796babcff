// A barcode symbol as device-independent geometry, and the draw command that
// prints it: the dark modules as filled rectangles and the human-readable
// text as text, so that a screen, a printer and a PDF each draw it crisp at
// their own resolution. The geometry comes from the encoder (libzint, in the
// report model); this layer only places and draws it.
#pragma once

#include "report/draw/drawcommand.h"

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

// Lengths in modules (the narrowest bar's width) from the symbol's top left
// corner, the symbol read from left to right.
struct TppBarCodeText {
    QString Text;
    QPointF Baseline;                       // the point the text's baseline aligns to
    double Size = 0;                        // em height in modules
    Qt::AlignmentFlag Align = Qt::AlignHCenter;  // left, centre or right of the point
};

struct TppBarCodeSymbol {
    double Width = 0;   // quiet zones and text included
    double Height = 0;
    QList<QRectF> Bars;
    QList<TppBarCodeText> Texts;
};

class TppDrawBarCode : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(QColor BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(int Rotation READ Rotation WRITE setRotation)
    Q_PROPERTY(double ModuleSize READ ModuleSize WRITE setModuleSize)
    Q_PROPERTY(QPointF SymbolOffset READ SymbolOffset WRITE setSymbolOffset)
    Q_PROPERTY(QString ErrorText READ ErrorText WRITE setErrorText)

public:
    Q_INVOKABLE explicit TppDrawBarCode(QObject* parent = nullptr);

    const TppBarCodeSymbol& Symbol() const { return m_symbol; }
    void setSymbol(const TppBarCodeSymbol& symbol) { m_symbol = symbol; }
    QColor BarColor() const { return m_barColor; }
    void setBarColor(const QColor& c) { m_barColor = c; }
    QColor Color() const { return m_color; }  // background when not transparent
    void setColor(const QColor& c) { m_color = c; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool v) { m_transparent = v; }
    // Clockwise quarter turns of the symbol inside the box: 0, 90, 180, 270.
    int Rotation() const { return m_rotation; }
    void setRotation(int degrees) { m_rotation = degrees; }
    // Thousandths of a millimetre per module, the same across and along.
    double ModuleSize() const { return m_moduleSize; }
    void setModuleSize(double micros) { m_moduleSize = micros; }
    // Where the symbol's top left corner lies in the box once the box is
    // turned so that the symbol reads from left to right, thousandths of a
    // millimetre.
    QPointF SymbolOffset() const { return m_offset; }
    void setSymbolOffset(const QPointF& micros) { m_offset = micros; }
    // Why the data could not be encoded; drawn in place of the symbol.
    QString ErrorText() const { return m_errorText; }
    void setErrorText(const QString& t) { m_errorText = t; }

    // Modules to device units on the context's painter (rotation included).
    QTransform moduleTransform(const TppRenderContext& context) const;

    void draw(TppRenderContext& context) const override;
    // The human-readable text, its groups joined.
    QString SearchText() const override;

private:
    void drawTexts(TppRenderContext& context, const QTransform& modules) const;
    void drawError(TppRenderContext& context) const;

    TppBarCodeSymbol m_symbol;
    QColor m_barColor = Qt::black;
    QColor m_color = Qt::white;
    bool m_transparent = false;
    int m_rotation = 0;
    double m_moduleSize = 0;
    QPointF m_offset;
    QString m_errorText;
};
