// The platform's printable elements: texts (label, data text, system
// variable, memo, data memo), line, shape, image and data image.
#pragma once

#include "report/model/customcomponent.h"
#include "report/model/stretch.h"
#include "report/model/textfit.h"

#include "report/draw/font.h"
#include "report/draw/graphics.h"
#include "report/draw/types.h"

#include <QByteArray>
#include <QImage>
#include <QDateTime>

class TppDrawText;

// Text elements share a font, alignment, auto-size, word wrap and
// shrink-to-fit.
class TppCustomText : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(TppFont* Font READ Font)
    Q_PROPERTY(bool ShrinkToFit READ ShrinkToFit WRITE setShrinkToFit)
    Q_PROPERTY(draw::TppTextAlignment TextAlignment READ TextAlignment WRITE setTextAlignment)
    Q_PROPERTY(bool WordWrap READ WordWrap WRITE setWordWrap)

public:
    Q_INVOKABLE explicit TppCustomText(QObject* owner = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool v);
    TppFont* Font() const { return m_font; }
    draw::TppTextAlignment TextAlignment() const { return m_alignment; }
    void setTextAlignment(draw::TppTextAlignment a);
    bool WordWrap() const { return m_wordWrap; }
    void setWordWrap(bool v);
    // A text that does not fit its box prints smaller, a point at a time down
    // to model::kSmallestFitPoints; one that does not fit even then prints
    // at that size, clipped, and goes into the report's clip log. An
    // auto-sized text always fits. Off: the text prints at its font's size.
    bool ShrinkToFit() const { return m_shrinkToFit; }
    void setShrinkToFit(bool v);

    // The text this element prints for the current record or page.
    virtual QString Text() const { return {}; }

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;

protected:
    // The text a draw command of `width` by `height` takes (by default all
    // of Text(); the band layout cuts a long one to what shows).
    virtual QString DrawnText(int width, int height) const;

private:
    void fitToBox(TppDrawText& text, const TppDrawCommand& command);

    bool m_autoSize = false;
    TppFont* m_font;  // child
    draw::TppTextAlignment m_alignment = draw::taLeftJustified;
    bool m_wordWrap = false;
    bool m_shrinkToFit = false;
};

class TppLabel : public TppCustomText {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)

public:
    Q_INVOKABLE explicit TppLabel(QObject* owner = nullptr);

    QString Caption() const { return m_caption; }
    void setCaption(const QString& c);
    QString Text() const override { return m_caption; }

private:
    QString m_caption;
};

class TppDBText : public TppCustomText {
    Q_OBJECT
    Q_PROPERTY(QString BlankForZeroDate READ BlankForZeroDate WRITE setBlankForZeroDate)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE setDisplayFormat)

public:
    Q_INVOKABLE explicit TppDBText(QObject* owner = nullptr);

    // How a date, time or date-time field prints, in Qt's date and time
    // format ("yyyy-MM-dd", "HH:mm"); empty: the field's own text.
    QString DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& f);
    // A date field of the same pipeline (often the text's own field): while
    // it holds no date or the zero of the date scale (1899-12-30, what a
    // table keeps for a blank date), this text prints blank. A time beside
    // its date names the date, so that midnight of a real day still prints.
    // Empty: the text prints whatever its field holds.
    QString BlankForZeroDate() const { return m_blankForZeroDate; }
    void setBlankForZeroDate(const QString& field);
    bool UsesDataField() const override { return true; }
    QString Text() const override;

private:
    bool blankedByZeroDate() const;

    QString m_displayFormat;
    QString m_blankForZeroDate;
};

class TppSystemVariable : public TppCustomText {
    Q_OBJECT
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE setDisplayFormat)
    Q_PROPERTY(model::TppVarType VarType READ VarType WRITE setVarType)

public:
    Q_INVOKABLE explicit TppSystemVariable(QObject* owner = nullptr);

    QString DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& f);
    model::TppVarType VarType() const { return m_varType; }
    void setVarType(model::TppVarType v);

    // The text for the given values: "Page 3" for vtPageNoDesc, the "c" form
    // (short date, a blank, long time) for vtPrintDateTime, and so on.
    QString TextFor(const TppSystemValues& values) const;
    QString Text() const override;

private:
    QString m_displayFormat;
    model::TppVarType m_varType = model::vtDate;
};

// A time format with its time-zone field ("t" to "tttt") and the blank that
// joins it to the rest taken out, quoted text left as it is: the long time
// of the "c" form carries no zone ("h:mm:ss AP t" gives "h:mm:ss AP").
QString timeFormatWithoutZone(const QString& format);

class TppMemo : public TppCustomText, public TppStretchable {
    Q_OBJECT
    Q_PROPERTY(QStringList Lines READ Lines WRITE setLines)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    Q_INVOKABLE explicit TppMemo(QObject* owner = nullptr);

    QStringList Lines() const { return m_lines; }
    void setLines(const QStringList& lines);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool v);
    QString Text() const override { return m_lines.join(QLatin1Char('\n')); }
    bool Stretches() const override { return m_stretch; }
    std::unique_ptr<TppStretchLayout> StartStretch() override;

private:
    QStringList m_lines;
    bool m_stretch = false;
};

class TppDBMemo : public TppCustomText, public TppStretchable {
    Q_OBJECT
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    Q_INVOKABLE explicit TppDBMemo(QObject* owner = nullptr);

    bool Stretch() const { return m_stretch; }
    void setStretch(bool v);
    bool UsesDataField() const override { return true; }
    QString Text() const override { return FieldText(); }
    bool Stretches() const override { return m_stretch; }
    std::unique_ptr<TppStretchLayout> StartStretch() override;

protected:
    QString DrawnText(int width, int height) const override;

private:
    bool m_stretch = false;
};

class TppLine : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(TppPen* Pen READ Pen)
    Q_PROPERTY(draw::TppLinePositionType Position READ Position WRITE setPosition)
    Q_PROPERTY(draw::TppLineStyleType Style READ Style WRITE setStyle)
    Q_PROPERTY(double Weight READ Weight WRITE setWeight)

public:
    Q_INVOKABLE explicit TppLine(QObject* owner = nullptr);

    TppPen* Pen() const { return m_pen; }
    draw::TppLinePositionType Position() const { return m_position; }
    void setPosition(draw::TppLinePositionType p);
    draw::TppLineStyleType Style() const { return m_style; }
    void setStyle(draw::TppLineStyleType s);
    // Thickness in points.
    double Weight() const { return m_weight; }
    void setWeight(double w);

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;

private:
    TppPen* m_pen;  // child
    draw::TppLinePositionType m_position = draw::lpTop;
    draw::TppLineStyleType m_style = draw::lsSingle;
    double m_weight = 0.75;
};

class TppShape : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(TppBrush* Brush READ Brush)
    Q_PROPERTY(TppPen* Pen READ Pen)
    Q_PROPERTY(draw::TShapeType Shape READ Shape WRITE setShape)

public:
    Q_INVOKABLE explicit TppShape(QObject* owner = nullptr);

    TppBrush* Brush() const { return m_brush; }
    TppPen* Pen() const { return m_pen; }
    draw::TShapeType Shape() const { return m_shape; }
    void setShape(draw::TShapeType s);

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;

private:
    TppBrush* m_brush;  // child
    TppPen* m_pen;      // child
    draw::TShapeType m_shape = draw::stRectangle;
};

namespace model {
// The picture held in `data` (any format Qt reads). A PNG cut short gives
// none and one warning naming `name`, instead of the PNG library's own
// lines on standard error.
QImage decodeImage(const QByteArray& data, const QString& name);
}  // namespace model

class TppCustomImage : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(bool AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool Center READ Center WRITE setCenter)
    Q_PROPERTY(bool MaintainAspectRatio READ MaintainAspectRatio WRITE setMaintainAspectRatio)
    Q_PROPERTY(bool Stretch READ Stretch WRITE setStretch)

public:
    Q_INVOKABLE explicit TppCustomImage(QObject* owner = nullptr);

    bool AutoSize() const { return m_autoSize; }
    void setAutoSize(bool v);
    bool Center() const { return m_center; }
    void setCenter(bool v);
    bool MaintainAspectRatio() const { return m_keepAspect; }
    void setMaintainAspectRatio(bool v);
    bool Stretch() const { return m_stretch; }
    void setStretch(bool v);

    // The encoded image (PNG, BMP, JPEG, ...) this element prints.
    virtual QByteArray ImageData() const { return {}; }

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;

private:
    bool m_autoSize = false;
    bool m_center = false;
    bool m_keepAspect = false;
    bool m_stretch = false;
};

class TppImage : public TppCustomImage {
    Q_OBJECT
    Q_PROPERTY(QByteArray Picture READ Picture WRITE setPicture)

public:
    Q_INVOKABLE explicit TppImage(QObject* owner = nullptr);

    // The image file's bytes as loaded.
    QByteArray Picture() const { return m_picture; }
    void setPicture(const QByteArray& data);
    QByteArray ImageData() const override { return m_picture; }

private:
    QByteArray m_picture;
};

class TppDBImage : public TppCustomImage {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TppDBImage(QObject* owner = nullptr);

    bool UsesDataField() const override { return true; }
    QByteArray ImageData() const override;
};
