// Draw commands: the device-independent output of one printed occurrence of a
// report component. Geometry is in whole thousandths of a millimetre from the
// top left corner of the paper. A page owns its commands (page.h).
#pragma once

#include "report/draw/font.h"
#include "report/draw/graphics.h"
#include "report/draw/types.h"

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QString>

class TppRenderContext;

class TppDrawCommand : public QObject {
    Q_OBJECT
    Q_PROPERTY(int Left READ Left WRITE setLeft)
    Q_PROPERTY(int Top READ Top WRITE setTop)
    Q_PROPERTY(int Width READ Width WRITE setWidth)
    Q_PROPERTY(int Height READ Height WRITE setHeight)
    Q_PROPERTY(int Tag READ Tag WRITE setTag)
    Q_PROPERTY(int DataType READ DataType WRITE setDataType)
    Q_PROPERTY(QObject* Component READ Component WRITE setComponent)
    Q_PROPERTY(QObject* Band READ Band WRITE setBand)

public:
    Q_INVOKABLE explicit TppDrawCommand(QObject* parent = nullptr);

    int Left() const { return m_left; }
    void setLeft(int v) { m_left = v; }
    int Top() const { return m_top; }
    void setTop(int v) { m_top = v; }
    int Width() const { return m_width; }
    void setWidth(int v) { m_width = v; }
    int Height() const { return m_height; }
    void setHeight(int v) { m_height = v; }
    QRect rect() const { return {m_left, m_top, m_width, m_height}; }
    void setRect(const QRect& r);

    int Tag() const { return m_tag; }
    void setTag(int v) { m_tag = v; }
    // The data type of the field a data-aware component printed (the model's
    // enumeration as a number), -1 when none.
    int DataType() const { return m_dataType; }
    void setDataType(int v) { m_dataType = v; }

    // The component and band that made the command; not owned.
    QObject* Component() const { return m_component; }
    void setComponent(QObject* c) { m_component = c; }
    QObject* Band() const { return m_band; }
    void setBand(QObject* b) { m_band = b; }

    // Draws the command through the context's painter at its resolution.
    virtual void draw(TppRenderContext& context) const;
    // The text a reader finds in the command (the preview's search); empty
    // for a drawing.
    virtual QString SearchText() const { return {}; }

    // A click on the command in the preview: signalled, then passed to the
    // component that made the command (its DoOnDrawCommandClick), so that a
    // page of commands needs no connection each.
    void click();

signals:
    void clicked(TppDrawCommand* command);

private:
    int m_left = 0;
    int m_top = 0;
    int m_width = 0;
    int m_height = 0;
    int m_tag = 0;
    int m_dataType = -1;
    QPointer<QObject> m_component;
    QPointer<QObject> m_band;
};

class TppDrawText : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(QString Text READ Text WRITE setText)
    Q_PROPERTY(TppFont* Font READ Font WRITE setFont)
    Q_PROPERTY(QColor Color READ Color WRITE setColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(draw::TppTextAlignment TextAlignment READ TextAlignment WRITE setTextAlignment)
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)

public:
    Q_INVOKABLE explicit TppDrawText(QObject* parent = nullptr);

    QString Text() const { return m_text; }
    void setText(const QString& t) { m_text = t; }
    TppFont* Font() const { return m_font; }
    void setFont(TppFont* font);  // copies the font's values
    QColor Color() const { return m_color; }  // background when not transparent
    void setColor(const QColor& c) { m_color = c; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool v) { m_transparent = v; }
    draw::TppTextAlignment TextAlignment() const { return m_alignment; }
    void setTextAlignment(draw::TppTextAlignment a) { m_alignment = a; }
    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool v) { m_autoSize = v; }
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v) { m_wordWrap = v; }

    void draw(TppRenderContext& context) const override;
    QString SearchText() const override { return m_text; }

private:
    QString m_text;
    TppFont* m_font;  // child
    QColor m_color = Qt::white;
    bool m_transparent = false;
    draw::TppTextAlignment m_alignment = draw::taLeftJustified;
    bool m_autoSize = false;
    bool m_wordWrap = false;
};

class TppDrawLine : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(TppPen* Pen READ Pen WRITE setPen)
    Q_PROPERTY(double Weight READ Weight WRITE setWeight)
    Q_PROPERTY(draw::TppLinePositionType Position READ Position WRITE setPosition)
    Q_PROPERTY(draw::TppLineStyleType Style READ Style WRITE setStyle)

public:
    Q_INVOKABLE explicit TppDrawLine(QObject* parent = nullptr);

    TppPen* Pen() const { return m_pen; }
    void setPen(TppPen* pen);  // copies
    // Thickness in points; 0 uses the pen's width in screen pixels.
    double Weight() const { return m_weight; }
    void setWeight(double w) { m_weight = w; }
    draw::TppLinePositionType Position() const { return m_position; }
    void setPosition(draw::TppLinePositionType p) { m_position = p; }
    draw::TppLineStyleType Style() const { return m_style; }
    void setStyle(draw::TppLineStyleType s) { m_style = s; }

    void draw(TppRenderContext& context) const override;

private:
    TppPen* m_pen;  // child
    double m_weight = 0.75;
    draw::TppLinePositionType m_position = draw::lpTop;
    draw::TppLineStyleType m_style = draw::lsSingle;
};

class TppDrawShape : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(draw::TShapeType ShapeType READ ShapeType WRITE setShapeType)
    Q_PROPERTY(TppPen* Pen READ Pen WRITE setPen)
    Q_PROPERTY(TppBrush* Brush READ Brush WRITE setBrush)
    Q_PROPERTY(int XCornerRound READ XCornerRound WRITE setXCornerRound)
    Q_PROPERTY(int YCornerRound READ YCornerRound WRITE setYCornerRound)

public:
    Q_INVOKABLE explicit TppDrawShape(QObject* parent = nullptr);

    draw::TShapeType ShapeType() const { return m_shape; }
    void setShapeType(draw::TShapeType s) { m_shape = s; }
    TppPen* Pen() const { return m_pen; }
    void setPen(TppPen* pen);  // copies
    TppBrush* Brush() const { return m_brush; }
    void setBrush(TppBrush* brush);  // copies
    // Corner radii of the rounded shapes, thousandths of a millimetre.
    int XCornerRound() const { return m_xRound; }
    void setXCornerRound(int v) { m_xRound = v; }
    int YCornerRound() const { return m_yRound; }
    void setYCornerRound(int v) { m_yRound = v; }

    void draw(TppRenderContext& context) const override;

private:
    draw::TShapeType m_shape = draw::stRectangle;
    TppPen* m_pen;      // child
    TppBrush* m_brush;  // child
    int m_xRound = 0;
    int m_yRound = 0;
};

class TppDrawImage : public TppDrawCommand {
    Q_OBJECT
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)
    Q_PROPERTY(bool MaintainAspectRatio READ MaintainAspectRatio WRITE setMaintainAspectRatio)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)

public:
    Q_INVOKABLE explicit TppDrawImage(QObject* parent = nullptr);

    QImage Picture() const { return m_picture; }
    void setPicture(const QImage& p) { m_picture = p; }
    bool Stretch() const { return m_stretch; }
    void setStretch(bool v) { m_stretch = v; }
    bool MaintainAspectRatio() const { return m_keepAspect; }
    void setMaintainAspectRatio(bool v) { m_keepAspect = v; }
    bool Center() const { return m_center; }
    void setCenter(bool v) { m_center = v; }
    bool Transparent() const { return m_transparent; }
    void setTransparent(bool v) { m_transparent = v; }

    void draw(TppRenderContext& context) const override;

private:
    QImage m_picture;
    bool m_stretch = false;
    bool m_keepAspect = false;
    bool m_center = false;
    bool m_transparent = false;
};

// Creates a draw command of the given class (a component's draw-command
// class); nullptr when the class is not a draw command.
TppDrawCommand* createDrawCommand(const QMetaObject* drawCommandClass, QObject* parent = nullptr);
