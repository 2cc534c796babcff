// report-print TEMPLATE OUT.pdf
// report-print --item NAME --alias ALIAS OUT.pdf
//
// Prints a report to a PDF file; its data views open through the engine's
// aliases. Exit 0, or one line on standard error and exit 1.
#include "reportsource.h"

#include "myChkBoxRegistration.h"

#include "report/devices/errors.h"
#include "report/generator/print.h"
#include "report/model/errors.h"
#include "report/model/report.h"

#include "engine/errors.h"

#include <QGuiApplication>

#include <cstdio>
#include <optional>

namespace {

struct Options {
    QString templateFile;
    QString item;
    QString alias;
    QString pdf;
};

const char* const kUsage =
    "usage: report-print TEMPLATE OUT.pdf | report-print --item NAME --alias ALIAS OUT.pdf";

std::optional<Options> parse(const QStringList& args)
{
    Options o;
    QStringList positional;
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--item") || a == QLatin1String("--alias")) {
            if (i + 1 >= args.size())
                return std::nullopt;
            (a == QLatin1String("--item") ? o.item : o.alias) = args[++i];
        } else if (a.startsWith(QLatin1String("--"))) {
            return std::nullopt;
        } else {
            positional << a;
        }
    }
    const bool stored = !o.item.isEmpty() || !o.alias.isEmpty();
    if (stored) {
        if (o.item.isEmpty() || o.alias.isEmpty() || positional.size() != 1)
            return std::nullopt;
        o.pdf = positional[0];
    } else {
        if (positional.size() != 2)
            return std::nullopt;
        o.templateFile = positional[0];
        o.pdf = positional[1];
    }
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
    qInstallMessageHandler(quietQt);
    QGuiApplication app(argc, argv);
    // Stored reports may hold the program's own check boxes.
    const TmyChkBoxRegistration checkBoxes;

    const std::optional<Options> options = parse(QCoreApplication::arguments());
    if (!options)
        return fail(QString::fromLatin1(kUsage));

    try {
        TppReport report;
        if (options->templateFile.isEmpty())
            reportprint::loadStoredItem(report, options->alias, options->item);
        else
            reportprint::loadTemplateFile(report, options->templateFile);
        report::printToPdf(report, options->pdf);
    } catch (const EReportError& e) {
        return fail(e.Message());
    } catch (const EDatabaseError& e) {
        return fail(e.Message());
    } catch (const std::exception& e) {
        return fail(QString::fromLocal8Bit(e.what()));
    }
    return 0;
}
