// Barcode components: a barcode of fixed data and one whose data is a field
// of a data pipeline. The symbol is encoded by libzint and printed as vector
// modules (report/draw/drawbarcode.h). Data that cannot be encoded prints
// the encoder's reason in the box; empty data prints nothing.
#pragma once

#include "report/model/customcomponent.h"
#include "report/model/types.h"

#include "report/draw/types.h"

class TppDrawBarCode;

class TppCustomBarCode : public TppCustomComponent {
    Q_OBJECT
    Q_PROPERTY(draw::TppTextAlignment Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(QColor BarColor READ BarColor WRITE setBarColor)
    Q_PROPERTY(model::TppBarCodeType BarCodeType READ BarCodeType WRITE setBarCodeType)
    Q_PROPERTY(bool CalcCheckSum READ CalcCheckSum WRITE setCalcCheckSum)
    Q_PROPERTY(model::TppBarCodeOrientation Orientation READ Orientation WRITE setOrientation)
    Q_PROPERTY(bool PrintHumanReadable READ PrintHumanReadable WRITE setPrintHumanReadable)
    Q_PROPERTY(int mmBarWidth READ mmBarWidth WRITE setmmBarWidth)

public:
    Q_INVOKABLE explicit TppCustomBarCode(QObject* owner = nullptr);

    // Where the symbol sits along the box when it is narrower than the box.
    draw::TppTextAlignment Alignment() const { return m_alignment; }
    void setAlignment(draw::TppTextAlignment a);
    QColor BarColor() const { return m_barColor; }
    void setBarColor(const QColor& c);
    model::TppBarCodeType BarCodeType() const { return m_type; }
    void setBarCodeType(model::TppBarCodeType t);
    // Adds the optional check character of Code 39, Codabar and
    // Interleaved 2 of 5 (the other symbologies always carry theirs).
    bool CalcCheckSum() const { return m_checkSum; }
    void setCalcCheckSum(bool v);
    model::TppBarCodeOrientation Orientation() const { return m_orientation; }
    void setOrientation(model::TppBarCodeOrientation o);
    bool PrintHumanReadable() const { return m_humanReadable; }
    void setPrintHumanReadable(bool v);
    // The narrowest bar's width, thousandths of a millimetre; 0 fits the
    // symbol to the box.
    int mmBarWidth() const { return m_barWidth; }
    void setmmBarWidth(int v);

    // The data encoded for the current record.
    virtual QString BarCodeData() const { return {}; }
    // Why BarCodeData cannot be encoded; empty when it can (or is empty).
    QString ErrorText() const;

    // Fills a barcode command for a box of the command's size.
    void FillBarCode(TppDrawBarCode& command, const QString& data) const;

    void PaintDesignImage(QPainter& canvas) override;
    void FillDrawCommand(TppDrawCommand& command) override;
    std::unique_ptr<TppPopupMenu> BuildPopupMenu(TppReport* report) override;

protected:
    // The data the design image shows.
    virtual QString DesignData() const { return BarCodeData(); }

private:
    draw::TppTextAlignment m_alignment = draw::taLeftJustified;
    QColor m_barColor = Qt::black;
    model::TppBarCodeType m_type = model::bcCode128;
    bool m_checkSum = false;
    model::TppBarCodeOrientation m_orientation = model::orLeftToRight;
    bool m_humanReadable = true;
    int m_barWidth = 0;
};

class TppBarCode : public TppCustomBarCode {
    Q_OBJECT
    Q_PROPERTY(QString Data READ Data WRITE setData)

public:
    Q_INVOKABLE explicit TppBarCode(QObject* owner = nullptr);

    QString Data() const { return m_data; }
    void setData(const QString& d);
    QString BarCodeData() const override { return m_data; }

private:
    QString m_data;
};

class TppDBBarCode : public TppCustomBarCode {
    Q_OBJECT

public:
    Q_INVOKABLE explicit TppDBBarCode(QObject* owner = nullptr);

    bool UsesDataField() const override { return true; }
    QString BarCodeData() const override { return FieldText(); }

protected:
    // A sample of the symbology: there is no record while designing.
    QString DesignData() const override;
};
