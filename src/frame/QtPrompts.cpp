#include "frame/QtPrompts.h"

#include "app/Strings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeView>

namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    default: return QMessageBox::NoIcon;
    }
}

// Ties the flag that requests a standard button to the result it reports and the Qt button that
// shows it.
struct CommonButton {
    int flag;
    int result;
    QMessageBox::StandardButton button;
};
// The order matters when a dialog has no command buttons and no matching default: the first
// requested entry here then becomes the default button.
constexpr CommonButton kCommonButtons[] = {
    {kButtonOk, kIdOk, QMessageBox::Ok},
    {kButtonYes, kIdYes, QMessageBox::Yes},
    {kButtonNo, kIdNo, QMessageBox::No},
    {kButtonCancel, kIdCancel, QMessageBox::Cancel},
    {kButtonClose, kIdClose, QMessageBox::Close},
};

} // namespace

TaskDialogAnswer QtPrompts::ShowTaskDialog(const TaskDialog& dialog)
{
    QMessageBox box(m_owner);
    box.setWindowTitle(dialog.title.isEmpty() ? UiString(Str::ProductName) : dialog.title);
    box.setText(dialog.mainInstruction);
    box.setInformativeText(dialog.content);
    box.setIcon(BoxIcon(dialog.icon));

    // Pairs each button with its result, since a clicked button is later recognised by its
    // pointer. Command buttons are entered before the common ones, which puts them first in line
    // for the fallback default.
    std::vector<std::pair<QAbstractButton*, int>> results;
    for (const PromptCommandButton& command : dialog.commandButtons)
        results.emplace_back(box.addButton(command.text, QMessageBox::AcceptRole), command.result);
    for (const CommonButton& common : kCommonButtons)
        if (dialog.commonButtons & common.flag)
            results.emplace_back(box.addButton(common.button), common.result);
    // If several buttons share the default result, the last of them becomes the default.
    for (const auto& [button, result] : results)
        if (result == dialog.defaultButton)
            box.setDefaultButton(qobject_cast<QPushButton*>(button));
    if (!box.defaultButton() && !results.empty())
        box.setDefaultButton(qobject_cast<QPushButton*>(results.front().first));

    // Escape and the close box answer "cancel" only when the dialog allows it.
    QPushButton* escape = nullptr;
    if (dialog.cancellable) {
        // This hidden button is not entered in results, so leaving through it keeps answer.result
        // at its initial value.
        escape = box.addButton(QString(), QMessageBox::RejectRole);
        escape->hide();
        box.setEscapeButton(escape);
    }
    QCheckBox* check = nullptr;
    if (!dialog.verificationText.isEmpty()) {
        // The box owns the check box, so its state has to be read before the box goes out of
        // scope.
        check = new QCheckBox(dialog.verificationText, &box);
        check->setChecked(dialog.verificationChecked);
        box.setCheckBox(check);
    }

    box.exec();
    TaskDialogAnswer answer;
    answer.shown = true;
    // Without a check box this is false, whatever dialog.verificationChecked says.
    answer.verificationChecked = check && check->isChecked();
    for (const auto& [button, result] : results)
        if (box.clickedButton() == button)
            answer.result = result;
    return answer;
}

FileDialogAnswer QtPrompts::ShowFileDialog(const FileDialog& dialog)
{
    QFileDialog picker(m_owner, dialog.title, dialog.directory);
    switch (dialog.mode) {
    case FileDialog::Mode::Open:
        picker.setAcceptMode(QFileDialog::AcceptOpen);
        picker.setFileMode(QFileDialog::ExistingFile);
        break;
    case FileDialog::Mode::Save:
        picker.setAcceptMode(QFileDialog::AcceptSave);
        picker.setFileMode(QFileDialog::AnyFile);
        picker.setOption(QFileDialog::DontConfirmOverwrite, !dialog.overwritePrompt);
        picker.selectFile(dialog.fileName);
        break;
    case FileDialog::Mode::Folder:
        picker.setFileMode(QFileDialog::Directory);
        picker.setOption(QFileDialog::ShowDirsOnly);
        break;
    }
    const QStringList filters = QtFilters(dialog.filterParts);
    if (!filters.isEmpty()) {
        picker.setNameFilters(filters);
        picker.selectNameFilter(filters.value(dialog.filterIndex - 1, filters.front()));
    }
    picker.setDefaultSuffix(dialog.defaultExtension);
    // Qt's own dialog (where the desktop offers none) sizes its detail columns after
    // English samples, which cuts longer sizes and kinds of file; they follow their
    // contents instead. Its widgets are there once it shows.
    QTimer::singleShot(0, &picker, [&picker] { FitDetailColumns(picker); });

    FileDialogAnswer answer;
    if (picker.exec() != QDialog::Accepted || picker.selectedFiles().isEmpty())
        return answer;
    answer.accepted = true;
    answer.path = picker.selectedFiles().front();
    answer.filterIndex = qMax(0, filters.indexOf(picker.selectedNameFilter())) + 1;
    return answer;
}

void QtPrompts::FitDetailColumns(QFileDialog& picker)
{
    auto* details = picker.findChild<QTreeView*>(QStringLiteral("treeView"));
    if (!details)
        return;
    QHeaderView* header = details->header();
    header->setStretchLastSection(false);
    header->setSectionResizeMode(0, QHeaderView::Stretch);
    for (int column = 1; column < header->count(); ++column)
        header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

QStringList QtPrompts::QtFilters(const QStringList& filterParts)
{
    QStringList filters;
    // Parts are taken in twos, description then patterns; a last part without a partner is
    // dropped.
    for (qsizetype i = 0; i + 1 < filterParts.size(); i += 2) {
        QString patterns = filterParts[i + 1];
        patterns.replace(u';', u' ');
        // "*.*" means every file, as on Windows; Qt would leave out names without a dot.
        if (patterns == u"*.*")
            patterns = QStringLiteral("*");
        filters.append(filterParts[i] + QStringLiteral(" (") + patterns + u')');
    }
    return filters;
}

bool QtPrompts::ShowPrintDialog(QPrinter& printer)
{
    // The dialog works on the caller's printer directly, so the accepted settings need no copying
    // back.
    QPrintDialog dialog(&printer, m_owner);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, false);
    return dialog.exec() == QDialog::Accepted;
}

bool QtPrompts::ShowPageSetupDialog(QPrinter& printer)
{
    QPageSetupDialog dialog(&printer, m_owner);
    return dialog.exec() == QDialog::Accepted;
}
