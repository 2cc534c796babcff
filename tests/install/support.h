// Installing this build into a scratch prefix, and running programs.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

struct ProcessRun {
    bool finished = false;
    int exitCode = -1;
    QString out;
    QString err;
};

ProcessRun runProcess(const QString& program, const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment(),
                      int timeoutMs = 120000);

// A scratch prefix holding `cmake --install` of this build.
class InstalledPrefix {
public:
    InstalledPrefix();
    bool ok() const { return install_.finished && install_.exitCode == 0; }
    QString failure() const { return install_.out + install_.err; }
    QString path(const QString& relative = {}) const;

private:
    QTemporaryDir dir_;
    ProcessRun install_;
};
