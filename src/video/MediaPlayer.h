#pragma once
// The program's one media engine as the windows see it: shows the camera (preview),
// records it while showing it, and plays video files, telling its listeners through
// its signals. The work is done by a MediaEngine that Create() loads from the module
// beside the program (or takes from the engine linked in); until then every query
// answers as if nothing were open and every action fails.
#include "app/FirstUse.h"
#include "video/CaptureDevices.h"
#include "video/MediaEngine.h"
#include "video/MediaTypes.h"
#include "video/VideoFrame.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class CameraControl;

class MediaPlayer : public QObject, private MediaEngineHost {
    Q_OBJECT
public:
    MediaPlayer();
    ~MediaPlayer() override;

    // Loads the engine (once per process), starts GStreamer and the device watch, and
    // lists the devices; with syntheticCamera the test camera is added
    // first. Cheap to call again. False when the media framework cannot start, with
    // LastErrorText() naming the module that could not be loaded.
    bool Create(bool syntheticCamera = false);
    // Closes the session (finishing a recording) and stops watching devices.
    void Destroy();
    bool IsCreated() const { return m_engine && m_engine->IsCreated(); }
    // The engine, once Create() made it (tests reach the engine's own calls through it).
    MediaEngine* Engine() const { return m_engine.get(); }

    // Sessions. Each closes whatever was open first and returns once the session is
    // asked to play: it says it plays by StateChanged to Started, or fails by
    // SessionFailed, after which it is closed. False when it could not be built.
    bool StartPreview(int deviceIndex, int formatIndex) { return m_engine && m_engine->StartPreview(deviceIndex, formatIndex); }
    // On the running preview of the same camera and format the recording branch is
    // added without interrupting the picture; otherwise the camera is opened for it.
    bool StartRecording(int deviceIndex, int formatIndex, const QString& path)
    {
        return m_engine && m_engine->StartRecording(deviceIndex, formatIndex, path);
    }
    // Ends a recording and goes on showing the camera; returns at once. RecordingFinished
    // follows once the file has its final name, and LastRecordingOutcome() says how it went.
    bool StopRecording() { return m_engine && m_engine->StopRecording(); }
    bool PlayFile(const QString& path);

    // Transport.
    bool StartAt(double seconds) { return m_engine && m_engine->StartAt(seconds); }
    void Resume() { if (m_engine) m_engine->Resume(); }
    void Pause() { if (m_engine) m_engine->Pause(); }
    void Stop() { if (m_engine) m_engine->Stop(); }
    bool TogglePlayPause() { return m_engine && m_engine->TogglePlayPause(); }
    void ScrubTo(double seconds) { if (m_engine) m_engine->ScrubTo(seconds); }
    bool Close() { return m_engine && m_engine->Close(); }

    // The displayed frame at its native size, as a BMP, JPEG (quality 90), PNG or TIFF
    // file after the path's extension; nothing written on failure or another extension.
    bool SaveSnapshot(const QString& path);
    static constexpr int kSnapshotJpegQuality = 90;
    std::optional<QSize> GetNativeVideoSize() const;
    // The latest frame as a whole picture (converted from YUV when it is a camera's).
    QImage LatestFrame() const { return LatestVideoFrame().ToImage(); }
    // The latest frame as it came, for a display that converts only what it shows.
    VideoFrame LatestVideoFrame() const { return m_engine ? m_engine->LatestVideoFrame() : VideoFrame(); }
    quint64 FrameSerial() const { return m_engine ? m_engine->FrameSerial() : 0; }
    qint64 LatestFrameTime() const { return m_engine ? m_engine->LatestFrameTime() : -1; }

    PlayerMode Mode() const { return m_engine ? m_engine->Mode() : PlayerMode::None; }
    PlayerState State() const { return m_engine ? m_engine->State() : PlayerState::Idle; }
    // A session was started and has not played yet: the page says to wait.
    bool IsStarting() const { return m_engine && m_engine->IsStarting(); }
    quint32 LastEventStatus() const { return m_engine ? m_engine->LastEventStatus() : 0; }
    // What the last failure said, for the message that shows its status.
    QString LastErrorText() const { return m_engine ? m_engine->LastErrorText() : m_loadError; }
    bool IsScrubbing() const { return m_engine && m_engine->IsScrubbing(); }
    // Seeks sent to the pipeline so far: a scrub coalesces its targets.
    int SeekCount() const { return m_engine ? m_engine->SeekCount() : 0; }
    double GetDuration() const { return m_engine ? m_engine->GetDuration() : 0; }
    // While recording: how long the recording has been running.
    double GetPosition() const { return m_engine ? m_engine->GetPosition() : 0; }
    bool CanSeek() const { return m_engine && m_engine->CanSeek(); }
    QString RecordingPath() const { return m_engine ? m_engine->RecordingPath() : QString(); }
    // A recording has stopped and its file is being finished.
    bool IsRecordingEnding() const { return m_engine && m_engine->IsRecordingEnding(); }
    // Frames lost on the way to the file (missed by the camera or by a busy encoder)
    // in the running recording, or in the last one once it ended.
    qint64 DroppedFrames() const { return m_engine ? m_engine->DroppedFrames() : 0; }
    // How the last recording ended: the file it left, its length, what cut it short.
    RecordingOutcome LastRecordingOutcome() const { return m_engine ? m_engine->LastRecordingOutcome() : RecordingOutcome(); }
    // The coded format of the playing file's video ("h264", "wmv2" ...); empty when unknown.
    QString VideoCodec() const { return m_engine ? m_engine->VideoCodec() : QString(); }

    // Capture devices, formats and picture controls.
    void EnumerateDevices() { if (m_engine) m_engine->EnumerateDevices(); }
    const std::vector<CaptureDevice>& Devices() const;
    int FindSupportedCamera() const { return ::FindSupportedCamera(Devices()); }
    bool OpenDevice(int deviceIndex, int formatIndex, const QString& outputPath)
    {
        return m_engine && m_engine->OpenDevice(deviceIndex, formatIndex, outputPath);
    }
    const std::vector<VideoFormat>& Formats() const;
    OfferedFormats GetOfferedFormats() const { return OfferFormats(Formats(), g_supportedCameraFound); }
    // Fills the format table of a device without opening it (the camera pane, the companion).
    bool EnumerateFormats(int deviceIndex) { return m_engine && m_engine->EnumerateFormats(deviceIndex); }
    void ClearFormats() { if (m_engine) m_engine->ClearFormats(); }
    void ClearCameraProperties() { if (m_engine) m_engine->ClearCameraProperties(); }
    const std::vector<CameraProperty>& CameraProperties() const;
    // The picture controls of a device that need not be open (the companion lists them).
    std::unique_ptr<CameraControl> OpenControlsOf(int deviceIndex) const;
    bool GetCameraProperty(int position, qint32& value, bool& automatic) const;
    bool SetCameraProperty(int position, qint32 value, bool automatic)
    {
        return m_engine && m_engine->SetCameraProperty(position, value, automatic);
    }
    // The format to open a device in: the one last chosen on that camera when it still
    // has it, else the one chosen this run, else the camera's default. Fills Formats().
    int FormatToOpen(int deviceIndex);
    int CurrentDeviceIndex() const { return m_engine ? m_engine->CurrentDeviceIndex() : -1; }
    int CurrentFormatIndex() const { return m_engine ? m_engine->CurrentFormatIndex() : -1; }
    QString CurrentDeviceLink() const { return m_engine ? m_engine->CurrentDeviceLink() : QString(); }

    // What the buses' wake-ups do, public for the close loop and tests: handles every
    // queued device event and pipeline message.
    void HandleEvents() { if (m_engine) m_engine->HandleEvents(); }
    // A hidden page asks for no frames: the camera's are dropped before their conversion.
    void SetDisplayActive(bool active);

    // Tests play files without a sound device.
    static void SetAudioSinkDescription(const QString& description);

    // Where Create() loads the engine from; empty for the module beside the program.
    // Tests point it elsewhere.
    static void SetEngineModulePath(const QString& path);
    // The engine linked into the program, used instead of the module (set before main
    // by the static engine library).
    static void UseLinkedEngine(const MediaEngineModule* module);

Q_SIGNALS:
    // Sent synchronously, as MediaEvent describes them.
    void DeviceListChanged();
    void OpenCameraRemoved();
    void StateChanged();
    void SessionFailed();
    void RecordingStopped();
    void LowDiskSpace();
    void RecordingFinished();
    // A new frame is in the slot (coalesced: once per wake-up of the interface thread).
    void FrameReady();

private:
    void EngineEvent(MediaEvent event) override;
    void EngineFrameReady() override { Q_EMIT FrameReady(); }
    void CameraControlsOpened() override;
    std::unique_ptr<AsfWriterBackend> CreateRecordingWriter() override;

    std::unique_ptr<MediaEngine> m_engine;
    QString m_loadError;
    bool m_displayActive = true;  // kept for an engine made later
};

// Each engine event with the signal that says it.
struct MediaPlayerSignal {
    MediaEvent event;
    void (MediaPlayer::*signal)();
};
inline constexpr MediaPlayerSignal kMediaPlayerSignals[] = {
    {MediaEvent::DeviceListChanged, &MediaPlayer::DeviceListChanged},
    {MediaEvent::OpenCameraRemoved, &MediaPlayer::OpenCameraRemoved},
    {MediaEvent::StateChanged, &MediaPlayer::StateChanged},
    {MediaEvent::SessionFailed, &MediaPlayer::SessionFailed},
    {MediaEvent::RecordingStopped, &MediaPlayer::RecordingStopped},
    {MediaEvent::LowDiskSpace, &MediaPlayer::LowDiskSpace},
    {MediaEvent::RecordingFinished, &MediaPlayer::RecordingFinished},
};

extern FirstUse<MediaPlayer> g_mediaPlayer;
