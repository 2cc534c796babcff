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

struct Figures {
    double bytes = 0;
    double rawSeconds = 0;
    double decodeSeconds = 0;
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

Figures measure(const fs::path& db) {
    Figures f;
    const auto files = dataFiles(db);
    readThrough(files);   // warm the page cache
    f.rawSeconds = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        f.bytes = readThrough(files);
        f.rawSeconds = std::min(f.rawSeconds, seconds(start));
    }
    // Decoding is timed like the raw read: the best of three rounds.
    f.decodeSeconds = 1e30;
    for (int round = 0; round < 3; ++round) {
        const auto start = Clock::now();
        const paradox::Table table = paradox::Table::open(db);
        paradox::Record record;
        std::uint64_t checksum = 0, records = 0;
        for (auto cursor = table.cursor(); cursor.next();) {
            cursor.record(record);
            for (const auto& v : record) checksum += weigh(v);
            ++records;
        }
        f.decodeSeconds = std::min(f.decodeSeconds, seconds(start));
        f.records = double(records);
        f.checksum = double(checksum);
    }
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
        const double raw = mb / f.rawSeconds, decode = mb / f.decodeSeconds;
        std::printf("%s: %.0f records, %.1f MB in .DB + .MB\n", log.name, f.records, mb);
        std::printf("  raw read (warm cache): %8.1f MB/s  (%.3f s)\n", raw, f.rawSeconds);
        std::printf("  decode every field:    %8.1f MB/s  (%.3f s, %.0f records/s)\n", decode,
                    f.decodeSeconds, f.records / f.decodeSeconds);
        std::printf("  ratio decode/raw:      %8.3f  (goal >= 0.25)\n", decode / raw);
        std::printf("  peak memory (maxrss):  %8.1f MB\n", f.peakKb / 1024);
        std::fflush(stdout);
    }
    std::printf("peak memory 100k -> 1M records: %.1f MB -> %.1f MB\n", logs[0].figures.peakKb / 1024,
                logs[1].figures.peakKb / 1024);
    return 0;
}
