/*
 * Runs a program to its end under a time limit and collects its exit code and output; the prefix
 * constructor uses this to run `cmake --install` into its temporary directory and keeps the
 * result.
 */
#include "support.h"

#include <QDir>
#include <QProcess>

ProcessRun runProcess(const QString& program, const QStringList& args, const QProcessEnvironment& env,
                      int timeoutMs)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(program, args);
    ProcessRun run;
    run.finished = process.waitForFinished(timeoutMs) && process.exitStatus() == QProcess::NormalExit;
    // Still running here means the time ran out: the kill and second wait make the exit code below
    // that of an ended process.
    if (process.state() != QProcess::NotRunning) {
        process.kill();
        process.waitForFinished();
    }
    run.exitCode = process.exitCode();
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

InstalledPrefix::InstalledPrefix()
    : install_(runProcess(QStringLiteral(CMAKE_PROGRAM),
                          {QStringLiteral("--install"), QStringLiteral(KORVEL_BUILD_DIR), QStringLiteral("--prefix"),
                           dir_.path()}))
{
}

QString InstalledPrefix::path(const QString& relative) const
{
    return relative.isEmpty() ? dir_.path() : QDir(dir_.path()).filePath(relative);
}
