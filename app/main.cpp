#include "application.h"
#include "myChkBoxRegistration.h"
#include "startup.h"

#include "report/designer/designer.h"

int main(int argc, char** argv)
{
    // The designer's palette procedure comes first; the check boxes are
    // registered with it before the application object and the main window
    // exist, and withdrawn when the program ends.
    designer::InitializeDesigner();
    const components::TmyChkBoxRegistration checkBoxes;
    app::TKorvelApplication app(argc, argv);
    return app::RunKorvelReporter(app);
}
