// korvel-labels LOG.DB [--data DIR] [--bureau]: the label build of "Reporter"
// without a window, for scripts and for checking a log.
#include "bureauorder.h"
#include "options.h"

#include "engine/errors.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/buildstate.h"
#include "labels/labeltables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

#include <exception>

namespace {

const tooloptions::CommandLine kCommandLine(
    "korvel-labels", {"LOG.DB [--data DIR] [--bureau [--cty FILE] [--electronic]]"},
    "Copies the Korvel log LOG.DB to lb.DB and rebuilds the label table QSLLabels.DB\n"
    "from its unsent QSOs, both in the data directory, as \"Reporter\" does. Prints\n"
    "the QSOs read and selected, those left out for a blank QSent, those skipped\n"
    "for a blank callsign, and the label records written. With --bureau it then\n"
    "prints the labels' bundles in QSL-bureau order with their counts, the\n"
    "electronic QSOs left out and the calls it could not place.",
    {{"--data", "DIR", "the data directory (default: where the alias korvel points)"},
     {"--bureau", "", "print the bundles in QSL-bureau order"},
     {"--cty", "FILE", "the country file (cty.dat or cty.csv; default: the packaged one)"},
     {"--electronic", "", "keep the electronic-route labels in the bundles"}});

QString databaseFor(const tooloptions::Parsed& parsed)
{
    if (!parsed.has("--data"))
        return QString::fromLatin1(kAliasName);
    const QFileInfo dir(QString::fromLocal8Bit(parsed.value("--data")));
    if (!dir.isDir())
        throw EDBEngineError(TEngineErrorKind::NotFound,
                             QStringLiteral("Directory does not exist: %1").arg(QDir::toNativeSeparators(dir.filePath())));
    return dir.absoluteFilePath();
}

}  // namespace

int main(int argc, char** argv)
{
    tooloptions::Parsed parsed;
    if (const auto exitCode = kCommandLine.parse(argc, argv, parsed))
        return *exitCode;
    if (parsed.operands.size() != 1)
        return kCommandLine.usageError("one log table expected");

    QCoreApplication app(argc, argv);
    QTextStream err(stderr);
    QString dataDir;
    try {
        const QString database = databaseFor(parsed);
        QObject owner;
        TTable* log = MakeLogTable(&owner);
        TwwQuery* query = MakeLabelQuery(&owner);
        TwwTable* labels = MakeLabelTable(&owner);
        log->SetDatabaseName(database);
        query->SetDatabaseName(database);
        labels->SetDatabaseName(database);
        log->SetTableName(QFileInfo(QString::fromLocal8Bit(parsed.operands.front())).absoluteFilePath());
        dataDir = QFileInfo(labels->FilePath()).absolutePath();

        // The country file places the calls of the companion's bureau
        // columns. It is read before the build, so that a bad one leaves the
        // tables as they were.
        const bool bureauOrder = parsed.has("--bureau");
        const QString chosen = parsed.has("--cty") ? QString::fromLocal8Bit(parsed.value("--cty")) : bureau::ChosenCountryFile();
        const std::optional<bureau::TCountryFile> countryFile = OpenCountryFile(chosen, err);
        const bureau::TCountryFile* places = countryFile ? &*countryFile : nullptr;
        const TLabelCounts built = BuildLabels(*log, *query, *labels, places);
        const TWorkingCopyCounts copy = CountWorkingCopy(database);
        QTextStream(stdout) << "read " << copy.Qsos << " QSOs, selected " << built.QsosSelected
                            << ", left out " << copy.BlankQSent << " with a blank QSent, skipped "
                            << built.BlankCallsSkipped << " with a blank callsign, wrote "
                            << built.LabelsWritten << " label records\n";
        if (bureauOrder) {
            QTextStream out(stdout);
            PrintBureauOrder(dataDir, places, parsed.has("--electronic"), out);
        }
        return 0;
    } catch (const std::exception& e) {
        QString message = QString::fromUtf8(e.what());
        message.replace(u'\n', u' ');
        err << "korvel-labels: " << message << '\n';
        // The labels that a build stopped part-way left are not all.
        if (const QString unfinished = dataDir.isEmpty() ? QString() : UnfinishedBuildWarning(dataDir); !unfinished.isEmpty())
            err << "korvel-labels: " << unfinished << '\n';
        return 1;
    }
}
