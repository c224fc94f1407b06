#pragma once
#include "platform/Prompts.h"

#include <deque>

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

    TaskDialogAnswer ShowTaskDialog(const TaskDialog& dialog) override;
    FileDialogAnswer ShowFileDialog(const FileDialog& dialog) override;

    std::vector<TaskDialog> askedDialogs;
    std::vector<FileDialog> askedPickers;

private:
    std::deque<TaskDialogAnswer> m_dialogAnswers;
    std::deque<FileDialogAnswer> m_pickerAnswers;
    Prompts* m_previous;
};
