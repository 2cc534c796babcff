// The program's tests run inside the program's own application object.
#include "application.h"

#include <gtest/gtest.h>

using namespace app;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    ::testing::InitGoogleTest(&argc, argv);
    TKorvelApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
