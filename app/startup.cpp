#include "startup.h"

#include "aliascheck.h"
#include "application.h"
#include "myEURpt.h"

std::unique_ptr<TmyEndUserSolution> StartUp(TKorvelApplication& app)
{
    std::unique_ptr<TmyEndUserSolution> window;
    const bool started = app.Guard([&] {
        app.ChooseProgramDirectory();
        RunAliasCheck(app);
        if (CheckAliasDirectory(app))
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
