#pragma once
// Values the media engine shares with the camera pane and the video page.
#include <QString>
#include <QtGlobal>

// A capture device as the device table lists it; the link identifies it everywhere else.
struct CaptureDevice {
    QString name;
    QString link;
};

// One capture format of the open camera. mediaTypeIndex is its position in the
// camera's own list, fps the rate as a double (0 when the camera gives none);
// the exact fraction and the pixel format are kept to build the source's caps.
struct VideoFormat {
    qint32 mediaTypeIndex = -1;
    quint32 width = 0;
    quint32 height = 0;
    double fps = 0;
    int fpsNumerator = 0;
    int fpsDenominator = 1;
    QString pixelFormat;  // "MJPG" for JPEG frames, else the raw format ("YUY2", "NV12" ...)
    bool compressed = false;
};

// Picture controls, numbered as the camera pane addresses them.
enum CameraPropertyNumber : qint32 {
    kBrightness = 0,
    kContrast = 1,
    kHue = 2,
    kSaturation = 3,
    kSharpness = 4,
    kGamma = 5,
    kColorEnable = 6,
    kWhiteBalance = 7,
    kBacklightCompensation = 8,
    kGain = 9,
    kCameraPropertyCount = 10,
};

struct CameraProperty {
    qint32 number = 0;
    qint32 minimum = 0;
    qint32 maximum = 0;
    qint32 step = 0;
    qint32 defaultValue = 0;
    bool autoSupported = false;
};

enum class PlayerMode { None = 0, File = 1, Preview = 2, Recording = 3 };
enum class PlayerState { Idle = 0, Ready = 1, Started = 2, Paused = 3, Stopped = 4, Closed = 5 };
// A session with a picture to show: started, paused or stopped.
inline bool ShowsPicture(PlayerState state)
{
    return state == PlayerState::Started || state == PlayerState::Paused || state == PlayerState::Stopped;
}

// What the engine tells the player, which says it by the signal of the same name.
enum class MediaEvent {
    DeviceListChanged,  // a device arrived, or one that is not open left
    OpenCameraRemoved,  // the open camera was pulled out; its session is already closed
    StateChanged,       // sent after the new state is stored, and when a session starts
    SessionFailed,      // the last event status says why
    RecordingStopped,   // the recording stopped by itself (the disk filled, a write failed); the preview goes on
    LowDiskSpace,       // the recording's disk has less than about two minutes of room; once per recording
    RecordingFinished,  // a recording that ended, however it did, has its file finished: its outcome is known
    DurationKnown,      // the file's duration, unknown until its packets were read, is known
};

// Capacities of the device and format tables.
constexpr int kMaxCaptureDevices = 10;
constexpr int kMaxVideoFormats = 128;
