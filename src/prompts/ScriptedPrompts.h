#pragma once
#include "prompts/Prompts.h"

#include <deque>
#include <functional>

// Answers prompts from a script and records what was asked; installs itself
// for its lifetime. An unscripted message answers as if it could not be shown
// and an unscripted picker is cancelled.
class ScriptedPrompts : public Prompts {
public:
    ScriptedPrompts();
    ~ScriptedPrompts() override;

    void AnswerTaskDialog(int result, bool verificationChecked = false);
    void AnswerFileDialog(const QString& path, int filterIndex = 1);
    void CancelFileDialog();
    // The next print or page set-up dialog is confirmed (true) or cancelled.
    void AnswerPrintDialog(bool confirm);

    TaskDialogAnswer ShowTaskDialog(const TaskDialog& dialog) override;
    FileDialogAnswer ShowFileDialog(const FileDialog& dialog) override;
    bool ShowPrintDialog(QPrinter& printer) override;
    bool ShowPageSetupDialog(QPrinter& printer) override;

    // Called with each message as it is shown, before it is answered: lets a test see
    // what the program had changed by the time it asked.
    std::function<void(const TaskDialog&)> whenAsked;

    std::vector<TaskDialog> askedDialogs;
    std::vector<FileDialog> askedPickers;
    int askedPrintDialogs = 0;
    int askedPageSetups = 0;

private:
    bool NextPrintAnswer();

    std::deque<TaskDialogAnswer> m_dialogAnswers;
    std::deque<FileDialogAnswer> m_pickerAnswers;
    std::deque<bool> m_printAnswers;
    Prompts* m_previous;
};
