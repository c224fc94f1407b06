#include "app/CommandIds.h"
#include "frame/CMainFrame.h"
#include "frame/CSorvikApp.h"

#include <QScreen>
#include <QTimer>
#include <cstdio>

int main(int argc, char** argv)
{
    CSorvikApp app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: window_shot OUTPUT.png [FILE] [--page N] [--command ID] [--pane]\n");
        return 2;
    }
    app.InitInstance();
    CMainFrame* frame = app.MainFrame();
    // Starts at 2 because 0 is the program and 1 the picture to write.
    for (qsizetype i = 2; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == QLatin1String("--page") && i + 1 < arguments.size())
            frame->SelectPage(arguments[++i].toInt());
        else if (argument == QLatin1String("--command") && i + 1 < arguments.size())
            frame->Commands().Execute(arguments[++i].toInt());
        else if (argument == QLatin1String("--pane"))
            frame->Commands().Execute(Cmd::kImageCorrection);
        else
            frame->OpenPath(argument);
    }
    // Fires only once exec() runs the event loop. The lambda borrows main's locals, which stay
    // alive while main waits there.
    QTimer::singleShot(1500, &app, [&] {
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        if (!shot.save(arguments[1]))
            std::fprintf(stderr, "cannot write %s\n", qPrintable(arguments[1]));
        frame->close();
        app.quit();
    });
    const int code = app.exec();
    return app.ExitInstance(code);
}
