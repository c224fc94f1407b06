/*
 * Gives the main window its title text and starting size.
 */
#include "frame/PlainMainWindow.h"

#include "app/Strings.h"

PlainMainWindow::PlainMainWindow(QWidget* parent)
    : QMainWindow(parent)
{
    setWindowTitle(UiString(0));
    resize(1024, 720);
}
