#pragma once
// The media engine behind MediaPlayer. It lives in a module loaded beside the program
// once the window is up (GStreamer and GObject bring in a dozen libraries that every
// start would otherwise map and relocate first), or is linked in (tests, the companion).
// Nothing here names a GStreamer type. The engine keeps no state the program also
// keeps: the camera memory, the format choices and the recording writer stay on the
// program's side and are reached through the host.
#include "video/AsfBackend.h"
#include "video/MediaTypes.h"
#include "video/VideoFrame.h"

#include <QSize>
#include <QString>
#include <memory>
#include <vector>

class AsfWriterBackend;
class CameraControl;

// What the engine asks of the program that drives it.
class MediaEngineHost {
public:
    virtual ~MediaEngineHost() = default;
    // Told synchronously, as it happens.
    virtual void EngineEvent(MediaEvent event) = 0;
    // A new frame is in the slot (coalesced: once per wake-up of the interface thread).
    virtual void EngineFrameReady() = 0;
    // The open camera's controls are read: the program applies what it remembers,
    // before the session says it is ready.
    virtual void CameraControlsOpened() = 0;
    // A writer for a recording's file.
    virtual std::unique_ptr<AsfWriterBackend> CreateRecordingWriter() = 0;
};

// The engine's calls, by what they serve. Windows reach them through the player's
// Capture(), Session(), Camera() and File(), which answer as if nothing were open
// until the engine is loaded.

// The capture devices, their formats and the open camera's picture controls.
class MediaDevices {
public:
    virtual void EnumerateDevices() = 0;
    virtual const std::vector<CaptureDevice>& Devices() const = 0;
    virtual const std::vector<VideoFormat>& Formats() const = 0;
    // Fills the format table of a device without opening it (the camera pane, the companion).
    virtual bool EnumerateFormats(int deviceIndex) = 0;
    virtual void ClearFormats() = 0;
    virtual void ClearCameraProperties() = 0;
    virtual const std::vector<CameraProperty>& CameraProperties() const = 0;
    // The picture controls of a device that need not be open (the companion lists them).
    virtual std::unique_ptr<CameraControl> OpenControlsOf(int deviceIndex) const = 0;
    // False, with 0 and manual, when the control cannot be read.
    virtual bool GetCameraProperty(int position, qint32& value, bool& automatic) const = 0;
    virtual bool SetCameraProperty(int position, qint32 value, bool automatic) = 0;
    virtual int CurrentDeviceIndex() const = 0;
    virtual int CurrentFormatIndex() const = 0;
    virtual QString CurrentDeviceLink() const = 0;

protected:
    ~MediaDevices() = default;
};

// The session open now, a camera's or a file's: its frames, mode and state, and the
// transport that applies to both.
class MediaSession {
public:
    // The latest frame as it came, for a display that converts only what it shows.
    virtual VideoFrame LatestVideoFrame() const = 0;
    virtual quint64 FrameSerial() const = 0;
    virtual qint64 LatestFrameTime() const = 0;

    virtual PlayerMode Mode() const = 0;
    virtual PlayerState State() const = 0;
    // A session was started and has not played yet: the page says to wait.
    virtual bool IsStarting() const = 0;
    virtual quint32 LastEventStatus() const = 0;
    // While recording: how long the recording has been running.
    virtual double GetPosition() const = 0;

    virtual bool StartAt(double seconds) = 0;
    virtual void Resume() = 0;
    virtual void Pause() = 0;
    virtual void Stop() = 0;
    virtual bool Close() = 0;

protected:
    ~MediaSession() = default;
};

// The camera shown, and its recording.
class CameraCapture : public virtual MediaSession {
public:
    // The starts return once the session is built and asked to play: Started (through
    // StateChanged) or SessionFailed follow, and a session that fails to start is
    // closed after its failure is told. Each closes whatever was open first.
    virtual bool StartPreview(int deviceIndex, int formatIndex) = 0;
    // On the running preview of the same camera and format the recording branch is
    // added without interrupting the picture; otherwise the camera is opened for it.
    virtual bool StartRecording(int deviceIndex, int formatIndex, const QString& path) = 0;
    // Asks the recording to end and returns at once; the picture goes on. The file is
    // finished on the recording's own thread: RecordingFinished tells when, and
    // LastRecordingOutcome() then says how it went.
    virtual bool StopRecording() = 0;
    virtual bool OpenDevice(int deviceIndex, int formatIndex, const QString& outputPath) = 0;
    virtual QString RecordingPath() const = 0;
    // A recording has stopped and its file is not finished yet; a new one waits for it.
    virtual bool IsRecordingEnding() const = 0;
    // Frames lost on the way to the file (missed by the camera or by a busy encoder)
    // in the running recording, or in the last one once it ended.
    virtual qint64 DroppedFrames() const = 0;
    // How the last recording ended (or why the last one could not start).
    virtual RecordingOutcome LastRecordingOutcome() const = 0;

protected:
    ~CameraCapture() = default;
};

// A video file played.
class FilePlayback : public virtual MediaSession {
public:
    virtual bool PlayFile(const QString& path, const QString& audioSinkDescription) = 0;
    virtual bool TogglePlayPause() = 0;
    virtual void ScrubTo(double seconds) = 0;
    virtual bool IsScrubbing() const = 0;
    // Seeks sent to the pipeline so far: a scrub coalesces its targets.
    virtual int SeekCount() const = 0;
    // Seconds. A file whose header its data contradicts (damaged) lasts as long as its
    // packets do, read on a thread of the engine's: -1 until DurationKnown, and after
    // it when they cannot be read.
    virtual double GetDuration() const = 0;
    virtual bool CanSeek() const = 0;
    // The coded format of the playing file's video ("h264", "wmv2" ...); empty when unknown.
    virtual QString VideoCodec() const = 0;

protected:
    ~FilePlayback() = default;
};

class MediaEngine : public MediaDevices, public CameraCapture, public FilePlayback {
public:
    virtual ~MediaEngine() = default;

    virtual bool Create() = 0;
    virtual void Destroy() = 0;
    virtual bool IsCreated() const = 0;
    // What the failure of the last session or action said.
    virtual QString LastErrorText() const = 0;
    // What the buses' wake-ups do: handles every queued device event and pipeline message.
    virtual void HandleEvents() = 0;
    // Whether the camera's frames go to the display; a hidden page stops them before
    // their conversion. The recording takes its frames either way.
    virtual void SetDisplayActive(bool active) = 0;
};

// What the module hands over.
struct MediaEngineModule {
    MediaEngine* (*createEngine)(MediaEngineHost& host);
    // Adds the synthetic camera; before the first engine is created.
    void (*enableSyntheticCamera)();
};

// The module's entry point.
#define ZELVIO_MEDIA_ENGINE_ENTRY "ZelvioMediaEngine"
using MediaEngineEntry = const MediaEngineModule* (*)();
