// What the benchmarks share: wall-clock seconds, the process's peak memory,
// and running one measurement in a child process so that the peak memory it
// reports is its own alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double since(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Peak resident memory of this process so far, in kilobytes.
inline double peakKb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss);
}

inline double peakMb() { return peakKb() / 1024; }

// Runs `work` in a child; the figures it answers (a plain struct) come back
// through a pipe. False when the child failed; its error goes to standard
// error after `program`'s name.
template <class Figures, class Work> bool inChild(Figures& out, const Work& work, const char* program)
{
    int fds[2];
    if (pipe(fds) != 0)
        return false;
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        int status = 0;
        try {
            const Figures f = work();
            if (write(fds[1], &f, sizeof f) != ssize_t(sizeof f))
                status = 3;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", program, e.what());
            status = 2;
        }
        _exit(status);
    }
    close(fds[1]);
    const bool got = read(fds[0], &out, sizeof out) == ssize_t(sizeof out);
    close(fds[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    return got && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The least, middle and largest of a set of samples.
struct Spread {
    double min = 0, median = 0, max = 0;
};

inline Spread spread(std::vector<double> samples)
{
    if (samples.empty())
        return {};
    std::sort(samples.begin(), samples.end());
    const std::size_t n = samples.size();
    const double median = n % 2 ? samples[n / 2] : (samples[n / 2 - 1] + samples[n / 2]) / 2;
    return {samples.front(), median, samples.back()};
}

// Samples of two measurements taken in turn (A B A B ...), so that a drift of
// the machine's speed touches both alike; the ratio is taken pair by pair.
struct Paired {
    std::vector<double> a, b;

    void add(double sampleA, double sampleB)
    {
        a.push_back(sampleA);
        b.push_back(sampleB);
    }
    std::vector<double> ratios() const
    {
        std::vector<double> r;
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            r.push_back(b[i] > 0 ? a[i] / b[i] : 0);
        return r;
    }
};

// "label: median M (min m, max x)" with a unit, on one line.
inline void printSpread(const char* label, const Spread& s, const char* unit, const char* format = "%.3f")
{
    char line[256];
    std::snprintf(line, sizeof line, "%%s median %s %%s (min %s, max %s)\n", format, format, format);
    std::printf(line, label, s.median, unit, s.min, s.max);
}

inline void printRatio(const char* label, const Paired& p)
{
    const Spread r = spread(p.ratios());
    std::printf("%s median %.2f (min %.2f, max %.2f) over %zu pairs\n", label, r.median, r.min, r.max,
                p.a.size());
}

}  // namespace bench
