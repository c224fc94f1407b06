#include "frame/ApplicationCommands.h"

#include "app/CommandIds.h"
#include "prompts/Prompts.h"

#include <QWidget>

ApplicationCommands::ApplicationCommands(QWidget& mainWindow, std::function<QPrinter&()> printer)
    : m_mainWindow(mainWindow)
    , m_printer(std::move(printer))
{
}

bool ApplicationCommands::OnCommand(int id)
{
    switch (id) {
    case Cmd::kFilePrintSetup:
        CurrentPrompts().ShowPageSetupDialog(m_printer());
        return true;
    case Cmd::kAppExit:
        m_mainWindow.close();
        return true;
    default:
        return false;
    }
}

bool ApplicationCommands::OnUpdateCommand(CmdUI& ui)
{
    if (ui.id != Cmd::kFilePrintSetup && ui.id != Cmd::kAppExit)
        return false;
    ui.Enable(true);
    return true;
}
