// One record whose data memo holds a long text (10 and 100 MB by default),
// printed to PDF through a stretching memo: its pages one after another, the
// text laid out a line at a time. The memo comes three ways: as Latin-1
// bytes read in pieces; as a string (two bytes a character) read through the
// pipeline's default text source; and from a Paradox table through a table
// dataset and its pipeline, as a report over the log reads it. Every run is
// a child process of its own, so that the peak resident memory it gives is
// its own; the cases take turns, round after round, and each prints the
// median of its rounds with the least and the most.
//
//   memo-bench [ROUNDS [MEGABYTES...]]     (default: 3 rounds of 10 and 100)
#include "report/output/print.h"
#include "report/model/components.h"
#include "report/model/pipeline.h"
#include "report/model/report.h"

#include "engine/datasource.h"
#include "engine/table.h"

#include <paradox/table.h>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "measure.h"

namespace {

enum class Source { Bytes, String, Table };
const char* const kSourceNames[] = {"bytes", "string", "table"};

struct Figures {
    double peakMb = 0;
    double loadedMb = 0;   // peak with the memo loaded, before printing
    double seconds = 0;
    double pdfMb = 0;
    int pages = 0;
};

// A memo field kept as its Latin-1 bytes, or as a string.
class MemoPipeline : public TppDataPipeline {
public:
    explicit MemoPipeline(QByteArray memo) : m_memo(std::move(memo)) {}
    explicit MemoPipeline(QString memo) : m_text(std::move(memo)) {}
    void Open() override { m_active = true; }
    void Close() override { m_active = false; }
    bool Active() const override { return m_active; }
    void First() override { m_at = 0; }
    void Next() override { m_at = 1; }
    bool Eof() const override { return m_at > 0; }
    bool Bof() const override { return m_at == 0; }
    int RecordCount() const override { return 1; }
    QStringList FieldNames() const override { return {QStringLiteral("Notes")}; }
    model::TppDataType GetFieldDataType(const QString&) const override { return model::dtMemo; }
    QString GetFieldAsString(const QString&) const override { return m_text; }
    std::shared_ptr<const TppTextSource> GetFieldTextSource(const QString& field) const override
    {
        if (!m_text.isNull())
            return TppDataPipeline::GetFieldTextSource(field);
        return std::make_shared<TppLatin1Source>(m_memo);
    }

private:
    QByteArray m_memo;
    QString m_text;
    int m_at = 0;
    bool m_active = false;
};

// Words of a few letters in lines of some 60 words, like typed notes.
QByteArray memoText(qsizetype bytes)
{
    static const char* const kWords[] = {"contact", "band", "QSL", "via", "bureau", "signal", "report", "59",
                                         "antenna", "dipole", "thanks", "for", "the", "nice", "chat", "73"};
    QByteArray text;
    text.reserve(bytes + 16);  // the longest word and its blank: no second buffer
    unsigned n = 0;
    while (text.size() < bytes) {
        text += kWords[(n * 7 + n / 3) % 16];
        text += (++n % 60 == 0) ? '\n' : ' ';
    }
    text.truncate(bytes);
    return text;
}

// The same text as a string, made a piece at a time so that the bytes and
// the string are never both whole in memory.
QString memoString(qsizetype characters)
{
    QString text;
    text.reserve(characters);
    const QByteArray piece = memoText(1024 * 1024);
    while (text.size() < characters)
        text += QLatin1StringView(piece.constData(), std::min(piece.size(), characters - text.size()));
    return text;
}

// memo.db in `directory`: one record holding the memo.
void makeMemoTable(const QString& directory, qsizetype bytes)
{
    std::string text;
    {
        const QByteArray memo = memoText(bytes);
        text.assign(memo.constData(), std::size_t(memo.size()));
    }
    paradox::Table table = paradox::Table::create(QDir(directory).filePath(QStringLiteral("memo.db")).toStdString(),
                                                  {{"Call", paradox::FieldType::Alpha, 10}, {"Notes", paradox::FieldType::Memo, 11}});
    table.append({std::string("K1ABC"), std::move(text)});
}

Figures runOne(Source source, qsizetype size, const QString& directory)
{
    int argc = 1;
    char name[] = "memo-bench";
    char* argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);

    std::unique_ptr<TppDataPipeline> pipeline;
    engine::TTable table;
    engine::TDataSource data;
    if (source == Source::Table) {
        table.SetDatabaseName(directory);
        table.SetTableName(QStringLiteral("memo.db"));
        data.SetDataSet(&table);
        auto bde = std::make_unique<TppBDEPipeline>();
        bde->setDataSource(&data);
        pipeline = std::move(bde);
    } else if (source == Source::String) {
        pipeline = std::make_unique<MemoPipeline>(memoString(size));
    } else {
        pipeline = std::make_unique<MemoPipeline>(memoText(size));
    }
    Figures f;
    f.loadedMb = bench::peakMb();

    TppReport report;
    report.setDataPipeline(pipeline.get());
    report.PrinterSetup()->setmmPaperWidth(210000);
    report.PrinterSetup()->setmmPaperHeight(297000);
    auto* detail = report.EnsureBand<TppDetailBand>();
    detail->setmmHeight(10000);
    auto* memo = new TppDBMemo;
    memo->setName("dbMemo");
    memo->setDataPipeline(pipeline.get());
    memo->setDataField("Notes");
    memo->setmmWidth(190000);
    memo->setmmHeight(10000);
    memo->setWordWrap(true);
    memo->setStretch(true);
    memo->Font()->setSize(7);
    detail->AddChild(memo);

    const QString pdf = QDir(directory).filePath(QStringLiteral("memo-%1.pdf").arg(getpid()));
    const auto start = bench::Clock::now();
    f.pages = output::printToPdf(report, pdf);
    f.seconds = bench::since(start);
    f.pdfMb = QFileInfo(pdf).size() / 1048576.0;
    QFile::remove(pdf);
    f.peakMb = bench::peakMb();
    return f;
}

struct Case {
    int megabytes;
    Source source;
    std::vector<double> peaks, loaded, seconds;
    Figures last;
};

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    std::vector<int> sizes;
    for (int i = 2; i < argc; ++i)
        sizes.push_back(std::max(1, std::atoi(argv[i])));
    if (sizes.empty())
        sizes = {10, 100};

    std::vector<Case> cases;
    for (int megabytes : sizes)
        for (Source source : {Source::Bytes, Source::String, Source::Table})
            cases.push_back({megabytes, source, {}, {}, {}, {}});
    std::vector<std::unique_ptr<QTemporaryDir>> tables;   // one memo table a size
    for (int megabytes : sizes) {
        tables.push_back(std::make_unique<QTemporaryDir>());
        if (!tables.back()->isValid()) {
            std::fprintf(stderr, "memo-bench: no scratch folder\n");
            return 1;
        }
        makeMemoTable(tables.back()->path(), qsizetype(megabytes) * 1024 * 1024);
    }

    for (int round = 0; round < rounds; ++round)
        for (Case& c : cases) {
            const std::size_t at = std::size_t(std::find(sizes.begin(), sizes.end(), c.megabytes) - sizes.begin());
            const QString directory = tables[at]->path();
            Figures f;
            if (!bench::inChild(f, [&] { return runOne(c.source, qsizetype(c.megabytes) * 1024 * 1024, directory); },
                                "memo-bench"))
                return 1;
            c.peaks.push_back(f.peakMb);
            c.loaded.push_back(f.loadedMb);
            c.seconds.push_back(f.seconds);
            c.last = f;
        }

    std::printf("one data memo stretching over its pages, to PDF (A4, 7 pt, word wrap); %d rounds taking turns\n"
                "(median, least .. most)\n",
                rounds);
    for (const Case& c : cases) {
        const bench::Spread peak = bench::spread(c.peaks), time = bench::spread(c.seconds);
        std::printf("  %4d MB memo as %-6s peak %6.1f MB (%6.1f .. %6.1f), %6.1f MB before printing; "
                    "%6.1f s (%6.1f .. %6.1f); %d pages, PDF %.1f MB\n",
                    c.megabytes, kSourceNames[int(c.source)], peak.median, peak.min, peak.max,
                    bench::spread(c.loaded).median, time.median, time.min, time.max, c.last.pages, c.last.pdfMb);
    }
    return 0;
}
