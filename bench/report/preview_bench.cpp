// The preview over the ready "QSL Labels 3x10" report, its label records
// built from generated logs as "Reporter" builds them, at about 10,000,
// 100,000 and 220,000 labels: memory before the preview opens, its peak
// while it makes every page, and memory once it has closed; the time to the
// first page, a page turn and a find over all pages. Each run is paired with
// a PDF of the same report (which streams its pages: the floor), the two
// run in turn, each in a child process of its own; the figures are medians,
// the ratios median, minimum and maximum over the pairs.
//
//   preview-bench [--runs N] [LABELS...]    (default: 5 runs; 10000 100000 220000)
#include "measure.h"

#include "datadir.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/labeltables.h"
#include "loggen.h"

#include "engine/engine.h"
#include "report/devices/previewwindow.h"
#include "report/generator/pagegenerator.h"
#include "report/output/print.h"
#include "report/model/report.h"
#include "reporting/labelreport.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Resident memory now, megabytes.
double residentMb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / 1048576.0 : 0;
}

// Starts the peak of resident memory afresh from what is resident now.
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

struct Figures {
    double pages = 0;
    double beforeMb = 0;
    double peakMb = 0;
    double afterMb = 0;
    double firstPageSeconds = 0;
    double allPagesSeconds = 0;
    double turnSeconds = 0;
    double findSeconds = 0;
};

// The generator, noting when the preview asks for the second page: the
// first has been made, put in the window and drawn by then.
class TimedSource : public TppPageSource {
public:
    TimedSource(TppPageSource& source, bench::Clock::time_point start) : m_source(source), m_start(start) {}
    TppPageSetup setup() const override { return m_source.setup(); }
    std::unique_ptr<TppPage> nextPage() override
    {
        if (++m_asked == 2)
            firstPageSeconds = bench::since(m_start);
        return m_source.nextPage();
    }
    double firstPageSeconds = 0;

private:
    TppPageSource& m_source;
    bench::Clock::time_point m_start;
    int m_asked = 0;
};

// The alias at the data directory; each size has a directory and a
// configuration of its own.
void pointAlias(const fs::path& data)
{
    qputenv("XDG_CONFIG_HOME", (data / "config").c_str());
    if (!engine::Session().IsAlias(QString::fromLatin1(labels::kAliasName)))
        engine::Session().AddStandardAlias(QString::fromLatin1(labels::kAliasName), QString::fromStdString(data.string()),
                                   QStringLiteral("PARADOX"));
}

void prepareReport(TppReport& report, const fs::path& data)
{
    pointAlias(data);
    reporting::BuildQslLabelLayout(report, reporting::StockOf(reporting::ReadyLabelReports().at(0)));
}

Figures previewRun(const fs::path& data)
{
    int argc = 1;
    char name[] = "preview-bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TppReport report;
    prepareReport(report, data);
    Figures f;
    f.beforeMb = residentMb();
    resetPeak();
    {
        auto* window = new devices::TppPreviewWindow;
        window->show();
        QApplication::processEvents();
        const auto start = bench::Clock::now();
        generator::TppPageGenerator generator(report);
        TimedSource source(generator, start);
        window->generate(source);
        f.allPagesSeconds = bench::since(start);
        f.firstPageSeconds = source.firstPageSeconds;
        f.pages = window->pageCount();

        // Pages far apart, each drawn at once.
        const int turns = 40;
        const auto turning = bench::Clock::now();
        for (int i = 0; i < turns; ++i) {
            window->gotoPage(1 + int((long(i) * 7919) % std::max(1, window->pageCount())));
            window->pageView()->repaint();
        }
        f.turnSeconds = bench::since(turning) / turns;

        const auto finding = bench::Clock::now();
        window->find(QStringLiteral("no such call"), {});
        f.findSeconds = bench::since(finding);
        f.peakMb = bench::peakMb();
        delete window;
    }
    QApplication::processEvents();
    f.afterMb = residentMb();
    return f;
}

Figures pdfRun(const fs::path& data)
{
    int argc = 1;
    char name[] = "preview-bench";
    char* argv[] = {name, nullptr};
    QApplication app(argc, argv);
    TppReport report;
    prepareReport(report, data);
    Figures f;
    f.beforeMb = residentMb();
    resetPeak();
    const auto start = bench::Clock::now();
    f.pages = output::printToPdf(report, QString::fromStdString((data / "labels.pdf").string()));
    f.allPagesSeconds = bench::since(start);
    f.peakMb = bench::peakMb();
    QFile::remove(QString::fromStdString((data / "labels.pdf").string()));
    f.afterMb = residentMb();
    return f;
}

struct Built {
    double qsos = 0;
    double labels = 0;
};

// A generated log of `qsos` QSOs and its labels, in the data directory.
Built buildLabels(const fs::path& data, double qsos)
{
    loggen::writeLog(data / "log.db", 1, std::uint64_t(qsos));
    QObject owner;
    engine::TTable* log = labels::MakeLogTable(&owner);
    engine::TwwQuery* query = labels::MakeLabelQuery(&owner);
    engine::TwwTable* labels = labels::MakeLabelTable(&owner);
    pointAlias(data);
    korvelsetup::WriteTable(QString::fromStdString(data.string()), korvelsetup::LabelTable());
    log->SetTableName(QString::fromStdString((data / "log.db").string()));
    const labels::TLabelCounts counts = labels::BuildLabels(*log, *query, *labels);
    return {qsos, double(counts.LabelsWritten)};
}

// About `target` labels: a log is made, and made again larger while the
// labels fall short by more than 3 %.
bool labelsFor(const fs::path& data, int target, Built& built)
{
    double qsos = target * 3.6;
    for (int attempt = 0; attempt < 4; ++attempt) {
        if (!bench::inChild(built, [&] { return buildLabels(data, qsos); }, "preview-bench"))
            return false;
        if (built.labels >= target * 0.97 || built.labels <= 0)
            return true;
        qsos *= target / built.labels * 1.01;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    int runs = 5;
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
            runs = std::max(1, std::atoi(argv[++i]));
        else
            sizes.push_back(std::atoi(argv[i]));
    }
    if (sizes.empty())
        sizes = {10000, 100000, 220000};

    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        std::fprintf(stderr, "preview-bench: no scratch folder\n");
        return 1;
    }
    std::printf("QSL Labels 3x10 in the preview, paired with the same report to PDF; %d runs each, in turn\n",
                runs);
    int failures = 0;
    for (int target : sizes) {
        const fs::path data = fs::path(scratch.path().toStdString()) / std::to_string(target);
        fs::create_directories(data);
        Built built;
        if (!labelsFor(data, target, built)) {
            std::fprintf(stderr, "preview-bench: the labels for %d could not be built\n", target);
            ++failures;
            continue;
        }
        std::vector<Figures> previews, pdfs;
        std::vector<double> peakRatio, timeRatio;
        for (int r = 0; r < runs; ++r) {
            Figures p, d;
            // Turn about: which of the pair runs first changes every run.
            const bool previewFirst = r % 2 == 0;
            const bool ok = previewFirst
                ? bench::inChild(p, [&] { return previewRun(data); }, "preview-bench")
                      && bench::inChild(d, [&] { return pdfRun(data); }, "preview-bench")
                : bench::inChild(d, [&] { return pdfRun(data); }, "preview-bench")
                      && bench::inChild(p, [&] { return previewRun(data); }, "preview-bench");
            if (!ok) {
                ++failures;
                continue;
            }
            previews.push_back(p);
            pdfs.push_back(d);
            peakRatio.push_back(p.peakMb / d.peakMb);
            timeRatio.push_back(p.allPagesSeconds / d.allPagesSeconds);
        }
        if (previews.empty())
            continue;
        const auto med = [](const std::vector<Figures>& v, double Figures::*field) {
            std::vector<double> values;
            for (const Figures& f : v)
                values.push_back(f.*field);
            return median(values);
        };
        std::printf("%7.0f labels from %7.0f QSOs, %5.0f pages:\n", built.labels, built.qsos,
                    med(previews, &Figures::pages));
        std::printf("  preview: before %6.1f MB, peak %6.1f MB, after close %6.1f MB (%+.1f MB)\n",
                    med(previews, &Figures::beforeMb), med(previews, &Figures::peakMb),
                    med(previews, &Figures::afterMb),
                    med(previews, &Figures::afterMb) - med(previews, &Figures::beforeMb));
        std::printf("           first page %.3f s, all pages %.2f s (%.0f pages/s), page turn %.1f ms, "
                    "find over all pages %.2f s\n",
                    med(previews, &Figures::firstPageSeconds), med(previews, &Figures::allPagesSeconds),
                    med(previews, &Figures::pages) / med(previews, &Figures::allPagesSeconds),
                    med(previews, &Figures::turnSeconds) * 1000, med(previews, &Figures::findSeconds));
        std::printf("  PDF:     before %6.1f MB, peak %6.1f MB; all pages %.2f s (%.0f pages/s)\n",
                    med(pdfs, &Figures::beforeMb), med(pdfs, &Figures::peakMb), med(pdfs, &Figures::allPagesSeconds),
                    med(pdfs, &Figures::pages) / med(pdfs, &Figures::allPagesSeconds));
        std::printf("  preview / PDF: peak memory %.2f (min %.2f, max %.2f), time %.2f (min %.2f, max %.2f)\n",
                    median(peakRatio), *std::min_element(peakRatio.begin(), peakRatio.end()),
                    *std::max_element(peakRatio.begin(), peakRatio.end()), median(timeRatio),
                    *std::min_element(timeRatio.begin(), timeRatio.end()),
                    *std::max_element(timeRatio.begin(), timeRatio.end()));
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
