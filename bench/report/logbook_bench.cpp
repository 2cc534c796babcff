// The built-in log book printed to PDF over 10,000 and 100,000 contacts of a
// scratch "Harwick" database. Each size runs in a child process of its own,
// so that its peak resident memory is its own; printing streams its pages,
// so the peak should not grow with the number of contacts.
//
//   logbook-bench [CONTACTS...]     (default: 10000 100000)
#include "harwick.h"

#include "reporting/logbook.h"

#include "report/generator/pagegenerator.h"
#include "report/generator/print.h"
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
    for (int contacts : sizes) {
        const pid_t child = fork();
        if (child == 0) {
            const int rc = runOne(argc > 0 ? 1 : 0, argv, contacts);
            std::fflush(stdout);
            std::_Exit(rc);
        }
        int status = 0;
        waitpid(child, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            ++failures;
    }
    return failures == 0 ? 0 : 1;
}
