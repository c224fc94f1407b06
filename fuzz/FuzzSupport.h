#pragma once
#include <QGuiApplication>
#include <clocale>

// Shapes measure and draw text, which needs a GUI application: one for the whole
// run, offscreen, with the C numeric locale the program keeps.
inline void EnsureGuiApplication()
{
    static QGuiApplication* application = [] {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "fuzz";
        static char* argv[] = {name, nullptr};
        auto* created = new QGuiApplication(argc, argv);
        std::setlocale(LC_NUMERIC, "C"); // Qt takes it from the environment
        return created;
    }();
    (void)application;
}
