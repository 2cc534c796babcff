// korvel-labels LOG.DB [--data DIR] [--bureau] [--print NAME --pdf OUT.pdf
// [--start N] [--mark-sent]]: the label build of "Reporter" without a window,
// for scripts and for checking a log; then the labels printed into a PDF,
// and the QSOs on them marked as QSL sent in the log.
#include "bureauorder.h"
#include "options.h"
#include "reportsource.h"

#include "myChkBoxRegistration.h"

#include "engine/database.h"
#include "engine/errors.h"
#include "engine/query.h"
#include "engine/table.h"
#include "labels/alias.h"
#include "labels/builder.h"
#include "labels/buildstate.h"
#include "labels/labeltables.h"
#include "qslround/printedlabels.h"
#include "report/output/print.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QTextStream>

#include <exception>

namespace {

const options::CommandLine kCommandLine(
    "korvel-labels",
    {"LOG.DB [--data DIR] [--bureau [--cty FILE] [--electronic]]",
     "LOG.DB [--data DIR] --print NAME --pdf OUT.pdf [--start N] [--mark-sent]"},
    "Copies the Korvel log LOG.DB to lb.DB and rebuilds the label table QSLLabels.DB\n"
    "from its unsent QSOs, both in the data directory, as \"Reporter\" does. Prints\n"
    "the QSOs read and selected, those left out for a blank QSent, those skipped\n"
    "for a blank callsign, and the label records written. With --bureau it then\n"
    "prints the labels' bundles in QSL-bureau order with their counts, the\n"
    "electronic QSOs left out and the calls it could not place. With --print, it\n"
    "prints the stored report NAME into OUT.pdf, and with --mark-sent marks\n"
    "exactly the QSOs on the labels in OUT.pdf as QSL sent in LOG.DB.",
    {{"--data", "DIR", "the data directory (default: where the alias korvel points)"},
     {"--bureau", "", "print the bundles in QSL-bureau order"},
     {"--cty", "FILE", "the country file (cty.dat or cty.csv; default: the packaged one)"},
     {"--electronic", "", "keep the electronic-route labels in the bundles"},
     {"--print", "NAME", "the stored label report to print after the build"},
     {"--pdf", "OUT.pdf", "the PDF file it prints into"},
     {"--start", "N", "the label place of the first sheet to start at (default 1)"},
     {"--mark-sent", "", "mark the QSOs on the printed labels as QSL sent"}});

struct Options {
    QString log;
    QString dataDir;   // empty: the alias
    QString report;
    QString pdf;
    int start = 1;
    bool markSent = false;
    bool bureauOrder = false;
    bool electronic = false;
    QString countryFile;
};

// The options, or the problem that makes them a usage error.
std::variant<Options, std::string> interpret(const options::Parsed& parsed)
{
    if (parsed.operands.size() != 1)
        return std::string("one log table expected");
    Options o;
    o.log = QFileInfo(QString::fromLocal8Bit(parsed.operands.front())).absoluteFilePath();
    if (parsed.has("--data"))
        o.dataDir = QString::fromLocal8Bit(parsed.value("--data"));
    o.report = QString::fromLocal8Bit(parsed.value("--print"));
    o.pdf = QString::fromLocal8Bit(parsed.value("--pdf"));
    o.markSent = parsed.has("--mark-sent");
    o.bureauOrder = parsed.has("--bureau");
    o.electronic = parsed.has("--electronic");
    o.countryFile = parsed.has("--cty") ? QString::fromLocal8Bit(parsed.value("--cty")) : bureau::ChosenCountryFile();
    if (parsed.has("--print") != parsed.has("--pdf") || (parsed.has("--print") && (o.report.isEmpty() || o.pdf.isEmpty())))
        return std::string("--print and --pdf go together");
    if ((parsed.has("--start") || o.markSent) && !parsed.has("--print"))
        return std::string("--start and --mark-sent need --print");
    if (parsed.has("--start")) {
        bool ok = false;
        o.start = QString::fromLocal8Bit(parsed.value("--start")).toInt(&ok);
        if (!ok || o.start < 1)
            return std::string("--start wants a label place from 1 on");
    }
    return o;
}

// With --data the database "korvel" is the directory given, for the build
// and for the report's data views alike; the alias is left as it is.
void openDataDirectory(engine::TDatabase& database, const QString& dataDir)
{
    const QFileInfo dir(dataDir);
    if (!dir.isDir())
        throw engine::EDBEngineError(engine::TEngineErrorKind::NotFound,
                             QStringLiteral("Directory does not exist: %1").arg(QDir::toNativeSeparators(dir.filePath())));
    database.SetDatabaseName(QString::fromLatin1(labels::kAliasName));
    database.SetParamValue(QStringLiteral("PATH"), dir.absoluteFilePath());
    database.Open();
}

void build(const Options& o, QString& dataDir, QTextStream& err)
{
    QObject owner;
    engine::TTable* log = labels::MakeLogTable(&owner);
    engine::TwwQuery* query = labels::MakeLabelQuery(&owner);
    engine::TwwTable* labels = labels::MakeLabelTable(&owner);
    log->SetTableName(o.log);
    dataDir = QFileInfo(labels->FilePath()).absolutePath();
    // The country file places the calls of the companion's bureau columns.
    // It is read before the build, so that a bad one leaves the tables as
    // they were.
    const std::optional<bureau::TCountryFile> countryFile = korvellabels::OpenCountryFile(o.countryFile, err);
    const bureau::TCountryFile* places = countryFile ? &*countryFile : nullptr;
    const labels::TLabelCounts built = labels::BuildLabels(*log, *query, *labels, places);
    const labels::TWorkingCopyCounts copy = labels::CountWorkingCopy(QString::fromLatin1(labels::kAliasName));
    QTextStream out(stdout);
    out << "read " << copy.Qsos << " QSOs, selected " << built.QsosSelected << ", left out " << copy.BlankQSent
        << " with a blank QSent, skipped " << built.BlankCallsSkipped << " with a blank callsign, wrote "
        << built.LabelsWritten << " label records\n";
    if (o.bureauOrder) {
        out.flush();
        korvellabels::PrintBureauOrder(dataDir, places, o.electronic, out);
    }
}

void printAndMark(const Options& o, const QString& dataDir)
{
    QTextStream out(stdout);
    TppReport report;
    reportprint::loadStoredItem(report, QString::fromLatin1(labels::kAliasName), o.report);
    report.setStartLabel(o.start - 1);
    devices::PrintedPages printed;
    const int pages = output::printToPdf(report, o.pdf, {}, &printed);
    qint64 records = 0;
    for (const QList<qint64>& page : printed.Pages)
        records += page.size();
    out << "printed " << pages << " pages with " << records << " label records to " << o.pdf << '\n';
    if (!o.markSent)
        return;
    const qslround::TPrintedLabels labels = qslround::PrintedLabels(dataDir, printed.Table, printed.Pages);
    if (!labels.Refusal.isEmpty())
        throw EReportError(labels.Refusal);
    QList<int> all;
    for (int page = 1; page <= int(labels.Pages.size()); ++page)
        all.append(page);
    const qslround::TMarkSelection selection = SelectPages(labels, all);
    if (selection.Qsos.isEmpty()) {
        out << "marked 0 QSOs: no label was printed\n";
        return;
    }
    const marking::TMarkOutcome outcome =
        marking::MarkQslSent(labels.LogPath, selection.Qsos, QDateTime::currentDateTimeUtc().date(), dataDir);
    out << "marked " << outcome.Marked << " QSOs on " << selection.Labels << " labels as QSL sent in "
        << QDir::toNativeSeparators(outcome.LogPath) << "; skipped " << outcome.AlreadySent << " already sent, "
        << outcome.Changed.size() << " changed in the log\n";
    for (const marking::TQsoIdentity& q : outcome.Changed)
        out << "skipped record " << q.RecNo << " (" << q.Call << "): it changed in the log since the labels were built\n";
}

// Standard error carries our own lines and nothing else: Qt's own notices
// (no runtime directory, and the like) are dropped.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << "korvel-labels: " << message.simplified() << '\n';
}

}  // namespace

int main(int argc, char** argv)
{
    // No display is needed to lay out and write a PDF.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    options::Parsed parsed;
    if (const auto exitCode = kCommandLine.parse(argc, argv, parsed))
        return *exitCode;
    const auto interpreted = interpret(parsed);
    if (const auto* problem = std::get_if<std::string>(&interpreted))
        return kCommandLine.usageError(*problem);
    const Options& options = std::get<Options>(interpreted);

    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    // Stored reports may hold the program's own check boxes.
    const components::TmyChkBoxRegistration checkBoxes;
    QTextStream err(stderr);
    QString dataDir;
    const auto fail = [&](QString message) {
        message.replace(u'\n', u' ');
        err << "korvel-labels: " << message << '\n';
        // The labels that a build stopped part-way left are not all.
        if (const QString unfinished = dataDir.isEmpty() ? QString() : labels::UnfinishedBuildWarning(dataDir); !unfinished.isEmpty())
            err << "korvel-labels: " << unfinished << '\n';
        return 1;
    };
    try {
        engine::TDatabase database;
        if (!options.dataDir.isEmpty())
            openDataDirectory(database, options.dataDir);
        build(options, dataDir, err);
        if (!options.report.isEmpty())
            printAndMark(options, dataDir);
        return 0;
    } catch (const EReportError& e) {
        return fail(e.Message());
    } catch (const marking::EMarkingError& e) {
        return fail(e.message());
    } catch (const std::exception& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
