#pragma once
#include "widgets/CommandLayer.h"

#include <functional>

class QPrinter;
class QWidget;

// The commands of application scope, last on the command route: print set-up on
// the program's printer, and exit, which asks the main window to close.
class ApplicationCommands : public CommandTarget {
public:
    ApplicationCommands(QWidget& mainWindow, std::function<QPrinter&()> printer);

    bool OnCommand(int id) override;
    bool OnUpdateCommand(CmdUI& ui) override;

private:
    QWidget& m_mainWindow;
    std::function<QPrinter&()> m_printer;
};
