#include "cli/ToolCommands.h"
#include "platform/ToolMain.h"

#include <QGuiApplication>

int main(int argc, char** argv)
{
    // Drawing pages needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RunToolCommands(argc, argv, RunTool);
}
