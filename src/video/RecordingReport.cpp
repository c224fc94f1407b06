#include "video/RecordingReport.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"

#include <QDir>
#include <QFileInfo>

QString ClockText(double seconds)
{
    if (seconds < 0)
        return QStringLiteral("--:--");
    const int whole = RoundHalfAway(seconds);
    return FormatText(u"%02d:%02d", {(whole / 60) % 60, whole % 60});
}

QString WhyRecordingWasCut(const RecordingOutcome& outcome, const QString& folder)
{
    switch (outcome.cut) {
    case RecordingCut::DiskFull: return UiString(Str::DiskFull);
    case RecordingCut::FolderGone: return FormatText(UiString(Str::FolderNotFound), {QDir::toNativeSeparators(folder)});
    case RecordingCut::CameraLost: return UiString(Str::CameraDisconnected);
    case RecordingCut::WriteFailed:
    case RecordingCut::None: break;
    }
    return FormatText(UiString(Str::WriteRefused), {outcome.error});
}

QString WhatRecordingKept(const RecordingOutcome& outcome)
{
    if (outcome.path.isEmpty())
        return UiString(Str::RecordingLost);
    return FormatText(UiString(outcome.finished ? Str::RecordingKept : Str::RecordingKeptForRepair),
                      {ClockText(outcome.seconds), QFileInfo(outcome.path).fileName()});
}
