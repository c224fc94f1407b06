#pragma once
// The program's one media engine as the windows see it: shows the camera (preview),
// records it while showing it, and plays video files, telling its listeners through
// its signals. The work is done by a MediaEngine that Create() loads from the module
// beside the program (or takes from the engine linked in); until then every query
// answers as if nothing were open and every action fails.
#include "app/FirstUse.h"
#include "pixels/StillExif.h"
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
    // Closes the session (finishing a recording) and stops watching devices. Asked by a
    // listener while it is told something, it is done once that returns.
    void Destroy();
    bool IsCreated() const { return m_engine && m_engine->IsCreated(); }
    // The engine, once Create() made it (tests reach the engine's own calls through it).
    MediaEngine* Engine() const { return m_engine.get(); }

    // The engine's calls by what they serve; before Create() they answer as if nothing
    // were open, and every action fails. Valid until the next Create().
    MediaDevices& Capture() const { return Current(); }
    MediaSession& Session() const { return Current(); }
    CameraCapture& Camera() const { return Current(); }
    FilePlayback& File() const { return Current(); }

    // Plays a video file with the program's sound output; see CameraCapture's starts.
    bool PlayFile(const QString& path);

    // The displayed frame at its native size, as a BMP, JPEG (quality 90), PNG or TIFF
    // file after the path's extension; nothing written on failure or another extension.
    bool SaveSnapshot(const QString& path);
    static constexpr int kSnapshotJpegQuality = 90;
    // What a snapshot taken now says of itself: the time, and the camera's name and maker
    // when the frame is a camera's (the maker only for the supported camera).
    StillInfo SnapshotInfo() const;
    std::optional<QSize> GetNativeVideoSize() const;
    // The latest frame as a whole picture (converted from YUV when it is a camera's).
    QImage LatestFrame() const { return Session().LatestVideoFrame().ToImage(); }
    // What the last failure said, for the message that shows its status; before the
    // engine is there, why it could not be loaded.
    QString LastErrorText() const { return m_engine ? m_engine->LastErrorText() : m_loadError; }

    int FindSupportedCamera() const { return ::FindSupportedCamera(Capture().Devices()); }
    OfferedFormats GetOfferedFormats() const { return OfferFormats(Capture().Formats(), g_supportedCameraFound); }
    // The format to open a device in: the one last chosen on that camera when it still
    // has it, else the one chosen this run, else the camera's default. Fills Formats().
    int FormatToOpen(int deviceIndex);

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
    void DurationKnown();
    // A new frame is in the slot (coalesced: once per wake-up of the interface thread).
    void FrameReady();

private:
    MediaEngine& Current() const;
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
    {MediaEvent::DurationKnown, &MediaPlayer::DurationKnown},
};

extern FirstUse<MediaPlayer> g_mediaPlayer;
