#pragma once
// The media engine on GStreamer: runs a pipeline per session, turns the pipeline's
// messages into session states on the interface thread when its bus wakes it, and
// tells its host. Nothing runs while nothing happens: no timer polls the buses.
#include "video/MediaEngine.h"
#include "video/gst/FileDuration.h"
#include "video/gst/DeviceWatch.h"
#include "video/gst/FrameSlot.h"
#include "video/gst/GstSupport.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class CameraControl;
class QObject;
class QSocketNotifier;
class QTimer;

class GstMediaEngine : public MediaEngine {
public:
    // The host is kept by reference and must outlive the engine.
    explicit GstMediaEngine(MediaEngineHost& host);
    ~GstMediaEngine() override;

    // The engine a player runs on, in programs that link it in. A template, so that this
    // header never shows the module the player's class: the optimiser would then call the
    // player's functions, which live in the program, straight by their names.
    template <class Player>
    static GstMediaEngine& Of(Player& player) { return static_cast<GstMediaEngine&>(*player.Engine()); }
    // The table the module hands over, and that programs linking the engine register.
    static const MediaEngineModule* Module();

    bool Create() override;
    void Destroy() override;
    bool IsCreated() const override { return m_context != nullptr; }

    bool StartPreview(int deviceIndex, int formatIndex) override;
    bool StartRecording(int deviceIndex, int formatIndex, const QString& path) override;
    bool StopRecording() override;
    bool PlayFile(const QString& path, const QString& audioSinkDescription) override;
    // Shows a source that is not a capture device (a stream replayed for measurement)
    // as a camera with the one format given; StartRecording(-1, 0, path) records it.
    // Returns at once, as the other starts do.
    bool StartPreviewOfSource(GstElement* source, const VideoFormat& format);
    // How long a stopped recording's encoder may take to drain before its file is
    // finished with what reached it; tests shorten it.
    void SetRecordingDrainLimit(int milliseconds) { m_recordingDrainLimitMs = milliseconds; }

    bool StartAt(double seconds) override;
    void Resume() override;
    void Pause() override;
    void Stop() override;
    bool TogglePlayPause() override;
    // While a scrub runs, a new target is only noted; it is sought when the seek under way has
    // shown its frame.
    void ScrubTo(double seconds) override;
    // True only when a pipeline was open and its change to NULL did not fail.
    bool Close() override;

    VideoFrame LatestVideoFrame() const override { return m_frames.Latest(); }
    quint64 FrameSerial() const override { return m_frames.Serial(); }
    qint64 LatestFrameTime() const override { return m_frames.LatestTime(); }

    PlayerMode Mode() const override { return m_mode; }
    PlayerState State() const override { return m_state; }
    bool IsStarting() const override { return m_startTimer != nullptr; }
    quint32 LastEventStatus() const override { return m_lastEventStatus; }
    QString LastErrorText() const override { return m_lastErrorText; }
    bool IsScrubbing() const override { return m_scrubStep != -1; }
    int SeekCount() const override { return m_seekCount; }
    double GetDuration() const override;
    // What the file's header says, believed or not; 0 when nothing says.
    double HeaderDuration() const;
    double GetPosition() const override;
    bool CanSeek() const override;
    QString RecordingPath() const override { return m_recordingPath; }
    bool IsRecordingEnding() const override { return !m_endingRecordings.empty(); }
    qint64 DroppedFrames() const override;
    RecordingOutcome LastRecordingOutcome() const override { return m_lastRecording; }
    QString VideoCodec() const override { return m_videoCodec; }

    void EnumerateDevices() override;
    // The pump replaces this table when cameras come or go, so do not hold on to its elements
    // across a tick.
    const std::vector<CaptureDevice>& Devices() const override { return m_devices; }
    // Leaves the pipeline in READY; StartAt has to follow. An empty output path means no
    // recording.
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
    void SetDisplayActive(bool active) override;

private:
    struct Recording;
    friend struct Recording;

    // A session that has not played after this long is given up.
    static constexpr int kSessionWaitMs = 5000;

    void TearDown();
    // A file is played exactly when its path is kept; every other session is a camera's.
    bool IsFileSession() const { return !m_filePath.isEmpty(); }
    void Send(MediaEvent event);
    void SetState(PlayerState state);
    void ResetState();
    bool StartSession(const QString& outputPath);
    bool BuildCameraPipeline(GstElement* source);
    // Asks the session to play and returns: Started or SessionFailed come later.
    bool BeginStart();
    // The session started in `mode` is on its way; true.
    bool Starting(PlayerMode mode);
    void EndStart();
    void OnStartTimedOut();
    // Closes a session that failed to start, keeping what its failure said.
    void CloseFailedStart();
    // Runs work that may tell listeners, with the buses quiet until it is done.
    void Handle(const std::function<void()>& work);
    // Handle()s work that woke the engine, once a listener's dialog has closed.
    void WhenFree(const std::function<void()>& work);
    void OnFrameStored();
    void NotifyFrame();
    // Reads the bus whenever it holds messages; the notifier belongs to m_context.
    QSocketNotifier* WatchBus(GstBus* bus);
    void DropNotifier(QSocketNotifier*& notifier);
    void SetNotifiersEnabled(bool enabled);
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
    // Asks the running recording to end and returns; RecordingFinished follows once its
    // file is done. `cause` says what ended it when it was not the user.
    bool EndRecording(RecordingCut cause = RecordingCut::None);
    // Takes the branches still draining out of the pipeline before it stops.
    void DetachEndingRecordings();
    // Finishes the recordings whose branch has drained, and the one given up on.
    void FinishEndedRecordings(quint64 overdue = 0);
    void FinishRecording(Recording& recording);
    // When the engine goes: waits for the draining branches, up to their limit.
    void FinishRecordingsNow();
    void WatchRecording();

    MediaEngineHost& m_host;
    // Owns the notifiers and the start's deadline; queued wake-ups die with it.
    std::unique_ptr<QObject> m_context;
    QSocketNotifier* m_deviceNotifier = nullptr;
    QSocketNotifier* m_busNotifier = nullptr;
    QTimer* m_startTimer = nullptr;  // while a session starts
    // A listener that opens a modal dialog must not see the events handled again inside it.
    bool m_handling = false;
    bool m_tellingFrame = false;
    bool m_destroyAfterHandling = false;  // Destroy() was asked from within either
    std::atomic<bool> m_frameWakePosted{false};
    bool m_displayActive = true;
    std::unique_ptr<DeviceWatch> m_watch;
    std::vector<CaptureDevice> m_devices;
    std::vector<VideoFormat> m_formats;
    std::vector<CameraProperty> m_properties;
    std::unique_ptr<CameraControl> m_cameraControl;

    PlayerMode m_mode = PlayerMode::None;
    PlayerState m_state = PlayerState::Idle;
    GstRef<GstElement> m_pipeline;
    GstRef<GstBus> m_bus;
    GstRef<GstElement> m_tee;
    GstRef<GstElement> m_displayGate;  // the camera's display branch opens and closes here
    std::unique_ptr<Recording> m_recording;
    std::vector<std::unique_ptr<Recording>> m_endingRecordings;
    quint64 m_recordingSerial = 0;
    QString m_recordingPath;
    qint64 m_lastRecordingDropped = 0;
    RecordingOutcome m_lastRecording;
    // A backlog of a few frames drains in a fraction of this.
    int m_recordingDrainLimitMs = 5000;
    QString m_filePath;
    // The file's duration for the header's: what its data says when they disagree.
    mutable struct {
        double header = -1;
        double seconds = -1;
    } m_checkedDuration;
    // Reads the packets of a file whose header is not believed; the serial tells its
    // answer from that of a check given up since.
    mutable std::unique_ptr<DurationCheck> m_durationCheck;
    mutable quint64 m_durationSerial = 0;
    void OnDurationChecked(quint64 serial, double seconds);
    QString m_videoCodec;
    FrameSlot m_frames;
    quint64 m_lastNotifiedFrame = 0;

    // Where the bar is now, and below it where the last seek went; a scrub ends when the two meet.
    double m_requestedPosition = -1;
    double m_lastSoughtPosition = -1;
    bool m_resumeAfterScrub = false;
    // -1 is no scrub, 1 waits for the pause, 3 for a seek, 6 for playback to run again. From
    // playing, a scrub goes 1, 3 (repeated while the target moves), 6, -1; from paused it goes 3,
    // -1.
    int m_scrubStep = -1;
    bool m_seekInFlight = false;
    int m_seekCount = 0;
    bool m_atEnd = false;
    bool m_stopPending = false;
    quint32 m_lastEventStatus = 0;
    QString m_lastErrorText;

    // -1 also for a replayed source. The index can shift when the device list changes, and is then
    // found again through m_currentLink.
    int m_currentDevice = -1;
    int m_currentFormat = -1;
    QString m_currentLink;
};
