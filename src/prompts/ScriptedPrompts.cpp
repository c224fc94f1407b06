#include "prompts/ScriptedPrompts.h"

ScriptedPrompts::ScriptedPrompts()
    : m_previous(&CurrentPrompts())
{
    SetPrompts(this);
}

ScriptedPrompts::~ScriptedPrompts()
{
    SetPrompts(m_previous);
}

void ScriptedPrompts::AnswerTaskDialog(int result, bool verificationChecked)
{
    m_dialogAnswers.push_back({true, result, verificationChecked});
}

void ScriptedPrompts::AnswerFileDialog(const QString& path, int filterIndex)
{
    m_pickerAnswers.push_back({true, path, filterIndex});
}

void ScriptedPrompts::CancelFileDialog()
{
    m_pickerAnswers.push_back({});
}

TaskDialogAnswer ScriptedPrompts::ShowTaskDialog(const TaskDialog& dialog)
{
    askedDialogs.push_back(dialog);
    if (whenAsked)
        whenAsked(dialog);
    if (m_dialogAnswers.empty())
        return {};
    TaskDialogAnswer answer = m_dialogAnswers.front();
    m_dialogAnswers.pop_front();
    return answer;
}

FileDialogAnswer ScriptedPrompts::ShowFileDialog(const FileDialog& dialog)
{
    askedPickers.push_back(dialog);
    if (m_pickerAnswers.empty())
        return {};
    FileDialogAnswer answer = m_pickerAnswers.front();
    m_pickerAnswers.pop_front();
    return answer;
}

void ScriptedPrompts::AnswerPrintDialog(bool confirm)
{
    m_printAnswers.push_back(confirm);
}

bool ScriptedPrompts::ShowPrintDialog(QPrinter&)
{
    ++askedPrintDialogs;
    return NextPrintAnswer();
}

bool ScriptedPrompts::ShowPageSetupDialog(QPrinter&)
{
    ++askedPageSetups;
    return NextPrintAnswer();
}

bool ScriptedPrompts::NextPrintAnswer()
{
    if (m_printAnswers.empty())
        return false;
    const bool confirm = m_printAnswers.front();
    m_printAnswers.pop_front();
    return confirm;
}
