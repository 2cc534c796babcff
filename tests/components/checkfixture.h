// What the check box tests share: a report with a detail band holding the
// box, a pipeline of one record whose field text the test sets (or whose
// read fails), and a record of the report's change notifications.
#pragma once

#include "myChkBox.h"

#include "report/model/band.h"
#include "report/model/report.h"

#include <QStringList>

#include <functional>

namespace chktest {

// One record; the field "Value" reads as `text`, or `read` throws.
class OneRecordPipeline : public TppDataPipeline {
public:
    QString text;
    std::function<void()> read;

    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    bool Eof() const override { return false; }
    int RecordCount() const override { return 1; }
    QStringList FieldNames() const override { return {"Value"}; }
    QString GetFieldAsString(const QString& fieldName) const override;

private:
    bool m_active = false;
};

// Records whose field "Value" reads as the given texts, one a record.
class ListPipeline : public TppDataPipeline {
public:
    explicit ListPipeline(QStringList values) : m_values(std::move(values)) {}

    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { if (m_at < m_values.size()) ++m_at; }
    bool Eof() const override { return m_at >= m_values.size(); }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return int(m_values.size()); }
    QStringList FieldNames() const override { return {"Value"}; }
    QString GetFieldAsString(const QString& fieldName) const override;

private:
    QStringList m_values;
    qsizetype m_at = 0;
    bool m_active = false;
};

// The report's notifications in the order they came: "designer", "output",
// "image".
class Notifications {
public:
    explicit Notifications(TppReport& report);
    QStringList seen;
};

// A report whose detail band holds `box` (taking ownership), with a design
// control so that design image refreshes are announced.
struct Placed {
    explicit Placed(TmyCustomCheckBox* box);

    TppReport report;
    QObject designControl;
    TmyCustomCheckBox* box;
};

}  // namespace chktest
