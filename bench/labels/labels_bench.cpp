// The whole label build (the "Reporter" command's steps 1 to 11: copy, label
// query, empty and fill QSLLabels.DB) over generated logs of 100,000 and
// 1,000,000 QSOs, against its floor: `cp` of the log's family followed by a
// sync of the copied files, plus one decode pass of the log. The three are
// measured in turn, round after round (A B C A B C ...), each in a child
// process of its own so that its peak memory is its own, and the ratio
// build / floor is taken round by round; the median, least and largest of
// the rounds are printed.
//
// The cost of writing a label record (with its row of the companion table)
// is the fill (walking the label query and writing both) less a walk that
// reads the same fields and writes nothing, over the label records written;
// the two are paired in the same way. The same for the label record alone:
// the fill without the companion table, less the walk.
//
//   labels-bench [DIR] [ROUNDS]   logs are made in DIR (default:
//                                 $TMPDIR/korvel-labels-bench) and reused when
//                                 already there; 5 rounds unless given.
//   labels-bench --fill-only DIR  the fill alone over DIR's 1M log, in this
//                                 process, for a profiler to look at.
#include "datadir.h"
#include "loggen.h"

#include "engine/engine.h"
#include "bureau/countryfile.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/companion.h"
#include "labels/labeltables.h"

#include <QDir>
#include <QFileInfo>
#include <QObject>

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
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
    double walkSeconds = 0;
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
    // The copy is on disk only once synced, as the build's own copy is.
    command += " && sync";
    for (const fs::path& f : familyOf(db))
        command += " '" + (to / f.filename()).string() + "'";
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
        engine::Session().AddStandardAlias(QString::fromLatin1(labels::kAliasName), QString::fromStdString(data.string()),
                                   QStringLiteral("PARADOX"));
        korvelsetup::WriteTable(QString::fromStdString(data.string()), korvelsetup::LabelTable());
        log->SetTableName(QString::fromStdString(db.string()));
    }
    QObject owner;
    engine::TTable* log = labels::MakeLogTable(&owner);
    engine::TwwQuery* query = labels::MakeLabelQuery(&owner);
    engine::TwwTable* labels = labels::MakeLabelTable(&owner);
};

// The country file the program reads when none is chosen; none when it is
// not installed.
std::optional<bureau::TCountryFile> packagedCountryFile()
{
    const QString path = bureau::FindCountryFile(QString());
    if (path.isEmpty() || !QFileInfo::exists(path))
        return std::nullopt;
    return bureau::TCountryFile::Load(path);
}

// Steps 1 to 11 over the log, into a fresh data directory.
Figures buildLabels(const fs::path& db, const fs::path& data)
{
    TComponents c(db, data);
    const auto start = Clock::now();
    // With the country file the program reads, and told of the progress as
    // the program's window is, which only shows it.
    const std::optional<bureau::TCountryFile> countryFile = packagedCountryFile();
    qint64 reports = 0;
    const labels::TLabelCounts counts = labels::BuildLabels(*c.log, *c.query, *c.labels, countryFile ? &*countryFile : nullptr,
                                            [&](labels::TBuildStep, qint64, qint64) {
                                                ++reports;
                                                return true;
                                            });
    const double seconds = since(start);
    Figures f{seconds, peakMb(), double(counts.QsosSelected), double(counts.LabelsWritten)};
    return f;
}

// The same steps timed one by one: the copy, the query's open (its sort),
// and the walk that fills the label table, with the companion rows unless
// `labelsAlone`.
Figures buildInParts(const fs::path& db, const fs::path& data, bool labelsAlone = false)
{
    TComponents c(db, data);
    Figures f;
    auto start = Clock::now();
    c.log->Open();
    labels::CopyLogTable(c.log->DBHandle(), c.log->TableName(), labels::WorkingCopyPath(*c.query));
    c.log->Close();
    f.copySeconds = since(start);
    start = Clock::now();
    c.query->Open();
    f.queryOpenSeconds = since(start);
    start = Clock::now();
    c.labels->Open();
    // Each label record with its companion row, as the build writes them.
    labels::TLabelInfoWriter info(QString::fromStdString(data.string()), QStringLiteral("bench"));
    FillLabels(*c.query, *c.labels, labelsAlone ? nullptr : &info);
    c.labels->Close();
    f.fillSeconds = since(start);
    return f;
}

// The label query walked as the builder walks it, reading the same fields of
// every row in the same way (the label's Country and Prefix at the first QSO
// of each label) and writing nothing: what the fill costs without its writes.
Figures walkOnly(const fs::path& db, const fs::path& data)
{
    TComponents c(db, data);
    c.log->Open();
    labels::CopyLogTable(c.log->DBHandle(), c.log->TableName(), labels::WorkingCopyPath(*c.query));
    c.log->Close();
    c.query->Open();
    const auto field = [&](const char* name) { return c.query->FieldByName(QString::fromLatin1(name)); };
    engine::TField *call = field("Call"), *country = field("Country"), *prefix = field("Prefix"),
                   *route = field("Route"), *date = field("Date"), *time = field("Time"), *band = field("Band"),
                   *mode = field("Mode"), *sent = field("Sent"), *qrcvd = field("QRcvd");
    Figures f;
    QString labelCall;
    int slot = 5;
    const auto start = Clock::now();
    for (; !c.query->Eof(); c.query->Next()) {
        const QString text = call->AsString();
        if (text.trimmed().isEmpty())
            continue;
        if (slot == 5 || labelCall != text) {
            labelCall = text.left(labels::kLabelCallWidth);   // as the label stores it
            f.labels += double(country->AsString().size() + prefix->AsString().size());
            slot = 1;
        }
        f.labels += double(route->AsString().size());
        if (slot <= 4) {
            f.labels += double(date->Value().toDate().day() + time->Value().toTime().minute());
            f.labels += double(band->Value().toLongLong() + mode->Value().toString().size());
            f.labels += double(sent->AsString().size()) + (qrcvd->AsBoolean() ? 1 : 0);
        }
        ++slot;
    }
    f.walkSeconds = since(start);
    return f;
}

void freshDirectory(const fs::path& dir)
{
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::string(argv[1]) == "--fill-only") {
        const fs::path work = fs::path(argv[2]) / "work";
        freshDirectory(work);
        const Figures f = buildInParts(fs::path(argv[2]) / "log1m.DB", work);
        std::printf("fill %.3f s\n", f.fillSeconds);
        fs::remove_all(work);
        return 0;
    }
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "korvel-labels-bench";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    fs::create_directories(dir);
    struct Log {
        const char* name;
        std::uint64_t records;
        std::vector<double> buildSeconds;
        double peak = 0;
    };
    std::vector<Log> logs = {{"log100k.DB", 100'000, {}}, {"log1m.DB", 1'000'000, {}}};
    for (Log& log : logs) {
        const fs::path db = dir / log.name;
        if (!loggen::isCurrentLog(db, log.records)) {
            std::printf("generating %s (%llu QSOs)...\n", db.c_str(), (unsigned long long)log.records);
            std::fflush(stdout);
            Figures unused;
            if (!inChild(unused, [&] { loggen::writeLog(db, 1, log.records); return Figures{}; }))
                return 1;
        }
        const fs::path work = dir / "work";
        decodeOnce(db);   // warm the page cache
        bench::Paired buildVsFloor, fillVsWalk, aloneVsWalk;
        std::vector<double> cps, decodes, copies, opens, peaks;
        Figures command;
        for (int round = 0; round < rounds; ++round) {
            Figures cp, decode, parts, alone, walk;
            freshDirectory(work);
            if (!inChild(cp, [&] { return copyWithCp(db, work); }))
                return 1;
            if (!inChild(decode, [&] { return decodeOnce(db); }))
                return 1;
            freshDirectory(work);
            if (!inChild(command, [&] { return buildLabels(db, work); }))
                return 1;
            freshDirectory(work);
            if (!inChild(parts, [&] { return buildInParts(db, work); }))
                return 1;
            freshDirectory(work);
            if (!inChild(walk, [&] { return walkOnly(db, work); }))
                return 1;
            freshDirectory(work);
            if (!inChild(alone, [&] { return buildInParts(db, work, true); }))
                return 1;
            buildVsFloor.add(command.seconds, cp.seconds + decode.seconds);
            fillVsWalk.add(parts.fillSeconds, walk.walkSeconds);
            aloneVsWalk.add(alone.fillSeconds, walk.walkSeconds);
            cps.push_back(cp.seconds);
            decodes.push_back(decode.seconds);
            copies.push_back(parts.copySeconds);
            opens.push_back(parts.queryOpenSeconds);
            peaks.push_back(command.peakMb);
            log.buildSeconds.push_back(command.seconds);
        }
        fs::remove_all(work);
        const auto micros = [&](const bench::Paired& pairs) {
            std::vector<double> each;
            for (std::size_t i = 0; i < pairs.a.size(); ++i)
                each.push_back((pairs.a[i] - pairs.b[i]) * 1e6 / std::max(1.0, command.labels));
            return each;
        };
        std::printf("%s: %llu QSOs, %.0f selected, %.0f label records; %d rounds\n", log.name,
                    (unsigned long long)log.records, command.selected, command.labels, rounds);
        bench::printSpread("  cp of the family + sync: ", bench::spread(cps), "s");
        bench::printSpread("  one decode pass:         ", bench::spread(decodes), "s");
        bench::printSpread("  label build (steps 1-11):", bench::spread(buildVsFloor.a), "s");
        bench::printRatio("  ratio build/(cp+sync+decode), round by round:", buildVsFloor);
        bench::printSpread("  apart: table copy        ", bench::spread(copies), "s");
        bench::printSpread("         query open (sort) ", bench::spread(opens), "s");
        bench::printSpread("         walk and fill     ", bench::spread(fillVsWalk.a), "s");
        bench::printSpread("         walk alone        ", bench::spread(fillVsWalk.b), "s");
        bench::printSpread("         fill, labels alone", bench::spread(aloneVsWalk.a), "s");
        bench::printSpread("  writing one label record with its companion row (fill - walk, paired):",
                           bench::spread(micros(fillVsWalk)), "us", "%.2f");
        bench::printSpread("  writing one label record alone (fill without the companion - walk, paired):",
                           bench::spread(micros(aloneVsWalk)), "us", "%.2f");
        log.peak = bench::spread(peaks).max;
        std::printf("  peak memory of the build: %.1f MB at most\n", log.peak);
        std::fflush(stdout);
    }
    const Log& small = logs[0];
    const Log& large = logs[1];
    const double n = double(large.records) / double(small.records);
    const double nlogn = n * std::log(double(large.records)) / std::log(double(small.records));
    std::printf("growth 100k -> 1M: time x%.2f (medians; n: x%.0f, n log n: x%.2f), peak memory %.1f MB -> %.1f MB\n",
                bench::spread(large.buildSeconds).median / bench::spread(small.buildSeconds).median, n, nlogn,
                small.peak, large.peak);
    return 0;
}
