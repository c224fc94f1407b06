#include "view/ScaleQuestions.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CDoc.h"
#include "document/FileProblems.h"
#include "document/PickerFolders.h"
#include "prompts/Prompts.h"
#include "scales/RecentScales.h"
#include "scales/ScalesEditing.h"
#include "scales/ScalesStore.h"
#include "shapes/CScale.h"

#include <QFileInfo>

bool AskReplaceDocumentScale(const CDoc& doc)
{
    if (!doc.m_scale)
        return true;
    return ConfirmChoice(FormatText(UiString(Str::ReplaceDocumentScaleQuestion), {doc.m_title}), UiString(Str::Replace),
                         UiString(Str::DontReplace));
}

void OfferToRecent(const CScale& scale)
{
    RecentScales& recent = *g_recentScales;
    if (const CScale* stored = ScaleReplacedByOffer(recent, scale))
        if (!ConfirmChoice(FormatText(UiString(Str::ReplaceRecentScaleQuestion), {stored->objectiveLabel}),
                           UiString(Str::Replace), UiString(Str::DontReplace)))
            return;
    PutOfferedScale(recent, scale);
}

std::unique_ptr<CScale> RecentScaleForPicture(const CScale& stored, std::optional<QSize> picture)
{
    auto fitted = FitRecentScale(stored, picture);
    if (!fitted)
        ShowErrorMessage(FormatText(UiString(Str::CannotApplyScale), {stored.objectiveLabel}),
                         ScaleMisfitReason(stored, *picture));
    return fitted;
}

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
    return RemoveRecentScale(recent, index);
}

int StoreEditedScale(RecentScales& recent, size_t selected, const CScale& edited)
{
    if (const CScale* replaced = ScaleReplacedByEdit(recent, selected, edited)) {
        const QString question = FormatText(UiString(Str::ReplaceRecentScaleQuestion), {replaced->objectiveLabel});
        if (!ConfirmChoice(question, UiString(Str::Replace), UiString(Str::Cancel)))
            return -1;
    }
    return PutEditedScale(recent, selected, edited);
}
