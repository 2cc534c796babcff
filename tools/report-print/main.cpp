// report-print TEMPLATE OUT.pdf
// report-print --item NAME --alias ALIAS OUT.pdf
//
// Prints a report to a PDF file; its data views open through the engine's
// aliases. Exit 0 (a line on standard error counts the texts printed
// clipped, if any); a failed print: one line on standard error and exit 1; a
// usage error: the usage on standard error and exit 2.
#include "options.h"
#include "reportsource.h"

#include "myChkBoxRegistration.h"

#include "reporting/newlabelreport.h"

#include "report/draw/errors.h"
#include "report/output/print.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "engine/errors.h"

#include <QGuiApplication>

#include <cstdio>
#include <string>
#include <variant>

namespace {

struct Options {
    QString templateFile;
    QString item;
    QString alias;
    QString pdf;
};

const options::CommandLine kCommandLine(
    "report-print", {"TEMPLATE OUT.pdf", "--item NAME --alias ALIAS OUT.pdf"},
    "Prints a report to the PDF file OUT.pdf: the report template file TEMPLATE,\n"
    "or the report NAME stored in the item table (rbItem.DB) of the directory of\n"
    "the database alias ALIAS.",
    {{"--item", "NAME", "the stored report to print"},
     {"--alias", "ALIAS", "the alias whose directory holds the item table"}});

// The options, or the problem that makes them a usage error.
std::variant<Options, std::string> interpret(const options::Parsed& parsed)
{
    Options o;
    o.item = QString::fromLocal8Bit(parsed.value("--item"));
    o.alias = QString::fromLocal8Bit(parsed.value("--alias"));
    const auto& operands = parsed.operands;
    if (parsed.has("--item") || parsed.has("--alias")) {
        if (o.item.isEmpty() || o.alias.isEmpty())
            return std::string("--item and --alias go together");
        if (operands.size() != 1)
            return std::string("one output file expected after a stored report");
        o.pdf = QString::fromLocal8Bit(operands[0]);
        return o;
    }
    if (operands.size() != 2)
        return std::string("a template file and an output file expected");
    o.templateFile = QString::fromLocal8Bit(operands[0]);
    o.pdf = QString::fromLocal8Bit(operands[1]);
    return o;
}

// Standard error carries the one line of a failure and nothing else: Qt's
// own notices (no runtime directory, and the like) are dropped.
void quietQt(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "report-print: %s\n", message.simplified().toLocal8Bit().constData());
}

int fail(const QString& message)
{
    // One line, whatever the message held.
    std::fprintf(stderr, "report-print: %s\n", message.simplified().toLocal8Bit().constData());
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // A printer for scripts: no display is needed to lay out and write PDF.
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
    TppClipLog::setKeyField(reporting::kLabelKeyField);

    try {
        TppReport report;
        if (options.templateFile.isEmpty())
            reportprint::loadStoredItem(report, options.alias, options.item);
        else
            reportprint::loadTemplateFile(report, options.templateFile);
        output::printToPdf(report, options.pdf);
        // Texts that did not fit their boxes even at the smallest size.
        if (report.ClipLog().count() > 0)
            std::fprintf(stderr, "report-print: %s\n", model::ClipWarning(report.ClipLog()).toLocal8Bit().constData());
    } catch (const EReportError& e) {
        return fail(e.Message());
    } catch (const engine::EDatabaseError& e) {
        return fail(e.Message());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
