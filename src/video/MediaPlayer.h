#pragma once
// The program's one media engine: shows the camera (preview), records it while
// showing it, and plays video files. It runs a GStreamer pipeline per session,
// turns the pipeline's messages into session states on a 10 ms timer of the
// interface thread, and tells its listener through Notify().
#include "app/FirstUse.h"
#include "video/CaptureDevices.h"
#include "video/FrameSlot.h"
#include "video/GstSupport.h"
#include "video/MediaTypes.h"

#include <QElapsedTimer>
#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class AsfWriter;
class CameraControl;
class QTimer;

class MediaPlayer : public QObject {
    Q_OBJECT
public:
    MediaPlayer();
    ~MediaPlayer() override;

    // Starts GStreamer, the device watch and the 10 ms pump, and lists the devices.
    // Cheap to call again. False when the media framework cannot start.
    bool Create();
    // Closes the session (finishing a recording) and stops watching devices.
    void Destroy();
    bool IsCreated() const { return m_timer != nullptr; }

    // Sessions. Each closes whatever was open first.
    bool StartPreview(int deviceIndex, int formatIndex);
    // On the running preview of the same camera and format the recording branch is
    // added without interrupting the picture; otherwise the camera is opened for it.
    bool StartRecording(int deviceIndex, int formatIndex, const QString& path);
    // Ends a recording and goes on showing the camera; the file gets its final name.
    bool StopRecording();
    bool PlayFile(const QString& path);
    // Shows a source that is not a capture device (a stream replayed for measurement)
    // as a camera with the one format given; StartRecording(-1, 0, path) records it.
    bool StartPreviewOfSource(GstElement* source, const VideoFormat& format);

    // Transport.
    bool StartAt(double seconds);
    void Resume();
    void Pause();
    void Stop();
    bool TogglePlayPause();
    void ScrubTo(double seconds);
    bool Close();

    // The displayed frame at its native size as a JPEG file; nothing written on failure.
    bool SaveSnapshot(const QString& path);
    std::optional<QSize> GetNativeVideoSize() const;
    // The latest frame as a whole picture (converted from YUV when it is a camera's).
    QImage LatestFrame() const { return m_frames.Latest().ToImage(); }
    // The latest frame as it came, for a display that converts only what it shows.
    VideoFrame LatestVideoFrame() const { return m_frames.Latest(); }
    quint64 FrameSerial() const { return m_frames.Serial(); }
    qint64 LatestFrameTime() const { return m_frames.LatestTime(); }

    PlayerMode Mode() const { return m_mode; }
    PlayerState State() const { return m_state; }
    quint32 LastEventStatus() const { return m_lastEventStatus; }
    // What the last failure said, for the message that shows its status.
    QString LastErrorText() const { return m_lastErrorText; }
    bool IsScrubbing() const { return m_scrubStep != -1; }
    // Seeks sent to the pipeline so far: a scrub coalesces its targets.
    int SeekCount() const { return m_seekCount; }
    double GetDuration() const;
    double GetPosition() const;
    bool CanSeek() const;
    QString RecordingPath() const { return m_recordingPath; }
    // Frames the last finished recording holds.
    qint64 LastRecordingFrames() const { return m_lastRecordingFrames; }
    // The coded format of the playing file's video ("h264", "wmv2" ...); empty when unknown.
    QString VideoCodec() const { return m_videoCodec; }

    // Capture devices, formats and picture controls.
    void EnumerateDevices();
    const std::vector<CaptureDevice>& Devices() const { return m_devices; }
    int FindSupportedCamera() const { return ::FindSupportedCamera(m_devices); }
    bool OpenDevice(int deviceIndex, int formatIndex, const QString& outputPath);
    const std::vector<VideoFormat>& Formats() const { return m_formats; }
    OfferedFormats GetOfferedFormats() const { return OfferFormats(m_formats, g_supportedCameraFound); }
    // Fills the format table of a device without opening it (the camera pane, the companion).
    bool EnumerateFormats(int deviceIndex);
    void ClearFormats() { m_formats.clear(); }
    void ClearCameraProperties() { m_properties.clear(); }
    const std::vector<CameraProperty>& CameraProperties() const { return m_properties; }
    // The picture controls of a device that need not be open (the companion lists them).
    std::unique_ptr<CameraControl> OpenControlsOf(int deviceIndex) const;
    bool GetCameraProperty(int position, qint32& value, bool& automatic) const;
    bool SetCameraProperty(int position, qint32 value, bool automatic);
    // The format to open a device in: the one last chosen on that camera when it still
    // has it, else the one chosen this run, else the camera's default. Fills Formats().
    int FormatToOpen(int deviceIndex);
    int CurrentDeviceIndex() const { return m_currentDevice; }
    int CurrentFormatIndex() const { return m_currentFormat; }
    QString CurrentDeviceLink() const { return m_currentLink; }

    // The timer's work, public for the close loop and tests: handles every queued
    // device event and pipeline message.
    void HandleEvents();

    // Tests play files without a sound device.
    static void SetAudioSinkDescription(const QString& description);

Q_SIGNALS:
    // Sent synchronously; the codes are PlayerNotification's.
    void Notify(int code);
    // A new frame is in the slot (emitted from the pump, at most once per tick).
    void FrameReady();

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
    void ApplyRememberedControls();
    void OnDeviceEvents();
    void SetScrubStep(int step);
    void SeekTo(double seconds);
    bool AddRecordingBranch(const QString& path);
    bool RemoveRecordingBranch();
    void FinishRecordingFile();

    QTimer* m_timer = nullptr;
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
    qint64 m_lastRecordingFrames = 0;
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

extern FirstUse<MediaPlayer> g_mediaPlayer;
