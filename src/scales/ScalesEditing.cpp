#include "scales/ScalesEditing.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/FileProblems.h"
#include "document/PickerFolders.h"
#include "platform/Prompts.h"
#include "scales/RecentScales.h"
#include "scales/ScalesStore.h"
#include "shapes/CScale.h"

#include <QFileInfo>
#include <algorithm>

namespace {

int IndexOf(const RecentScales& recent, const CScale* scale)
{
    const auto found = std::find_if(recent.scales.begin(), recent.scales.end(),
                                    [scale](const auto& stored) { return stored.get() == scale; });
    return found == recent.scales.end() ? -1 : int(found - recent.scales.begin());
}

} // namespace

bool ImportRecentScales(RecentScales& recent, const QString& documentPath)
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Open;
    picker.title = UiString(Str::ImportTitle);
    picker.filterParts = UiStringList(Str::ScalesImportFilter);
    picker.directory = PickerStartFolder(PickerKind::Scales, documentPath);
    const FileDialogAnswer answer = CurrentPrompts().ShowFileDialog(picker);
    if (!answer.accepted)
        return false;
    RememberPickerFolder(PickerKind::Scales, answer.path);
    if (!LoadScales(answer.path, recent)) {
        QString reason = WhyNotARegularFile(answer.path);
        if (reason.isEmpty())
            reason = UiString(QFileInfo::exists(answer.path) ? Str::FileDamaged : Str::FileNotFound);
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {QFileInfo(answer.path).fileName()}), reason);
        return false;
    }
    return true;
}

bool ExportRecentScales(const RecentScales& recent, const QString& documentPath)
{
    FileDialog picker;
    picker.mode = FileDialog::Mode::Save;
    picker.title = UiString(Str::ExportTitle);
    picker.filterParts = UiStringList(Str::ScalesExportFilter);
    picker.fileName = QFileInfo(UiString(Str::ScalesFileName)).completeBaseName();
    picker.overwritePrompt = true;
    picker.directory = PickerStartFolder(PickerKind::Scales, documentPath);
    const QString path = AskSavePath(picker, QStringLiteral("xml"));
    if (path.isEmpty())
        return false;
    RememberPickerFolder(PickerKind::Scales, path);
    if (!SaveScales(path, recent)) {
        ShowErrorMessage(FormatText(UiString(Str::CannotSaveFile), {QFileInfo(path).fileName()}), WhyCannotSave(path));
        return false;
    }
    return true;
}

bool DeleteRecentScale(RecentScales& recent, size_t index)
{
    if (index >= recent.scales.size())
        return false;
    const QString question =
        FormatText(UiString(Str::DeleteRecentScaleQuestion), {recent.scales[index]->objectiveLabel});
    if (!ConfirmChoice(question, UiString(Str::Delete), UiString(Str::DontDelete)))
        return false;
    recent.scales.erase(recent.scales.begin() + qsizetype(index));
    return true;
}

int StoreEditedScale(RecentScales& recent, size_t selected, const CScale& edited)
{
    if (selected >= recent.scales.size())
        return -1;
    CScale* current = recent.scales[selected].get();
    CScale* sameObjective = recent.Find(edited.objective);
    if (sameObjective == current) {
        current->CopyFrom(edited);
        return int(selected);
    }
    if (sameObjective) {
        const QString question =
            FormatText(UiString(Str::ReplaceRecentScaleQuestion), {sameObjective->objectiveLabel});
        if (!ConfirmChoice(question, UiString(Str::Replace), UiString(Str::Cancel)))
            return -1;
        sameObjective->CopyFrom(edited);
        recent.scales.erase(recent.scales.begin() + qsizetype(selected));
        return IndexOf(recent, sameObjective);
    }
    auto copy = std::make_unique<CScale>();
    copy->CopyFrom(edited);
    const CScale* added = copy.get();
    recent.scales.erase(recent.scales.begin() + qsizetype(selected));
    recent.Insert(std::move(copy));
    return IndexOf(recent, added);
}
