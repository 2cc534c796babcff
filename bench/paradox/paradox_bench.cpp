// Decode throughput of a big logbook against a plain read of its bytes, and
// peak memory for two log sizes (streaming keeps it flat).
//
//   paradox-bench [DIR]   logs are made in DIR (default: $TMPDIR/korvel-paradox-bench)
//                         and reused when already there.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "loggen.h"
#include "measure.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Raw read and decode are timed in turn, round after round (raw, decode,
// raw, decode ...), so that both see the same state of the machine; the
// ratio is taken round by round. What crosses the pipe from the child is
// plain numbers: the median, least and largest of each.
constexpr int kRounds = 7;

struct Figures {
    double bytes = 0;
    bench::Spread raw, decode, ratio;   // seconds, seconds, decode speed / raw speed
    double records = 0;
    double peakKb = 0;
    double checksum = 0;
};

double seconds(Clock::time_point since) {
    return std::chrono::duration<double>(Clock::now() - since).count();
}

std::vector<fs::path> dataFiles(const fs::path& db) {
    std::vector<fs::path> files{db};
    for (const auto& f : paradox::familyFiles(db)) {
        std::string ext = f.extension().string();
        for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
        if (ext == ".mb") files.push_back(f);
    }
    return files;
}

// Reads the files through like `cat FILE > /dev/null`; returns the bytes read.
double readThrough(const std::vector<fs::path>& files) {
    static std::vector<char> buffer(128 * 1024);
    double total = 0;
    for (const auto& f : files) {
        const int fd = ::open(f.c_str(), O_RDONLY);
        if (fd < 0) continue;
        for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += double(n);
        ::close(fd);
    }
    return total;
}

// Touches every value: its kind, and the length of a text. A consumer that
// dispatches on every value (std::visit) adds a cost of its own that is not
// the decoder's.
std::uint64_t weigh(const paradox::Value& v) {
    const auto* text = std::get_if<std::string>(&v);
    return v.index() + (text ? text->size() : 0);
}

double decodeThrough(const fs::path& db, Figures& f) {
    const auto start = Clock::now();
    const paradox::Table table = paradox::Table::open(db);
    paradox::Record record;
    std::uint64_t checksum = 0, records = 0;
    for (auto cursor = table.cursor(); cursor.next();) {
        cursor.record(record);
        for (const auto& v : record) checksum += weigh(v);
        ++records;
    }
    const double s = seconds(start);
    f.records = double(records);
    f.checksum = double(checksum);
    return s;
}

Figures measure(const fs::path& db) {
    Figures f;
    const auto files = dataFiles(db);
    readThrough(files);   // warm the page cache
    bench::Paired decodeVsRaw;
    for (int round = 0; round < kRounds; ++round) {
        const auto start = Clock::now();
        f.bytes = readThrough(files);
        const double raw = seconds(start);
        decodeVsRaw.add(decodeThrough(db, f), raw);
    }
    f.raw = bench::spread(decodeVsRaw.b);
    f.decode = bench::spread(decodeVsRaw.a);
    // Speed ratio decode/raw is the time ratio raw/decode.
    std::vector<double> speedRatios;
    for (double r : decodeVsRaw.ratios()) speedRatios.push_back(r > 0 ? 1 / r : 0);
    f.ratio = bench::spread(speedRatios);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    f.peakKb = double(usage.ru_maxrss);
    return f;
}

bool inChild(Figures& out, const auto& work) {
    return bench::inChild(out, work, "paradox-bench");
}

}  // namespace

int main(int argc, char** argv) {
    const char* tmp = std::getenv("TMPDIR");
    const fs::path dir = argc > 1 ? fs::path(argv[1]) : fs::path(tmp ? tmp : "/tmp") / "korvel-paradox-bench";
    fs::create_directories(dir);
    struct Log {
        const char* name;
        std::uint64_t records;
        Figures figures;
    };
    std::vector<Log> logs = {{"log100k.DB", 100'000, {}}, {"log1m.DB", 1'000'000, {}}};
    for (auto& log : logs) {
        const fs::path db = dir / log.name;
        if (!loggen::isCurrentLog(db, log.records)) {
            std::printf("generating %s (%llu records)...\n", db.c_str(), (unsigned long long)log.records);
            std::fflush(stdout);
            const auto start = Clock::now();
            Figures unused;
            if (!inChild(unused, [&] { loggen::writeLog(db, 1, log.records); return Figures{}; })) return 1;
            std::printf("  generated in %.1f s\n", seconds(start));
        }
        if (!inChild(log.figures, [&] { return measure(db); })) return 1;
        const Figures& f = log.figures;
        const double mb = f.bytes / 1e6;
        std::printf("%s: %.0f records, %.1f MB in .DB + .MB; %d paired rounds\n", log.name, f.records, mb, kRounds);
        std::printf("  raw read (warm cache): median %8.1f MB/s  (%.3f s; min %.3f, max %.3f)\n", mb / f.raw.median,
                    f.raw.median, f.raw.min, f.raw.max);
        std::printf("  decode every field:    median %8.1f MB/s  (%.3f s; min %.3f, max %.3f; %.0f records/s)\n",
                    mb / f.decode.median, f.decode.median, f.decode.min, f.decode.max, f.records / f.decode.median);
        std::printf("  ratio decode/raw speed, round by round: median %.3f (min %.3f, max %.3f)  (goal >= 0.25)\n",
                    f.ratio.median, f.ratio.min, f.ratio.max);
        std::printf("  peak memory (maxrss):  %8.1f MB\n", f.peakKb / 1024);
        std::fflush(stdout);
    }
    std::printf("peak memory 100k -> 1M records: %.1f MB -> %.1f MB\n", logs[0].figures.peakKb / 1024,
                logs[1].figures.peakKb / 1024);
    return 0;
}
