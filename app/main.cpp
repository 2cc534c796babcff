#include "application.h"
#include "myChkBoxRegistration.h"
#include "startup.h"

int main(int argc, char** argv)
{
    // The check boxes are registered before the application object and the
    // main window exist, and withdrawn when the program ends.
    const TmyChkBoxRegistration checkBoxes;
    TKorvelApplication app(argc, argv);
    return RunKorvelReporter(app);
}
