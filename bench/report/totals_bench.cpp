// Totals found ahead over many records: a report grouped every 20 records
// with the group's total in its header, the page's total in the page header
// and the report's in the title, against the same report with its totals in
// the footers and the summary (running figures, no reading ahead). Pages
// are made and dropped, so that what is measured is the engine's own time
// and memory; each run is a child process of its own, for its own peak.
//
//   totals-bench [RECORDS...]     (default: 100000 1000000)
#include "measure.h"

#include "report/generator/pagegenerator.h"
#include "report/model/dbcalc.h"
#include "report/model/group.h"
#include "report/model/report.h"

#include <QGuiApplication>

#include <cstdlib>
#include <vector>

namespace {

// Records made from their number: nothing is held per record.
class CountingPipeline : public TppDataPipeline {
public:
    explicit CountingPipeline(int records) : m_records(records) {}
    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { m_at = std::min(m_at + 1, m_records); }
    void MoveTo(int index) override { m_at = std::clamp(index, 0, m_records); }
    bool Eof() const override { return m_at >= m_records; }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return m_records; }
    QStringList FieldNames() const override { return {QStringLiteral("Group"), QStringLiteral("Power")}; }
    model::TppDataType GetFieldDataType(const QString&) const override { return model::dtString; }
    QString GetFieldAsString(const QString& field) const override { return GetFieldValue(field).toString(); }
    QVariant GetFieldValue(const QString& field) const override
    {
        if (Eof())
            return {};
        return field == QLatin1String("Group") ? QVariant(QStringLiteral("G%1").arg(m_at / 20)) : QVariant(m_at % 7);
    }

private:
    int m_records;
    int m_at = 0;
    bool m_active = false;
};

struct Figures {
    int pages = 0;
    double seconds = 0;
    double peakMb = 0;
};

TppDBCalc* addCalc(TppBand* band, TppDataPipeline* pipeline, int left)
{
    auto* calc = new TppDBCalc;
    calc->setDataPipeline(pipeline);
    calc->setDataField(QStringLiteral("Power"));
    calc->setmmLeft(left);
    calc->setmmWidth(30000);
    calc->setmmHeight(4000);
    band->AddChild(calc);
    return calc;
}

Figures run(int records, bool ahead)
{
    CountingPipeline pipeline(records);
    TppReport report;
    report.setDataPipeline(&pipeline);
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(5000);
    addCalc(detail, &pipeline, 0)->setResetType(TppDBCalc::rtPage);
    TppGroup* group = AddGroup(report, QStringLiteral("Group"));
    TppBand* groupBand = ahead ? static_cast<TppBand*>(group->HeaderBand()) : group->FooterBand();
    TppBand* pageBand = ahead ? static_cast<TppBand*>(report.EnsureBand<TppHeaderBand>()) : report.EnsureBand<TppFooterBand>();
    TppBand* reportBand = ahead ? static_cast<TppBand*>(report.EnsureBand<TppTitleBand>()) : report.EnsureBand<TppSummaryBand>();
    for (TppBand* band : {groupBand, pageBand, reportBand})
        band->setmmHeight(5000);
    addCalc(groupBand, &pipeline, 40000)->setResetGroup(group);
    addCalc(pageBand, &pipeline, 80000)->setResetType(TppDBCalc::rtPage);
    addCalc(reportBand, &pipeline, 120000);

    Figures f;
    const auto start = bench::Clock::now();
    generator::TppPageGenerator generator(report);
    while (generator.nextPage())
        ++f.pages;
    f.seconds = bench::since(start);
    f.peakMb = bench::peakMb();
    return f;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    std::vector<int> counts;
    for (int i = 1; i < argc; ++i)
        counts.push_back(std::atoi(argv[i]));
    if (counts.empty())
        counts = {100000, 1000000};
    std::printf("DB calc totals over records in groups of 20, pages made and dropped\n");
    int failures = 0;
    for (int records : counts) {
        for (const bool ahead : {false, true}) {
            Figures f;
            if (!bench::inChild(f, [&] { return run(records, ahead); }, "totals-bench")) {
                ++failures;
                continue;
            }
            std::printf("%8d records, totals %-28s: %6d pages in %6.2f s; peak RSS %6.1f MB\n", records,
                        ahead ? "in the headers (read ahead)" : "in the footers (running)", f.pages, f.seconds,
                        f.peakMb);
            std::fflush(stdout);
        }
    }
    return failures == 0 ? 0 : 1;
}
