#pragma once
// The media engine on GStreamer: runs a pipeline per session, turns the pipeline's
// messages into session states on a 10 ms timer of the interface thread, and tells
// its host.
#include "video/MediaEngine.h"
#include "video/MediaPlayer.h"
#include "video/gst/DeviceWatch.h"
#include "video/gst/FrameSlot.h"
#include "video/gst/GstSupport.h"

#include <QString>
#include <memory>
#include <vector>

class CameraControl;
class QTimer;

class GstMediaEngine : public MediaEngine {
public:
    explicit GstMediaEngine(MediaEngineHost& host);
    ~GstMediaEngine() override;

    // The engine a player runs on, in programs that link it in.
    static GstMediaEngine& Of(MediaPlayer& player) { return static_cast<GstMediaEngine&>(*player.Engine()); }
    // The table the module hands over, and that programs linking the engine register.
    static const MediaEngineModule* Module();

    bool Create() override;
    void Destroy() override;
    bool IsCreated() const override { return m_timer != nullptr; }

    bool StartPreview(int deviceIndex, int formatIndex) override;
    bool StartRecording(int deviceIndex, int formatIndex, const QString& path) override;
    bool StopRecording() override;
    bool PlayFile(const QString& path, const QString& audioSinkDescription) override;
    // Shows a source that is not a capture device (a stream replayed for measurement)
    // as a camera with the one format given; StartRecording(-1, 0, path) records it.
    bool StartPreviewOfSource(GstElement* source, const VideoFormat& format);

    bool StartAt(double seconds) override;
    void Resume() override;
    void Pause() override;
    void Stop() override;
    bool TogglePlayPause() override;
    void ScrubTo(double seconds) override;
    bool Close() override;

    VideoFrame LatestVideoFrame() const override { return m_frames.Latest(); }
    quint64 FrameSerial() const override { return m_frames.Serial(); }
    qint64 LatestFrameTime() const override { return m_frames.LatestTime(); }

    PlayerMode Mode() const override { return m_mode; }
    PlayerState State() const override { return m_state; }
    quint32 LastEventStatus() const override { return m_lastEventStatus; }
    QString LastErrorText() const override { return m_lastErrorText; }
    bool IsScrubbing() const override { return m_scrubStep != -1; }
    int SeekCount() const override { return m_seekCount; }
    double GetDuration() const override;
    double GetPosition() const override;
    bool CanSeek() const override;
    QString RecordingPath() const override { return m_recordingPath; }
    qint64 DroppedFrames() const override;
    RecordingOutcome LastRecordingOutcome() const override { return m_lastRecording; }
    QString VideoCodec() const override { return m_videoCodec; }

    void EnumerateDevices() override;
    const std::vector<CaptureDevice>& Devices() const override { return m_devices; }
    bool OpenDevice(int deviceIndex, int formatIndex, const QString& outputPath) override;
    const std::vector<VideoFormat>& Formats() const override { return m_formats; }
    bool EnumerateFormats(int deviceIndex) override;
    void ClearFormats() override { m_formats.clear(); }
    void ClearCameraProperties() override { m_properties.clear(); }
    const std::vector<CameraProperty>& CameraProperties() const override { return m_properties; }
    std::unique_ptr<CameraControl> OpenControlsOf(int deviceIndex) const override;
    bool GetCameraProperty(int position, qint32& value, bool& automatic) const override;
    bool SetCameraProperty(int position, qint32 value, bool automatic) override;
    int CurrentDeviceIndex() const override { return m_currentDevice; }
    int CurrentFormatIndex() const override { return m_currentFormat; }
    QString CurrentDeviceLink() const override { return m_currentLink; }

    void HandleEvents() override;

private:
    struct Pipeline;
    struct Recording;
    friend struct Recording;

    // A file is played exactly when its path is kept; every other session is a camera's.
    bool IsFileSession() const { return !m_filePath.isEmpty(); }
    void Send(int code);
    void SetState(PlayerState state);
    void ResetState();
    bool StartSession(const QString& outputPath);
    bool BuildCameraPipeline(GstElement* source);
    bool WaitForPlaying();
    void HandleMessage(GstMessage* message);
    void HandleError(GstMessage* message);
    void OnReady();
    void OpenCameraControls();
    void OnDeviceEvents();
    void SetScrubStep(int step);
    void SeekTo(double seconds);
    bool AddRecordingBranch(const QString& path);
    // How long the running recording has been taking frames.
    double RecordedSeconds() const;
    // `cause` says what ended the recording when it was not the user.
    bool RemoveRecordingBranch(RecordingCut cause = RecordingCut::None);
    void WatchRecording();

    MediaEngineHost& m_host;
    std::unique_ptr<QTimer> m_timer;
    bool m_pumpEnabled = true;
    std::unique_ptr<DeviceWatch> m_watch;
    std::vector<CaptureDevice> m_devices;
    std::vector<VideoFormat> m_formats;
    std::vector<CameraProperty> m_properties;
    std::unique_ptr<CameraControl> m_cameraControl;

    PlayerMode m_mode = PlayerMode::None;
    PlayerState m_state = PlayerState::Idle;
    GstRef<GstElement> m_pipeline;
    std::unique_ptr<Pipeline> m_pipelineFlags;
    GstRef<GstBus> m_bus;
    GstRef<GstElement> m_tee;
    std::unique_ptr<Recording> m_recording;
    QString m_recordingPath;
    qint64 m_lastRecordingDropped = 0;
    RecordingOutcome m_lastRecording;
    QString m_filePath;
    QString m_videoCodec;
    FrameSlot m_frames;
    quint64 m_lastNotifiedFrame = 0;

    double m_requestedPosition = -1;
    double m_lastSoughtPosition = -1;
    bool m_resumeAfterScrub = false;
    int m_scrubStep = -1;
    bool m_seekInFlight = false;
    int m_seekCount = 0;
    bool m_atEnd = false;
    bool m_stopPending = false;
    quint32 m_lastEventStatus = 0;
    QString m_lastErrorText;

    int m_currentDevice = -1;
    int m_currentFormat = -1;
    QString m_currentLink;
};
