#include "app/CSorvikApp.h"

int main(int argc, char** argv)
{
    CSorvikApp app(argc, argv);
    app.InitInstance();
    const int exitCode = app.exec();
    return app.ExitInstance(exitCode);
}
