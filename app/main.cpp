#include "application.h"
#include "startup.h"

int main(int argc, char** argv)
{
    TKorvelApplication app(argc, argv);
    return RunKorvelReporter(app);
}
