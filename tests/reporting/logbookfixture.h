// A scratch engine configuration holding the alias "Harwick" over a fresh
// "Contacts.DB", and the tools to print and inspect the log book.
#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace reportingtest {

// Sets XDG_CONFIG_HOME to a scratch folder for this process (and for the
// programs it starts) and fills a scratch "Harwick" database with `contacts`
// contacts.
class HarwickDatabase {
public:
    explicit HarwickDatabase(int contacts);

    QString dataDir() const { return m_data.path(); }
    QString configDir() const { return m_config.path(); }
    int contacts() const { return m_contacts; }

private:
    QTemporaryDir m_config;
    QTemporaryDir m_data;
    int m_contacts;
};

// Where tests leave files to look at: <build>/test-output, created on demand.
QString outputPath(const QString& fileName);

// Copies `file` to outputPath(fileName) in one step (tests running at the
// same time may publish the same name; readers never see half a file).
void publishOutput(const QString& file, const QString& fileName);

struct RunResult {
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs the report-print binary with the process's environment.
RunResult runReportPrint(const QStringList& args);

}  // namespace reportingtest
