// The Video page's commands and the engine's notifications.
#include "videopage/VideoView.h"

#include "app/CAlbum.h"
#include "app/CommandIds.h"
#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/FileProblems.h"
#include "platform/UniqueFilePath.h"
#include "platform/WaitCursor.h"
#include "prompts/Prompts.h"
#include "video/MediaPlayer.h"
#include "video/RecordingReport.h"
#include "video/TimeLapse.h"
#include "videopage/TimeLapseDialog.h"
#include "videopage/MediaPlayerView.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

namespace {
// A capture's name: the pattern filled with today's date, then made unique in the library.
QString CapturePath(int pattern, UniqueName how)
{
    const QDate today = QDate::currentDate();
    const QString name = FormatText(UiString(pattern), {today.year(), today.month(), today.day()});
    return UniqueFilePath(g_album->libraryPath, name, how);
}

QString FileNameOf(const QString& path)
{
    return QFileInfo(path).fileName();
}

// Why a capture into path (empty when no name could be had in the library) failed.
QString WhyCaptureFails(const QString& path)
{
    return WhyCannotSave(path.isEmpty() ? QDir(g_album->libraryPath).filePath(QStringLiteral(".")) : path);
}

}

bool VideoView::OnCommand(int id)
{
    if (m_area->ApplyZoomCommand(id))
        return true;
    switch (id) {
    case Cmd::kZoomIn: m_area->ZoomStep(1); return true;
    case Cmd::kZoomOut: m_area->ZoomStep(-1); return true;
    case kPlay: m_player.Session().Resume(); UpdateControls(); return true;
    case kPause: m_player.Session().Pause(); UpdateControls(); return true;
    case kStop: StopRecording(); return true;
    case kCaptureVideo:
        if (CanStartRecording())
            CaptureVideo();
        return true;
    case kCaptureImage: CaptureImage(); return true;
    case Cmd::kCaptureImage:
        if (CanCaptureImage())
            CaptureImage();
        return true;
    case Cmd::kCaptureVideo:
        if (m_player.Session().Mode() == PlayerMode::Recording && m_player.Session().State() == PlayerState::Started)
            StopRecording();
        else if (CanStartRecording())
            CaptureVideo();
        return true;
    case Cmd::kTimeLapse: ToggleTimeLapse(); return true;
    case Cmd::kFullScreen: EnterFullScreen(); return true;
    default: return false;
    }
}

bool VideoView::OnUpdateCommand(CmdUI& ui)
{
    const PlayerState state = m_player.Session().State();
    const bool running = ShowsPicture(state);
    if ((ui.id >= Cmd::kZoom25 && ui.id <= Cmd::kZoomFit) || ui.id == Cmd::kZoomIn || ui.id == Cmd::kZoomOut
        || ui.id == Cmd::kFullScreen) {
        ui.Enable(running && m_player.Session().Mode() != PlayerMode::None);
        if (ui.id >= Cmd::kZoom25 && ui.id <= Cmd::kZoomFit)
            ui.SetRadio(m_area->ZoomCommand() == ui.id);
        return true;
    }
    if (ui.id == Cmd::kCaptureImage) {
        ui.Enable(CanCaptureImage());
        return true;
    }
    if (ui.id == Cmd::kTimeLapse) {
        const bool running = m_timeLapse && m_timeLapse->IsRunning();
        ui.Enable(running || (m_player.Session().Mode() == PlayerMode::Preview && state == PlayerState::Started));
        ui.SetCheck(running);
        return true;
    }
    if (ui.id == Cmd::kCaptureVideo) {
        const bool recording = m_player.Session().Mode() == PlayerMode::Recording && state == PlayerState::Started;
        ui.Enable(recording || CanStartRecording());
        ui.SetCheck(recording);
        return true;
    }
    return false;
}

// As the buttons: a picture to take, or a live preview to record.
bool VideoView::CanCaptureImage() const
{
    return m_player.Session().Mode() != PlayerMode::None && ShowsPicture(m_player.Session().State());
}

bool VideoView::CanStartRecording() const
{
    const MediaSession& session = m_player.Session();
    const PlayerState state = session.State();
    const bool live = session.Mode() == PlayerMode::Preview && (state == PlayerState::Started || state == PlayerState::Paused);
    // The last recording is told before another starts.
    return live && !m_recordingOn && !m_player.Camera().IsRecordingEnding();
}

bool VideoView::OpenFile(const QString& path)
{
    m_currentFile.clear();
    // A file named on the command line can come before the engine's start after the
    // first paint; the session needs the engine's bus watch. Whether the file plays is
    // known once it has prerolled: a failure then is told by OnSessionFailed.
    // A recording going on is closed for the file, and told once its file is finished.
    const bool playing = WithWaitCursor([&] { return m_player.Create() && m_player.PlayFile(path); });
    if (playing)
        m_currentFile = path;
    else
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {FileNameOf(path)}),
                         m_player.IsCreated() ? WhyCannotOpen(path) : m_player.LastErrorText());
    m_area->SetZoom(Cmd::kZoom100, 1.0);
    m_area->Layout();
    UpdateControls();
    return playing;
}

void VideoView::OnOpenCameraRemoved()
{
    Q_EMIT CameraChanged();
    UpdateControls();
    // A time-lapse waits for the camera and says so in the status bar.
    if (m_timeLapse && m_timeLapse->IsRunning())
        return;
    if (m_recordingOn)
        m_recordingEndCause = UiString(Str::CameraDisconnected);
    else
        ShowErrorMessage(UiString(Str::CannotContinue), UiString(Str::CameraDisconnected));
}

void VideoView::OnLowDiskSpace()
{
    ShowWarningMessage(UiString(Str::LowDiskSpace), UiString(Str::LowDiskSpaceDetail));
}

void VideoView::OnStateChanged()
{
    UpdateControls();
    m_area->Layout();
    update();
    const PlayerState state = m_player.Session().State();
    if (state == PlayerState::Ready)
        Q_EMIT CameraChanged(); // the camera's controls are known now
    else if (state == PlayerState::Started)
        SetPositionTimer(true);
    else if (state == PlayerState::Paused || state == PlayerState::Stopped)
        SetPositionTimer(false);
}

void VideoView::OnSessionFailed()
{
    // A file that does not play is told as one that cannot be opened; its session
    // closes after this.
    if (m_player.Session().Mode() == PlayerMode::File && m_player.Session().IsStarting()) {
        const QString path = std::exchange(m_currentFile, QString());
        ShowErrorMessage(FormatText(UiString(Str::CannotOpenFile), {FileNameOf(path)}), WhyCannotOpen(path));
        return;
    }
    const QString status = FormatText(UiString(Str::ErrorWithCode), {unsigned(m_player.Session().LastEventStatus())});
    if (m_player.Session().Mode() == PlayerMode::Recording && m_recordingOn) {
        m_recordingEndCause = status;
        UpdateControls();
        return;
    }
    QString instruction;
    switch (m_player.Session().Mode()) {
    case PlayerMode::File: instruction = FormatText(UiString(Str::CannotPlayFile), {FileNameOf(m_currentFile)}); break;
    case PlayerMode::Preview: instruction = UiString(Str::CannotPreviewVideo); break;
    case PlayerMode::Recording: instruction = UiString(Str::CannotCaptureVideo); break;
    case PlayerMode::None: instruction = UiString(Str::CannotContinue); break;
    }
    ShowErrorMessage(instruction, status);
    UpdateControls();
}

void VideoView::StopRecording()
{
    // The picture goes on; the file is told once it is finished.
    m_player.Camera().StopRecording();
    UpdateControls();
}

void VideoView::ReportRecording()
{
    const bool startedHere = std::exchange(m_recordingOn, false);
    const QString cause = std::exchange(m_recordingEndCause, QString());
    // A file opened meanwhile stays the current one.
    if (startedHere && m_currentFile == m_recordingFile)
        m_currentFile.clear();
    m_recordingFile.clear();
    // Another recording may start, in another format.
    UpdateControls();
    Q_EMIT CameraChanged();
    if (!startedHere)
        return;
    const RecordingOutcome outcome = m_player.Camera().LastRecordingOutcome();
    switch (outcome.end) {
    case RecordingEnd::Saved:
        if (g_album->showCaptureConfirmation)
            ShowSwitchableMessage(FormatText(UiString(Str::VideoSavedInLibrary),
                                             {FileNameOf(outcome.path).left(1023), ClockText(outcome.seconds)}),
                                  g_album->showCaptureConfirmation, true);
        return;
    case RecordingEnd::NothingRecorded:
        ShowWarningMessage(UiString(Str::NothingRecorded), UiString(Str::NoPictureArrived));
        return;
    case RecordingEnd::CutShort: {
        ShowErrorMessage(UiString(Str::RecordingCutShort),
                         (cause.isEmpty() ? WhyRecordingWasCut(outcome, g_album->libraryPath) : cause) + u' '
                             + WhatRecordingKept(outcome));
        return;
    }
    }
}

void VideoView::CaptureVideo()
{
    m_currentFile.clear();
    const int device = m_player.Capture().CurrentDeviceIndex();
    const int format = m_player.Capture().CurrentFormatIndex();
    const QString path = CapturePath(Str::CapturedVideoName, UniqueName::Reserve);
    if (!path.isEmpty() && WithWaitCursor([&] { return m_player.Camera().StartRecording(device, format, path); })) {
        m_currentFile = path;
        m_recordingFile = path;
        m_recordingOn = true;
        UpdateControls();
        Q_EMIT CameraChanged(); // the format is locked while recording
        return;
    }
    QString cause = WhyCaptureFails(path);
    if (cause.isEmpty())
        cause = m_player.Camera().LastRecordingOutcome().error;
    ShowErrorMessage(UiString(Str::CannotCaptureVideo), cause);
    WithWaitCursor([&] { return m_player.Camera().StartPreview(device, format); });
    UpdateControls();
}

void VideoView::CaptureImage()
{
    const QString path = CapturePath(Str::CapturedImageName, UniqueName::Claim);
    const bool saved = !path.isEmpty() && m_player.SaveSnapshot(path);
    // The claimed name is given back when nothing was written into it.
    if (!saved && !path.isEmpty())
        QFile::remove(path);
    UpdateControls();
    if (saved)
        ConfirmSaved(path);
    else
        ShowErrorMessage(UiString(Str::CannotCaptureImage), WhyCaptureFails(path));
}

void VideoView::EnterFullScreen()
{
    if (g_album->showExitFullscreenInformation
        && !ShowSwitchableMessage(UiString(Str::ExitFullScreenHint), g_album->showExitFullscreenInformation, false))
        return;
    m_area->EnterFullScreen();
}

void VideoView::ConfirmSaved(const QString& path)
{
    if (g_album->showCaptureConfirmation)
        ShowSwitchableMessage(FormatText(UiString(Str::FileSavedInLibrary), {FileNameOf(path).left(1023)}),
                              g_album->showCaptureConfirmation, true);
}

bool VideoView::ShowSwitchableMessage(const QString& text, int32_t& setting, bool boxCountsWhenCancelled)
{
    TaskDialog dialog;
    dialog.title = UiString(Str::ProductName);
    dialog.mainInstruction = text;
    dialog.icon = PromptIcon::Information;
    dialog.commonButtons = kButtonOk;
    dialog.verificationText = UiString(Str::DontShowAgain);
    dialog.cancellable = true;
    const TaskDialogAnswer answer = CurrentPrompts().ShowTaskDialog(dialog);
    // A message that could not be shown does not stop what it comes before.
    if (!answer.shown)
        return true;
    const bool cancelled = answer.result == kIdCancel;
    if (answer.verificationChecked && (!cancelled || boxCountsWhenCancelled)) {
        setting = 0;
        g_album->modified = 1;
    }
    return !cancelled;
}

void VideoView::ToggleTimeLapse()
{
    if (m_timeLapse && m_timeLapse->IsRunning()) {
        m_timeLapse->Stop();
        return;
    }
    if (m_player.Session().Mode() != PlayerMode::Preview || m_player.Session().State() != PlayerState::Started)
        return;
    TimeLapseDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString folder = CreateTimeLapseFolder(g_album->libraryPath, QDateTime::currentDateTime());
    if (folder.isEmpty()) {
        ShowErrorMessage(FormatText(UiString(Str::TimeLapseCannotStart), {g_album->libraryPath}),
                         WhyCaptureFails(QString()));
        return;
    }
    m_timeLapse = std::make_unique<TimeLapse>(m_player);
    connect(m_timeLapse.get(), &TimeLapse::Progress, this, &VideoView::ShowTimeLapseStatus);
    connect(m_timeLapse.get(), &TimeLapse::Finished, this, &VideoView::TimeLapseEnded);
    connect(m_timeLapse.get(), &TimeLapse::ControlsHeld, this, [this] { Q_EMIT TimeLapseRunning(true); });
    // The preview may have ended while the dialog was open.
    if (!m_timeLapse->Start(folder, dialog.IntervalSeconds(), dialog.PictureCount())) {
        QDir().rmdir(folder);
        m_timeLapse.reset();
        ShowErrorMessage(FormatText(UiString(Str::TimeLapseCannotStart), {folder}), UiString(Str::CameraDisconnected));
        return;
    }
    // A series of one picture has ended already, and taken its leave.
    if (m_timeLapse && m_timeLapse->IsRunning())
        m_timeLapseStatus->start();
}

void VideoView::ShowTimeLapseStatus()
{
    if (!m_timeLapse || !m_timeLapse->IsRunning())
        return;
    if (m_timeLapse->IsPaused()) {
        Q_EMIT StatusText(UiString(Str::TimeLapseCameraLost));
        return;
    }
    const auto seconds = [](qint64 ms) { return (ms + 999) / 1000; };
    Q_EMIT StatusText(FormatText(UiString(Str::TimeLapseStatus),
                                 {m_timeLapse->Written(), m_timeLapse->Count(), seconds(m_timeLapse->MsUntilNext()),
                                  seconds(m_timeLapse->MsLeft())}));
}

void VideoView::TimeLapseEnded()
{
    m_timeLapseStatus->stop();
    Q_EMIT StatusText(QString());
    Q_EMIT TimeLapseRunning(false);
    if (m_displayHidden)
        m_player.SetDisplayActive(false);
    if (!m_timeLapse)
        return;
    const QString failed = m_timeLapse->FailedPath();
    // Finished comes from within the series' own calls: it goes once they are done.
    m_timeLapse.release()->deleteLater();
    UpdateControls();
    if (!failed.isEmpty())
        ShowErrorMessage(UiString(Str::CannotCaptureImage), WhyCaptureFails(failed));
}
