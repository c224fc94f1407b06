#include "app/CommandLine.h"
#include "frame/CSorvikApp.h"
#include "platform/FontSetup.h"
#include "platform/PlatformNotices.h"

#include <cstdio>

int main(int argc, char** argv)
{
    // Read before the application exists: --help and --version need no screen.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const CommandLine line = ParseCommandLine(arguments);
    switch (line.action) {
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        std::fputs(line.message.toLocal8Bit().constData(), stdout);
        return 0;
    case CommandLine::Action::Error:
        std::fputs(line.message.toLocal8Bit().constData(), stderr);
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // Read while the application object and its display plug-in load.
    StartFontSetup();
    const PlatformNoticeFilter quietPlugins;
    CSorvikApp app(argc, argv);
    app.InitInstance(line.file, line.syntheticCamera);
    const int exitCode = app.exec();
    return app.ExitInstance(exitCode);
}
