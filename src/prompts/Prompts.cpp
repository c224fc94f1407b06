#include "prompts/Prompts.h"

#include <QFileInfo>

namespace {

class NoPrompts : public Prompts {
public:
    TaskDialogAnswer ShowTaskDialog(const TaskDialog&) override { return {}; }
    FileDialogAnswer ShowFileDialog(const FileDialog&) override { return {}; }
    bool ShowPrintDialog(QPrinter&) override { return false; }
    bool ShowPageSetupDialog(QPrinter&) override { return false; }
};

NoPrompts g_noPrompts;
Prompts* g_prompts = &g_noPrompts;

void ShowMessage(PromptIcon icon, int button, const QString& mainInstruction, const QString& content)
{
    TaskDialog dialog;
    dialog.mainInstruction = mainInstruction;
    dialog.content = content;
    dialog.icon = icon;
    dialog.commonButtons = button;
    CurrentPrompts().ShowTaskDialog(dialog);
}

} // namespace

Prompts& CurrentPrompts()
{
    return *g_prompts;
}

void SetPrompts(Prompts* prompts)
{
    g_prompts = prompts ? prompts : &g_noPrompts;
}

void ShowErrorMessage(const QString& mainInstruction, const QString& content)
{
    ShowMessage(PromptIcon::Error, kButtonClose, mainInstruction, content);
}

void ShowWarningMessage(const QString& mainInstruction, const QString& content)
{
    ShowMessage(PromptIcon::Warning, kButtonOk, mainInstruction, content);
}

void ShowInformationMessage(const QString& mainInstruction, const QString& content)
{
    ShowMessage(PromptIcon::Information, kButtonOk, mainInstruction, content);
}

bool ConfirmChoice(const QString& message, const QString& firstText, const QString& secondText)
{
    TaskDialog dialog;
    dialog.mainInstruction = message;
    dialog.icon = PromptIcon::Warning;
    dialog.commandButtons = {{kIdYes, firstText}, {kIdNo, secondText}};
    dialog.defaultButton = kIdYes;
    dialog.cancellable = true;
    const TaskDialogAnswer answer = CurrentPrompts().ShowTaskDialog(dialog);
    return answer.shown && answer.result == kIdYes;
}

QString AskSavePath(const FileDialog& dialog, const QString& extension)
{
    const FileDialogAnswer answer = CurrentPrompts().ShowFileDialog(dialog);
    if (!answer.accepted)
        return {};
    QString path = answer.path;
    if (QFileInfo(path).suffix().isEmpty())
        path += u'.' + extension;
    return path;
}
