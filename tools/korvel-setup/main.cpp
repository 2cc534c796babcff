// korvel-setup [--force] DIR: lays the program's data tables in DIR.
#include "datadir.h"
#include "options.h"

#include "readyreports.h"

#include "engine/engine.h"

#include <QGuiApplication>
#include <QStringList>
#include <QTextStream>

#include <exception>

namespace {

const options::CommandLine kCommandLine(
    "korvel-setup", {"[--force] DIR"},
    "Lays the program's data tables (the report repository, the label table and\n"
    "a sample log) in the directory DIR, which must exist. Tables that exist are\n"
    "kept unless --force is given. A new repository gets the ready QSL label\n"
    "reports in its folder \"QSL Labels\"; in a kept one, ready reports still as an\n"
    "earlier set-up stored them are renewed.",
    {{"--force", "", "replace the tables that exist"}});

}  // namespace

int main(int argc, char** argv)
{
    options::Parsed parsed;
    if (const auto exitCode = kCommandLine.parse(argc, argv, parsed))
        return *exitCode;
    if (parsed.operands.size() != 1)
        return kCommandLine.usageError("one directory expected");

    // Report layouts measure their fonts: a GUI application without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QTextStream err(stderr);
    try {
        const QString directory = QString::fromLocal8Bit(parsed.operands.front());
        // The ready reports are renewed while the directory is held, so a
        // second run cannot replace a table the renewal reads. A cut-off
        // table copy left there would make the renewal wait for the copy
        // lock, which the hold takes too: then it runs after the hold.
        bool renewedHeld = false;
        const korvelsetup::TSetUpResult result = korvelsetup::SetUpDataDirectory(
            directory, parsed.has("--force"), korvelsetup::ReadyReportsSeed(directory), [&] {
                if (engine::HasInterruptedCopies(directory))
                    return QStringList();
                renewedHeld = true;
                return korvelsetup::RenewReadyReports(directory);
            });
        const QStringList renewed = renewedHeld ? result.Renewed : korvelsetup::RenewReadyReports(directory);
        QTextStream out(stdout);
        for (const QString& name : result.Created)
            out << "created " << name << '\n';
        for (const QString& name : result.Kept)
            out << "kept " << name << '\n';
        for (const QString& name : renewed)
            out << "renewed " << name << '\n';

        return 0;
    } catch (const std::exception& e) {
        err << "korvel-setup: " << e.what() << '\n';
        return 1;
    }
}
