/*
 * Gives report tests a scratch database, runs report-print on it and puts result files in the
 * output folder. The constructor points XDG_CONFIG_HOME at a scratch folder and runReportPrint
 * passes the current environment on, so a HarwickDatabase has to be built before the program is
 * started.
 */
#include "logbookfixture.h"

#include "harwick.h"

#include <QDir>
#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <filesystem>
#include <stdexcept>

namespace reportingtest {

HarwickDatabase::HarwickDatabase(int contacts) : m_contacts(contacts)
{
    if (!m_config.isValid() || !m_data.isValid())
        throw std::runtime_error("no scratch folder");
    qputenv("XDG_CONFIG_HOME", m_config.path().toLocal8Bit());
    harwick::writeContacts(m_data.path(), contacts);
    harwick::addAlias(m_data.path());
}

QString outputPath(const QString& fileName)
{
    const QString dir = QStringLiteral(KORVEL_TEST_OUTPUT_DIR);
    QDir().mkpath(dir);
    return QDir(dir).filePath(fileName);
}

void publishOutput(const QString& file, const QString& fileName)
{
    const QString target = outputPath(fileName);
    const QString part = target + QStringLiteral(".part-%1").arg(QCoreApplication::applicationPid());
    // QFile::copy refuses to overwrite, so a leftover with the same process id would make it fail.
    QFile::remove(part);
    if (!QFile::copy(file, part))
        throw std::runtime_error("cannot copy " + file.toStdString() + " to " + part.toStdString());
    // Replaces an existing target, which QFile::rename would refuse; both names share one folder,
    // so it stays a plain rename.
    std::filesystem::rename(part.toStdString(), target.toStdString());
}

RunResult runReportPrint(const QStringList& args)
{
    QProcess process;
    process.setProcessEnvironment(QProcessEnvironment::systemEnvironment());
    process.start(QStringLiteral(KORVEL_REPORT_PRINT), args);
    RunResult r;
    if (!process.waitForFinished(120000)) {
        process.kill();
        process.waitForFinished();
        r.err = QStringLiteral("report-print did not finish");
        return r;
    }
    // exitCode() means nothing after a crash, so a crash gives -1, as a timeout does.
    r.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    r.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    r.err = QString::fromLocal8Bit(process.readAllStandardError());
    return r;
}

}  // namespace reportingtest
