// The program's start-up and run.
#pragma once

#include <memory>

namespace app {

class TKorvelApplication;
class TmyEndUserSolution;

// The alias check and the check of its directory, then the main window. On a
// failure the error box shows the engine's message and the answer is nullptr,
// as it is when the user closes the box about an alias directory without
// tables: the program ends.
std::unique_ptr<TmyEndUserSolution> StartUp(TKorvelApplication& app);

// Start-up and the message loop; the program's exit code.
int RunKorvelReporter(TKorvelApplication& app);

}  // namespace app
