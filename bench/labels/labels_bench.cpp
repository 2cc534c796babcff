// The whole label build (the "Reporter" command's steps 1 to 11: copy, label
// query, empty and fill QSLLabels.DB) over generated logs of 100,000 and
// 1,000,000 QSOs, beside `cp` of the log's family and one decode pass of the
// log, all measured in the same run. Each figure comes from a child process
// of its own, so that its peak memory is its own.
//
//   labels-bench [DIR]   logs are made in DIR (default: $TMPDIR/korvel-labels-bench)
//                        and reused when already there.
#include "datadir.h"
#include "loggen.h"

#include "engine/engine.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/labeltables.h"

#include <QDir>
#include <QObject>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    double selected = 0;
    double labels = 0;
    // The parts of the build, timed apart in a run of their own.
    double copySeconds = 0;
    double queryOpenSeconds = 0;
    double fillSeconds = 0;
};

using bench::peakMb;
using bench::since;

bool inChild(Figures& out, const auto& work)
{
    return bench::inChild(out, work, "labels-bench");
}

std::vector<fs::path> familyOf(const fs::path& db)
{
    std::vector<fs::path> files{db};
    for (const fs::path& f : paradox::familyFiles(db))
        if (f != db)
            files.push_back(f);
    return files;
}

// `cp` of the log's family into `to`, as a user would copy it.
Figures copyWithCp(const fs::path& db, const fs::path& to)
{
    std::string command = "cp";
    for (const fs::path& f : familyOf(db))
        command += " '" + f.string() + "'";
    command += " '" + to.string() + "/'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cp failed");
    return {since(start), peakMb(), 0, 0};
}

// One decode pass: every record of the log read whole.
Figures decodeOnce(const fs::path& db)
{
    const auto start = Clock::now();
    const paradox::Table table = paradox::Table::open(db);
    paradox::Record record;
    double records = 0;
    for (auto cursor = table.cursor(); cursor.next(); ++records)
        cursor.record(record);
    return {since(start), peakMb(), records, 0};
}

// The three components over the log, with a data directory of their own.
struct TComponents {
    TComponents(const fs::path& db, const fs::path& data)
    {
        qputenv("XDG_CONFIG_HOME", (data / "config").c_str());
        Session().AddStandardAlias(QString::fromLatin1(kAliasName), QString::fromStdString(data.string()),
                                   QStringLiteral("PARADOX"));
        WriteTable(QString::fromStdString(data.string()), LabelTable());
        log->SetTableName(QString::fromStdString(db.string()));
    }
    QObject owner;
    TTable* log = MakeLogTable(&owner);
    TwwQuery* query = MakeLabelQuery(&owner);
    TwwTable* labels = MakeLabelTable(&owner);
};

// Steps 1 to 11 over the log, into a fresh data directory.
Figures buildLabels(const fs::path& db, const fs::path& data)
{
    TComponents c(db, data);
    const auto start = Clock::now();
    const TLabelCounts counts = BuildLabels(*c.log, *c.query, *c.labels);
    const double seconds = since(start);
    Figures f{seconds, peakMb(), double(counts.QsosSelected), double(counts.LabelsWritten)};
    return f;
}

// The same steps timed one by one: the copy, the query's open (its sort),
// and the walk that fills the label table.
Figures buildInParts(const fs::path& db, const fs::path& data)
{
    TComponents c(db, data);
    Figures f;
    auto start = Clock::now();
    c.log->Open();
    CopyLogTable(c.log->DBHandle(), c.log->TableName(), WorkingCopyPath(*c.query));
    c.log->Close();
    f.copySeconds = since(start);
    start = Clock::now();
    c.query->Open();
    f.queryOpenSeconds = since(start);
    start = Clock::now();
    c.labels->Open();
    FillLabels(*c.query, *c.labels);
    c.labels->Close();
    f.fillSeconds = since(start);
    return f;
}

void freshDirectory(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
}

struct Run {
    const char* name;
    std::uint64_t records;
    Figures command, cp, decode, parts;
};

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "korvel-labels-bench";
    fs::create_directories(dir);
    std::vector<Run> runs = {{"log100k.DB", 100'000, {}, {}, {}, {}}, {"log1m.DB", 1'000'000, {}, {}, {}, {}}};
    for (Run& run : runs) {
        const fs::path db = dir / run.name;
        if (!loggen::isCurrentLog(db, run.records)) {
            std::printf("generating %s (%llu QSOs)...\n", db.c_str(), (unsigned long long)run.records);
            std::fflush(stdout);
            Figures unused;
            if (!inChild(unused, [&] { loggen::writeLog(db, 1, run.records); return Figures{}; }))
                return 1;
        }
        const fs::path work = dir / "work";
        decodeOnce(db);   // warm the page cache
        freshDirectory(work);
        if (!inChild(run.cp, [&] { return copyWithCp(db, work); }))
            return 1;
        if (!inChild(run.decode, [&] { return decodeOnce(db); }))
            return 1;
        freshDirectory(work);
        if (!inChild(run.command, [&] { return buildLabels(db, work); }))
            return 1;
        freshDirectory(work);
        if (!inChild(run.parts, [&] { return buildInParts(db, work); }))
            return 1;
        fs::remove_all(work);
        const double base = run.cp.seconds + run.decode.seconds;
        std::printf("%s: %.0f QSOs, %.0f selected, %.0f label records\n", run.name, run.decode.selected,
                    run.command.selected, run.command.labels);
        std::printf("  cp of the family:        %8.3f s\n", run.cp.seconds);
        std::printf("  one decode pass:         %8.3f s\n", run.decode.seconds);
        std::printf("  label build (steps 1-11): %7.3f s\n", run.command.seconds);
        std::printf("  ratio build/(cp+decode): %8.2f  (goal <= 3)\n", run.command.seconds / base);
        std::printf("  apart: copy %.3f s, query open %.3f s, walk and fill %.3f s\n", run.parts.copySeconds,
                    run.parts.queryOpenSeconds, run.parts.fillSeconds);
        std::printf("  peak memory of the build: %7.1f MB (goal < 300)\n", run.command.peakMb);
        std::fflush(stdout);
    }
    const Run& small = runs[0];
    const Run& large = runs[1];
    const double n = double(large.records) / double(small.records);
    const double nlogn = n * std::log(double(large.records)) / std::log(double(small.records));
    std::printf("growth 100k -> 1M: time x%.2f (n: x%.0f, n log n: x%.2f), peak memory %.1f MB -> %.1f MB\n",
                large.command.seconds / small.command.seconds, n, nlogn, small.command.peakMb,
                large.command.peakMb);
    return 0;
}
