// One record whose data memo holds a long text (10 and 100 MB by default),
// printed to PDF through a stretching memo: its pages one after another, the
// text laid out a line at a time. The memo is held once as Latin-1 bytes
// read in pieces, and once as a string (two bytes a character, as the
// engine's fields hold memos) read through the pipeline's default text
// source. Each run is a child process of its own, so that the peak resident
// memory printed is its own.
//
//   memo-bench [MEGABYTES...]     (default: 10 100)
#include "report/output/print.h"
#include "report/model/components.h"
#include "report/model/report.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

// A memo field kept as its Latin-1 bytes, as a table's memo is stored.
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
    ppm::TppDataType GetFieldDataType(const QString&) const override { return ppm::dtMemo; }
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

int runOne(int argc, char** argv, int megabytes, bool asString)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
    auto pipeline = asString ? std::make_unique<MemoPipeline>(memoString(size))
                             : std::make_unique<MemoPipeline>(memoText(size));
    const long dataKb = peakKb();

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

    const QString pdf = QDir(scratch.path()).filePath(QStringLiteral("memo.pdf"));
    QElapsedTimer timer;
    timer.start();
    const int pages = report::printToPdf(report, pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;
    std::printf("%5d MB memo as %-6s: %6d pages in %7.1f s; PDF %7.1f MB; peak RSS %6.1f MB (%6.1f MB with the memo "
                "loaded, before printing)\n",
                megabytes, asString ? "string" : "bytes", pages, seconds, QFileInfo(pdf).size() / 1048576.0, peakKb() / 1024.0, dataKb / 1024.0);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10, 100};

    std::printf("one data memo stretching over its pages, to PDF (A4, 7 pt, word wrap)\n");
    std::fflush(stdout);
    int failures = 0;
    for (int megabytes : sizes) {
        for (const bool asString : {false, true}) {
            const pid_t child = fork();
            if (child == 0) {
                const int rc = runOne(argc > 0 ? 1 : 0, argv, megabytes, asString);
                std::fflush(stdout);
                std::_Exit(rc);
            }
            int status = 0;
            waitpid(child, &status, 0);
            if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
                ++failures;
        }
    }
    return failures == 0 ? 0 : 1;
}
