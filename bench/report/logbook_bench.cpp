// The built-in log book printed to PDF over 10,000 and 100,000 contacts of a
// scratch "Harwick" database, paired with the ready "QSL Labels 3x10" report
// over as many label records. The two run in turn, the first of each pair
// changing every time, each in a child process of its own, so that its peak
// resident memory is its own; printing streams its pages, so the peak should
// not grow with the size. Figures are medians; the ratio of the labels'
// pages per second to the log book's is the median over the pairs, with its
// minimum and maximum.
//
//   logbook-bench [--runs N] [CONTACTS...]     (default: 5 runs; 10000 100000)
#include "harwick.h"
#include "measure.h"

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
#include <QFileInfo>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

namespace {

struct Figures {
    double pages = 0;
    double seconds = 0;
    double peakMb = 0;
    double beforeMb = 0;
    double pdfMb = 0;
    double generated = 0;
    double generateSeconds = 0;
};

// The report to PDF, then its pages made again and dropped without
// drawing: the share of the engine and the data.
Figures printAndGenerate(TppReport& report, const QString& pdf)
{
    Figures f;
    f.beforeMb = bench::peakMb();
    auto start = bench::Clock::now();
    f.pages = output::printToPdf(report, pdf);
    f.seconds = bench::since(start);
    f.peakMb = bench::peakMb();
    f.pdfMb = QFileInfo(pdf).size() / 1048576.0;
    start = bench::Clock::now();
    {
        generator::TppPageGenerator generator(report);
        while (generator.nextPage())
            ++f.generated;
    }
    f.generateSeconds = bench::since(start);
    return f;
}

// A scratch folder for the data and one for the configuration (the alias).
struct Scratch {
    Scratch()
    {
        if (!config.isValid() || !data.isValid())
            throw std::runtime_error("no scratch folder");
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    }
    QTemporaryDir config, data;
};

Figures runLogBook(int contacts)
{
    int argc = 1;
    char name[] = "logbook-bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    Scratch scratch;
    harwick::writeContacts(scratch.data.path(), contacts);
    harwick::addAlias(scratch.data.path());
    TppDataPipeline items;
    auto report = reporting::CreateLogBookReport(&items);
    return printAndGenerate(*report, QDir(scratch.data.path()).filePath(QStringLiteral("logbook.pdf")));
}

// The index of a record field by name.
std::size_t fieldAt(const QList<labels::TRecordField>& fields, const char* name)
{
    for (qsizetype i = 0; i < fields.size(); ++i)
        if (fields[i].Name == QLatin1String(name))
            return std::size_t(i);
    return std::size_t(0);
}

// Label records of one contact each, a callsign apiece, written in batches,
// with the companion rows a build writes beside them (the ready report
// prints the callsign and the route from there).
void writeLabels(const QString& dir, int records)
{
    const auto& fields = labels::LabelRecord();
    auto at = [&](const char* name) { return fieldAt(fields, name); };
    const auto& infoFields = labels::LabelInfoRecord();
    korvelsetup::WriteTable(dir, korvelsetup::LabelTable());
    korvelsetup::WriteTable(dir, korvelsetup::LabelInfoTable());
    paradox::Table table = paradox::Table::open(QDir(dir).filePath(korvelsetup::LabelTable().FileName).toStdString(),
                                                paradox::OpenMode::ReadWrite);
    paradox::Table info = paradox::Table::open(QDir(dir).filePath(korvelsetup::LabelInfoTable().FileName).toStdString(),
                                               paradox::OpenMode::ReadWrite);
    std::vector<paradox::Record> batch, infoBatch;
    for (int n = 0; n < records; ++n) {
        paradox::Record row(std::size_t(infoFields.size()));
        row[fieldAt(infoFields, "LabelNo")] = std::int64_t(n + 1);
        row[fieldAt(infoFields, "BuildId")] = std::string("bench");
        row[fieldAt(infoFields, "Call")] = "K" + std::to_string(100000 + n);
        row[fieldAt(infoFields, "Qsos")] = std::int64_t(1);
        row[fieldAt(infoFields, "QDate1")] = paradox::Date::fromYmd(2024, 1 + n % 12, 1 + n % 28);
        row[fieldAt(infoFields, "QTime1")] = paradox::Time{(n % 1440) * 60000};
        infoBatch.push_back(std::move(row));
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
            info.appendAll(infoBatch);
            batch.clear();
            infoBatch.clear();
        }
    }
}


Figures runLabels(int records)
{
    int argc = 1;
    char name[] = "logbook-bench";
    char* argv[] = {name, nullptr};
    QGuiApplication app(argc, argv);
    Scratch scratch;
    writeLabels(scratch.data.path(), records);
    engine::Session().AddStandardAlias(QStringLiteral("korvel"), scratch.data.path(), QStringLiteral("PARADOX"));
    TppReport report;
    reporting::BuildQslLabelLayout(report, reporting::StockOf(reporting::ReadyLabelReports().at(0)));
    return printAndGenerate(report, QDir(scratch.data.path()).filePath(QStringLiteral("labels.pdf")));
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n == 0 ? 0 : n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

double medianOf(const std::vector<Figures>& runs, double Figures::*field)
{
    std::vector<double> values;
    for (const Figures& f : runs)
        values.push_back(f.*field);
    return median(values);
}

void printRuns(const char* what, int size, const std::vector<Figures>& runs)
{
    const double pages = medianOf(runs, &Figures::pages);
    const double seconds = medianOf(runs, &Figures::seconds);
    std::printf("  %-8s %7d: %5.0f pages in %6.2f s = %7.1f pages/s; PDF %6.1f MB; peak RSS %6.1f MB "
                "(%5.1f MB before printing)\n",
                what, size, pages, seconds, pages / seconds, medianOf(runs, &Figures::pdfMb),
                medianOf(runs, &Figures::peakMb), medianOf(runs, &Figures::beforeMb));
    std::printf("  %-8s %7s  generation alone (no drawing): %7.1f pages/s\n", "", "",
                medianOf(runs, &Figures::generated) / medianOf(runs, &Figures::generateSeconds));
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
        sizes = {10000, 100000};

    std::printf("log book (landscape letter, two columns, 9 fields a contact) paired with QSL Labels 3x10\n"
                "(US Letter, 30 labels a page, one contact a label), both to PDF; %d runs each, in turn\n",
                runs);
    std::fflush(stdout);
    int failures = 0;
    for (int size : sizes) {
        std::vector<Figures> books, labels;
        std::vector<double> ratios;
        for (int r = 0; r < runs; ++r) {
            Figures book, label;
            const auto oneBook = [&] {
                return bench::inChild(book, [&] { return runLogBook(size); }, "logbook-bench");
            };
            const auto oneLabels = [&] {
                return bench::inChild(label, [&] { return runLabels(size); }, "logbook-bench");
            };
            const bool ok = r % 2 == 0 ? oneBook() && oneLabels() : oneLabels() && oneBook();
            if (!ok) {
                ++failures;
                continue;
            }
            books.push_back(book);
            labels.push_back(label);
            ratios.push_back((label.pages / label.seconds) / (book.pages / book.seconds));
        }
        if (ratios.empty())
            continue;
        printRuns("log book", size, books);
        printRuns("labels", size, labels);
        std::printf("  labels / log book pages per second: %.2f (min %.2f, max %.2f) over %zu pairs\n",
                    median(ratios), *std::min_element(ratios.begin(), ratios.end()),
                    *std::max_element(ratios.begin(), ratios.end()), ratios.size());
        std::fflush(stdout);
    }
    return failures == 0 ? 0 : 1;
}
