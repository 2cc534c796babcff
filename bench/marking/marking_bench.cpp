// Marking printed QSOs as sent in a generated log of 1,000,000 QSOs: every
// unsent QSO at once, and a typical print run of 1,000, each paired in the
// same round with `cp` of the log's family, flushed (the floor of the backup every
// marking makes). Rounds interleave the three in turning order; each run is
// a child process of its own on a fresh copy of the log, and the figures are
// medians with their min and max.
//
//   marking-bench [DIR] [ROUNDS]   the log is made in DIR (default:
//                                  $TMPDIR/korvel-marking-bench) and reused
#include "loggen.h"

#include "marking/marking.h"
#include "paradox/table.h"

#include <QDir>
#include <QFile>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "measure.h"

namespace {

namespace fs = std::filesystem;
using bench::Clock;
using bench::since;

struct Figures {
    double seconds = 0;
    double peakMb = 0;
    double marked = 0;
};

// The identities of the unsent QSOs with a call, every `step`-th of them,
// as the label builder would give them.
QList<marking::TQsoIdentity> unsentQsos(const fs::path& db, std::size_t step)
{
    const paradox::Table t = paradox::Table::open(db);
    const int call = t.fieldIndex("Call"), date = t.fieldIndex("Date"), time = t.fieldIndex("Time"),
              band = t.fieldIndex("Band"), mode = t.fieldIndex("Mode"), qsent = t.fieldIndex("QSent");
    QList<marking::TQsoIdentity> out;
    qint64 recNo = 0;
    std::size_t unsent = 0;
    for (auto c = t.cursor(); c.next(); ++recNo) {
        const paradox::Value sent = c.value(qsent), callValue = c.value(call);
        const auto* s = std::get_if<std::string>(&callValue);
        if ((std::holds_alternative<bool>(sent) && std::get<bool>(sent)) || !s || unsent++ % step != 0)
            continue;
        marking::TQsoIdentity q;
        q.RecNo = recNo;
        q.Call = QString::fromStdString(*s);
        int y = 0, m = 0, d = 0;
        std::get<paradox::Date>(c.value(date)).toYmd(y, m, d);
        q.Date = QDate(y, m, d);
        q.Time = QTime::fromMSecsSinceStartOfDay(std::get<paradox::Time>(c.value(time)).ms);
        q.Band = int(std::get<std::int64_t>(c.value(band)));
        q.Mode = QString::fromStdString(std::get<std::string>(c.value(mode)));
        out.append(q);
    }
    return out;
}

// Flushes the files of `dir` to the disk.
void syncFiles(const fs::path& dir)
{
    for (const auto& e : fs::directory_iterator(dir)) {
        if (!e.is_regular_file())
            continue;
        const int fd = ::open(e.path().c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0 || ::fsync(fd) != 0)
            throw std::runtime_error("cannot flush " + e.path().string());
        ::close(fd);
    }
}

// A fresh copy of the log's family in `work`, on the disk, and an empty data
// directory.
fs::path freshCopy(const fs::path& db, const fs::path& work)
{
    fs::remove_all(work);
    fs::create_directories(work / "data");
    for (const fs::path& f : paradox::familyFiles(db))
        fs::copy_file(f, work / f.filename());
    syncFiles(work);
    return work / db.filename();
}

Figures copyWithCp(const fs::path& db, const fs::path& to)
{
    std::string command = "cp";
    for (const fs::path& f : paradox::familyFiles(db))
        command += " '" + f.string() + "'";
    command += " '" + to.string() + "/'";
    const auto start = Clock::now();
    if (std::system(command.c_str()) != 0)
        throw std::runtime_error("cp failed");
    syncFiles(to);   // as durable as the backup a marking makes
    return {since(start), bench::peakMb(), 0};
}

Figures mark(const fs::path& log, const fs::path& data, const QList<marking::TQsoIdentity>& qsos)
{
    const auto start = Clock::now();
    const marking::TMarkOutcome out = marking::MarkQslSent(QString::fromStdString(log.string()), qsos, QDate(2027, 1, 2),
                                         QString::fromStdString(data.string()));
    return {since(start), bench::peakMb(), double(out.Marked)};
}

struct Series {
    const char* name;
    std::vector<Figures> runs;
    std::vector<double> ratios;   // against the cp of the same round
};

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void print(const Series& s)
{
    std::vector<double> secs, peak;
    for (const Figures& f : s.runs) {
        secs.push_back(f.seconds);
        peak.push_back(f.peakMb);
    }
    std::printf("  %-28s %8.3f s (min %.3f, max %.3f)", s.name, median(secs), *std::min_element(secs.begin(), secs.end()),
                *std::max_element(secs.begin(), secs.end()));
    if (!s.ratios.empty())
        std::printf("  x cp: %.2f (min %.2f, max %.2f)", median(s.ratios),
                    *std::min_element(s.ratios.begin(), s.ratios.end()), *std::max_element(s.ratios.begin(), s.ratios.end()));
    std::printf("  peak %.0f MB", median(peak));
    if (!s.runs.empty() && s.runs.front().marked > 0)
        std::printf("  marked %.0f", s.runs.front().marked);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "korvel-marking-bench";
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 5;
    constexpr std::uint64_t kQsos = 1'000'000;
    fs::create_directories(dir);
    const fs::path db = dir / "log1m.DB";
    if (!loggen::isCurrentLog(db, kQsos)) {
        std::printf("generating %s (%llu QSOs)...\n", db.c_str(), (unsigned long long)kQsos);
        std::fflush(stdout);
        Figures unused;
        if (!bench::inChild(unused, [&] { loggen::writeLog(db, 1, kQsos); return Figures{}; }, "marking-bench"))
            return 1;
    }
    const QList<marking::TQsoIdentity> all = unsentQsos(db, 1);
    const QList<marking::TQsoIdentity> typical = unsentQsos(db, std::size_t(all.size() / 1000));
    std::printf("%s: %llu QSOs, %lld unsent with a call; typical run: %lld of them\n", db.c_str(),
                (unsigned long long)kQsos, (long long)all.size(), (long long)typical.size());
    std::fflush(stdout);

    Series cp{"cp of the family", {}, {}}, everything{"mark every unsent QSO", {}, {}},
        thousand{"mark a typical 1,000", {}, {}};
    const fs::path work = dir / "work";
    for (int r = 0; r < rounds; ++r) {
        Figures base, a, b;
        const auto runCp = [&] {
            freshCopy(db, work);
            fs::create_directories(work / "to");
            return bench::inChild(base, [&] { return copyWithCp(db, work / "to"); }, "marking-bench");
        };
        const auto runAll = [&] {
            const fs::path log = freshCopy(db, work);
            return bench::inChild(a, [&] { return mark(log, work / "data", all); }, "marking-bench");
        };
        const auto runTypical = [&] {
            const fs::path log = freshCopy(db, work);
            return bench::inChild(b, [&] { return mark(log, work / "data", typical); }, "marking-bench");
        };
        const bool ok = r % 2 ? (runTypical() && runAll() && runCp()) : (runCp() && runAll() && runTypical());
        if (!ok)
            return 1;
        cp.runs.push_back(base);
        everything.runs.push_back(a);
        thousand.runs.push_back(b);
        everything.ratios.push_back(a.seconds / base.seconds);
        thousand.ratios.push_back(b.seconds / base.seconds);
        std::printf("round %d: cp %.3f s, every unsent %.3f s, 1,000 %.3f s\n", r + 1, base.seconds, a.seconds,
                    b.seconds);
        std::fflush(stdout);
    }
    fs::remove_all(work);
    std::printf("marking in a log of 1,000,000 QSOs, %d rounds (each marking includes its backup of the family):\n",
                rounds);
    print(cp);
    print(everything);
    print(thousand);
    return 0;
}
