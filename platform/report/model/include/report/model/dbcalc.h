// A data element that prints a running figure of a field over the records
// printed so far: their sum, count, minimum, maximum or average, started
// again at the report's start, at each page, or at each break of a group.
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
    // Accumulate once for every record printed.
    void Reset();
    void Accumulate();
    // The figure so far; 0 before any value (a count: the records counted).
    double Value() const;
    QString TextOf(double value) const;

private:
    TppDBCalcType m_calcType = dcSum;
    QString m_displayFormat;
    QPointer<TppGroup> m_resetGroup;
    TppResetType m_resetType = rtReport;
    double m_sum = 0;
    double m_min = 0;
    double m_max = 0;
    qint64 m_count = 0;
};
