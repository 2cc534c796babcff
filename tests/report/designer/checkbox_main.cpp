#include "myChkBoxRegistration.h"

#include "report/designer/designer.h"
#include "report/model/customcomponent.h"

#include <QApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Saved window placements go to a folder of this run only.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    // The program's order: the designer's procedure, then the check boxes,
    // then the application object.
    designer::InitializeDesigner();
    const components::TmyChkBoxRegistration checkBoxes;
    QApplication app(argc, argv);
    TppCustomComponent::setPixelsPerInch(96);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
