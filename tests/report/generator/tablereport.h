// A plain one-column report over a small table of rows, for the tests of
// groups, totals and stretching: Letter portrait, 10 mm margins, bands of
// known heights, and helpers that read back what the pages hold.
#pragma once

#include "report/draw/page.h"
#include "report/model/band.h"
#include "report/model/components.h"
#include "report/model/dbcalc.h"
#include "report/model/group.h"
#include "report/model/report.h"

#include <QVariant>

#include <memory>
#include <vector>

namespace table {

// Rows of named fields; a value that is an invalid QVariant is blank.
class Pipeline : public TppDataPipeline {
public:
    Pipeline(QStringList fields, std::vector<QVariantList> rows) : m_fields(std::move(fields)), m_rows(std::move(rows)) {}

    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { if (m_at < int(m_rows.size())) ++m_at; }
    bool Eof() const override { return m_at >= int(m_rows.size()); }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return int(m_rows.size()); }
    QStringList FieldNames() const override { return m_fields; }
    QString GetFieldAsString(const QString& fieldName) const override { return GetFieldValue(fieldName).toString(); }
    QVariant GetFieldValue(const QString& fieldName) const override;
    model::TppDataType GetFieldDataType(const QString& fieldName) const override;

private:
    QStringList m_fields;
    std::vector<QVariantList> m_rows;
    int m_at = 0;
    bool m_active = false;
};

inline constexpr int kMargin = 10000;
inline constexpr int kPaperWidth = 215900;
inline constexpr int kPaperHeight = 279400;
inline constexpr int kPageBottom = kPaperHeight - kMargin;
inline constexpr int kRowHeight = 5000;

struct Report {
    Report(QStringList fields, std::vector<QVariantList> rows);

    TppReport report;
    Pipeline pipeline;
    TppDetailBand* detail;

    // A data text on `band` (or a region) printing `field`, named `name`, at `top`.
    TppDBText* addDBText(TppComponent* band, const QString& name, const QString& field, int top = 0, int left = 0);
    TppLabel* addLabel(TppComponent* band, const QString& name, const QString& caption, int top = 0, int left = 0);
    TppDBCalc* addCalc(TppBand* band, const QString& name, const QString& field, TppDBCalc::TppDBCalcType type);
    // Stretching memos 80 mm wide on `parent`, a band or a region: one over
    // a field of the records, one of fixed lines.
    TppDBMemo* addDBMemo(TppComponent* parent, const QString& name, const QString& field, int top, int height);
    TppMemo* addMemo(TppComponent* parent, const QString& name, const QString& lines, int top, int height);
    TppGroup* addGroup(const QString& field, const QString& prefix);
};

// "line 1" to "line <count>", one a line.
QString numberedLines(int count);

// Every page the report makes.
std::vector<std::unique_ptr<TppPage>> pages(TppReport& report);
// "name:text" of every text command, page by page in print order, pages
// separated by "|".
QString transcript(const std::vector<std::unique_ptr<TppPage>>& pages);
// The text commands of one component, with their pages (1 first).
struct Printed {
    int page;
    const TppDrawText* text;
};
std::vector<Printed> printedBy(const std::vector<std::unique_ptr<TppPage>>& pages, const QString& name);

}  // namespace table
