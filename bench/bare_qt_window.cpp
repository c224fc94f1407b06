// The reference for start-up time: a bare Qt program that shows an empty main
// window and, like the program, quits after its first paint when asked.
#include "frame/FirstPaintExit.h"

#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    FirstPaintExit::InstallIfAsked(&window);
    window.show();
    return app.exec();
}
