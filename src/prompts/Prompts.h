#pragma once
#include <QString>
#include <QStringList>
#include <vector>

class QPrinter;

// Every message box and file picker of the program goes through Prompts, so
// that the windows' commands ask without making a widget each and tests can answer
// them. The model never asks: it reports what needs deciding, and the command that
// asked passes the answer back.

// Results of a message, as the buttons report them.
enum PromptResult { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7, kIdClose = 8 };

enum class PromptIcon { None, Information, Warning, Error };

// Standard buttons, combinable.
enum PromptButtons { kButtonOk = 1, kButtonYes = 2, kButtonNo = 4, kButtonCancel = 8, kButtonClose = 32 };

struct PromptCommandButton {
    int result;
    QString text;
};

// A message: title (the product name unless given), main instruction, content,
// icon, buttons, default button, an optional "don't show again" check box.
struct TaskDialog {
    QString title;
    QString mainInstruction;
    QString content;
    PromptIcon icon = PromptIcon::None;
    int commonButtons = 0;
    std::vector<PromptCommandButton> commandButtons;
    int defaultButton = 0;         // a result; 0 for the first button
    QString verificationText;      // empty: no check box
    bool verificationChecked = false;
    bool cancellable = false;      // Escape and the close box answer kIdCancel
};

struct TaskDialogAnswer {
    bool shown = false;            // false when the dialog could not be shown
    int result = kIdCancel;
    bool verificationChecked = false;
};

// A file picker. Filters are the parts of a filter-list string slot:
// description, patterns, description, patterns ...
struct FileDialog {
    enum class Mode { Open, Save, Folder };
    Mode mode = Mode::Open;
    QString title;
    QStringList filterParts;
    int filterIndex = 1;           // 1-based, as the filter lists count
    QString directory;
    QString fileName;              // the proposed name (Save)
    QString defaultExtension;      // without dot; empty for none
    bool overwritePrompt = true;
};

struct FileDialogAnswer {
    bool accepted = false;
    QString path;
    int filterIndex = 1;
};

class Prompts {
public:
    virtual ~Prompts() = default;
    virtual TaskDialogAnswer ShowTaskDialog(const TaskDialog& dialog) = 0;
    virtual FileDialogAnswer ShowFileDialog(const FileDialog& dialog) = 0;
    // The print dialog (no selection, no page range, no print to file) and the page
    // set-up dialog on a printer; true when the user confirmed.
    virtual bool ShowPrintDialog(QPrinter& printer) = 0;
    virtual bool ShowPageSetupDialog(QPrinter& printer) = 0;
};

// The prompts in use: the program installs its windows' implementation at
// start-up, tests a scripted one. Without any, messages are not shown and
// pickers are cancelled.
Prompts& CurrentPrompts();
void SetPrompts(Prompts* prompts);

// The common messages, titled with the product name.
void ShowErrorMessage(const QString& mainInstruction, const QString& content = {});
void ShowWarningMessage(const QString& mainInstruction, const QString& content = {});
void ShowInformationMessage(const QString& mainInstruction, const QString& content = {});

// A warning with two command buttons, the first the default; true only when
// the first was chosen.
bool ConfirmChoice(const QString& message, const QString& firstText, const QString& secondText);

// A save picker whose answer gets "." + extension when the typed name has none; empty
// when cancelled.
QString AskSavePath(const FileDialog& dialog, const QString& extension);
