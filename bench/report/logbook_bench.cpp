// The built-in log book printed to PDF over 10,000 and 100,000 contacts of a
// scratch "Harwick" database, and in the same run the ready "QSL Labels
// 3x10" report over 10,000 and 100,000 label records. Each size runs in a
// child process of its own, so that its peak resident memory is its own;
// printing streams its pages, so the peak should not grow with the size.
//
//   logbook-bench [CONTACTS...]     (default: 10000 100000)
#include "harwick.h"

#include "reporting/labelreport.h"
#include "reporting/logbook.h"

#include "datadir.h"
#include "labels/records.h"

#include "engine/engine.h"

#include "report/generator/pagegenerator.h"
#include "report/output/print.h"
#include "report/model/pipeline.h"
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
#include <functional>
#include <vector>

namespace {

long peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

int runOne(int argc, char** argv, int contacts)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir config, data;
    if (!config.isValid() || !data.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());

    QElapsedTimer timer;
    timer.start();
    harwick::writeContacts(data.path(), contacts);
    harwick::addAlias(data.path());
    const double writeSeconds = timer.nsecsElapsed() / 1e9;
    const long afterWriteKb = peakKb();

    TppDataPipeline items;
    auto report = reporting::CreateLogBookReport(&items);
    const QString pdf = QDir(data.path()).filePath(QStringLiteral("logbook.pdf"));
    timer.restart();
    const int pages = report::printToPdf(*report, pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;

    const long printedPeakKb = peakKb();

    // The same pages generated and dropped, without drawing: the share of
    // the engine and the data in the time above.
    timer.restart();
    int generated = 0;
    {
        TppPageGenerator generator(*report);
        while (generator.nextPage())
            ++generated;
    }
    const double generateSeconds = timer.nsecsElapsed() / 1e9;

    std::printf("%8d contacts: %5d pages in %6.2f s = %7.1f pages/s; PDF %6.1f MB; peak RSS %6.1f MB "
                "(%5.1f MB before printing; table written in %.2f s)\n",
                contacts, pages, seconds, pages / seconds, QFileInfo(pdf).size() / 1048576.0,
                printedPeakKb / 1024.0, afterWriteKb / 1024.0, writeSeconds);
    std::printf("%8s  generation alone (no drawing): %5d pages in %6.2f s = %7.1f pages/s\n", "", generated,
                generateSeconds, generated / generateSeconds);
    return 0;
}

// Label records of one contact each, a callsign apiece, written in batches.
void writeLabels(const QString& dir, int records)
{
    const auto& fields = LabelRecord();
    auto at = [&](const char* name) {
        for (qsizetype i = 0; i < fields.size(); ++i)
            if (fields[i].Name == QLatin1String(name))
                return std::size_t(i);
        return std::size_t(0);
    };
    WriteTable(dir, LabelTable());
    paradox::Table table = paradox::Table::open(QDir(dir).filePath(LabelTable().FileName).toStdString(),
                                                paradox::OpenMode::ReadWrite);
    std::vector<paradox::Record> batch;
    for (int n = 0; n < records; ++n) {
        paradox::Record r(std::size_t(fields.size()));
        r[at("Call")] = "K" + std::to_string(100000 + n);
        r[at("Country")] = std::string("United States");
        r[at("Date1")] = paradox::Date::fromYmd(2024, 1 + n % 12, 1 + n % 28);
        r[at("Utc1")] = paradox::Time{(n % 1440) * 60000};
        r[at("Band1")] = std::string("20m");
        r[at("Rst1")] = std::string("599");
        r[at("2x1")] = std::string("CW");
        r[at("QSL1")] = std::string("-Please QSL-");
        batch.push_back(std::move(r));
        if (batch.size() == 5000 || n + 1 == records) {
            table.appendAll(batch);
            batch.clear();
        }
    }
}

int runLabels(int argc, char** argv, int records)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTemporaryDir config, data;
    if (!config.isValid() || !data.isValid()) {
        std::fprintf(stderr, "no scratch folder\n");
        return 1;
    }
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    writeLabels(data.path(), records);
    Session().AddStandardAlias(QStringLiteral("korvel"), data.path(), QStringLiteral("PARADOX"));
    const long afterWriteKb = peakKb();

    TppReport report;
    const reporting::ReadyLabelReport ready = reporting::ReadyLabelReports().at(0);
    reporting::BuildQslLabelLayout(report, reporting::StockOf(ready));
    const QString pdf = QDir(data.path()).filePath(QStringLiteral("labels.pdf"));
    QElapsedTimer timer;
    timer.start();
    const int pages = report::printToPdf(report, pdf);
    const double seconds = timer.nsecsElapsed() / 1e9;
    const long printedPeakKb = peakKb();
    timer.restart();
    int generated = 0;
    {
        TppPageGenerator generator(report);
        while (generator.nextPage())
            ++generated;
    }
    const double generateSeconds = timer.nsecsElapsed() / 1e9;
    std::printf("%8d labels:   %5d pages in %6.2f s = %7.1f pages/s; PDF %6.1f MB; peak RSS %6.1f MB "
                "(%5.1f MB before printing)\n",
                records, pages, seconds, pages / seconds, QFileInfo(pdf).size() / 1048576.0, printedPeakKb / 1024.0,
                afterWriteKb / 1024.0);
    std::printf("%8s  generation alone (no drawing): %5d pages in %6.2f s = %7.1f pages/s\n", "", generated,
                generateSeconds, generated / generateSeconds);
    return 0;
}

int inChild(const std::function<int()>& run)
{
    const pid_t child = fork();
    if (child == 0) {
        const int rc = run();
        std::fflush(stdout);
        std::_Exit(rc);
    }
    int status = 0;
    waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv)
{
    std::vector<int> sizes;
    for (int i = 1; i < argc; ++i)
        sizes.push_back(std::atoi(argv[i]));
    if (sizes.empty())
        sizes = {10000, 100000};

    std::printf("log book to PDF (landscape letter, two columns, 9 fields a contact)\n");
    std::fflush(stdout);
    int failures = 0;
    for (int contacts : sizes)
        failures += inChild([&] { return runOne(argc > 0 ? 1 : 0, argv, contacts); });
    std::printf("QSL Labels 3x10 to PDF (US Letter, 30 labels a page, one contact a label)\n");
    std::fflush(stdout);
    for (int records : sizes)
        failures += inChild([&] { return runLabels(argc > 0 ? 1 : 0, argv, records); });
    return failures == 0 ? 0 : 1;
}
