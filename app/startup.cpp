#include "startup.h"

#include "aliascheck.h"
#include "application.h"
#include "myEURpt.h"
#include "readyreports.h"

#include <QtGlobal>

namespace app {

namespace {

// Ready reports still as an earlier set-up stored them get the current
// layouts; one that cannot be renewed now stays as it is and the start goes on.
void RenewReadyReportsAtStart(const QString& directory)
{
    try {
        korvelsetup::RenewReadyReports(directory);
    } catch (const std::exception& e) {
        qWarning("The ready label reports were not renewed: %s", e.what());
    }
}

}  // namespace

std::unique_ptr<TmyEndUserSolution> StartUp(TKorvelApplication& app)
{
    std::unique_ptr<TmyEndUserSolution> window;
    const bool started = app.Guard([&] {
        app.ChooseProgramDirectory();
        RunAliasCheck(app);
        if (!CheckAliasDirectory(app))
            return;
        RenewReadyReportsAtStart(app.ProgramDirectory());
        window = std::make_unique<TmyEndUserSolution>(app);
    });
    if (!started)
        return nullptr;
    return window;
}

int RunKorvelReporter(TKorvelApplication& app)
{
    std::unique_ptr<TmyEndUserSolution> window = StartUp(app);
    if (!window)
        return 1;
    window->show();
    return app.exec();
}

}  // namespace app
