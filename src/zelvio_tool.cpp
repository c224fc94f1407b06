#include "app/ToolMain.h"
#include "cli/ToolCommands.h"

#include <QGuiApplication>

namespace {

QtMessageHandler g_previousHandler = nullptr;

// Qt looks for a display server's socket in the runtime folder even for the offscreen
// platform, and warns when a script's environment (cron, a service) names no such
// folder: a line that is no result and no error of the command.
void DropRuntimeFolderWarning(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtWarningMsg && message.startsWith(u"QStandardPaths: XDG_RUNTIME_DIR not set"))
        return;
    g_previousHandler(type, context, message);
}

} // namespace

int main(int argc, char** argv)
{
    // Drawing pages needs a GUI application, not a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    g_previousHandler = qInstallMessageHandler(DropRuntimeFolderWarning);
    QGuiApplication app(argc, argv);
    qInstallMessageHandler(g_previousHandler);
    return RunToolCommands(argc, argv, RunTool);
}
