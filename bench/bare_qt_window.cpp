// The reference for start-up time: a bare Qt program that shows an empty main
// window and, like the program, quits after its first paint when asked. With
// "--size WxH" the window opens at that size instead of Qt's default; with "--text"
// it shows one line of text, which is what loading the fonts costs.
#include "frame/FirstPaintExit.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    const QStringList arguments = QCoreApplication::arguments();
    const qsizetype sizeAt = arguments.indexOf(QStringLiteral("--size"));
    if (sizeAt > 0 && sizeAt + 1 < arguments.size()) {
        const QStringList sides = arguments.at(sizeAt + 1).split(u'x');
        if (sides.size() == 2)
            window.resize(sides.at(0).toInt(), sides.at(1).toInt());
    }
    if (arguments.contains(QStringLiteral("--text")))
        window.setCentralWidget(new QLabel(QStringLiteral("Zelvio")));
    FirstPaintExit::InstallIfAsked(&window);
    window.show();
    return app.exec();
}
