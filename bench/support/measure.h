// What the benchmarks share: wall-clock seconds, the process's peak memory,
// and running one measurement in a child process so that the peak memory it
// reports is its own alone.
#pragma once

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <exception>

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

}  // namespace bench
