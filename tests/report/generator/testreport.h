// A small report in the shape of the log book (Letter landscape, two columns)
// over an in-memory pipeline of numbered callsigns.
#pragma once

#include "report/draw/page.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <memory>

namespace fixture {

// Records with the fields "Callsign" ("C001", "C002", ...) and "Band".
class ListPipeline : public TppDataPipeline {
public:
    explicit ListPipeline(int records) : m_records(records) {}

    void Open() override { m_active = true; ++opened; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { if (m_at < m_records) ++m_at; }
    bool Eof() const override { return m_at >= m_records; }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return m_records; }
    QStringList FieldNames() const override { return {"Callsign", "Band"}; }
    QString GetFieldAsString(const QString& fieldName) const override;
    model::TppDataType GetFieldDataType(const QString& fieldName) const override;

    int opened = 0;

private:
    int m_records;
    int m_at = 0;
    bool m_active = false;
};

inline QString callsign(int record) { return QString("C%1").arg(record + 1, 3, 10, QChar('0')); }

// Geometry of the layout, thousandths of a millimetre.
inline constexpr int kMargin = 2540;
inline constexpr int kPaperWidth = 279401;
inline constexpr int kPaperHeight = 215900;
inline constexpr int kTitleHeight = 10848;
inline constexpr int kHeaderHeight = 12435;
inline constexpr int kDetailHeight = 11113;
inline constexpr int kFooterHeight = 7144;
inline constexpr int kColumn1 = 6350;
inline constexpr int kColumn2 = 139700;
inline constexpr int kFooterTop = kPaperHeight - kMargin - kFooterHeight;

struct Report {
    explicit Report(int records);

    TppReport report;
    ListPipeline pipeline;
    TppLabel* title;
    TppLabel* caption;
    TppDBText* callsign;
    TppSystemVariable* pageNo;
    TppSystemVariable* printed;
};

// The draw commands of a page made by the component with this name.
QList<TppDrawCommand*> commandsOf(const TppPage& page, const QString& componentName);
QString textOf(const TppDrawCommand* command);

}  // namespace fixture
