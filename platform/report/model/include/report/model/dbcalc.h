// A data element that prints a figure of a field over records: their sum,
// count, minimum, maximum or average, started again at the report's start,
// at each page, or at each break of a group. The engine decides which
// records by where the element is placed (a running figure, or a total
// found ahead of the records it covers).
#pragma once

#include "report/model/components.h"
#include "report/model/group.h"

#include <QPointer>

class TppDBCalc : public TppCustomText {
    Q_OBJECT
    Q_PROPERTY(TppDBCalcType DBCalcType READ DBCalcType WRITE setDBCalcType)
    Q_PROPERTY(QString DisplayFormat READ DisplayFormat WRITE setDisplayFormat)
    Q_PROPERTY(TppGroup* ResetGroup READ ResetGroup WRITE setResetGroup)
    Q_PROPERTY(TppResetType ResetType READ ResetType WRITE setResetType)

public:
    enum TppDBCalcType { dcSum, dcCount, dcMinimum, dcMaximum, dcAverage };
    Q_ENUM(TppDBCalcType)
    // Per report, per page, or per break of ResetGroup.
    enum TppResetType { rtReport, rtPage, rtGroup };
    Q_ENUM(TppResetType)

    Q_INVOKABLE explicit TppDBCalc(QObject* owner = nullptr);

    TppDBCalcType DBCalcType() const { return m_calcType; }
    void setDBCalcType(TppDBCalcType v);
    // "0.00", "#,0.00" and the like: the digits after the point and whether
    // thousands are grouped; empty prints the shortest exact form.
    QString DisplayFormat() const { return m_displayFormat; }
    void setDisplayFormat(const QString& v);
    // Setting a group makes the reset per group.
    TppGroup* ResetGroup() const;
    void setResetGroup(TppGroup* group);
    TppResetType ResetType() const { return m_resetType; }
    void setResetType(TppResetType v);

    bool UsesDataField() const override { return true; }
    QString Text() const override;

    // Driven by the engine: Reset at each start the reset type names, and
    // Accumulate once for every record the figure covers (the pipeline on it).
    void Reset();
    void Accumulate();
    // The figure so far; 0 before any value (a count: the records counted).
    double Value() const;
    // What Value is made of, so that a figure found ahead of printing can be
    // kept and put back when its band prints.
    struct Figures {
        double sum = 0;
        double min = 0;
        double max = 0;
        qint64 count = 0;
    };
    Figures CurrentFigures() const { return m_figures; }
    void RestoreFigures(const Figures& figures) { m_figures = figures; }
    QString TextOf(double value) const;

private:
    TppDBCalcType m_calcType = dcSum;
    QString m_displayFormat;
    QPointer<TppGroup> m_resetGroup;
    TppResetType m_resetType = rtReport;
    Figures m_figures;
};
