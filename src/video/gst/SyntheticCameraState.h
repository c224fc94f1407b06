#pragma once
// One plugged synthetic camera as its sources and its controls share it: the emulated
// V4L2 controls and whether the camera is still plugged in.
#include "video/gst/V4l2CameraControl.h"

#include <gst/gst.h>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

class SyntheticCameraState {
public:
    // What the controls do to the picture, in the filters' own units.
    struct Picture {
        double brightness = 0;  // videobalance, -1 to 1
        double contrast = 1;    // videobalance, 0 to 2
        double hue = 0;         // videobalance, -1 to 1
        double saturation = 1;  // videobalance, 0 to 2
        double gamma = 1;       // gamma element
        double gain = 1;        // of the whole signal
        double red = 1, blue = 1;  // white balance: red and blue against green
    };

    explicit SyntheticCameraState(bool whiteBalance = true);

    // The V4L2 view of the controls, with uvcvideo's rules: values clamped to the range
    // and rounded to the step, an inactive control refused.
    bool Query(quint32 id, V4l2CameraControl::ControlInfo& info) const;
    bool Read(quint32 id, qint32& value) const;
    bool Write(quint32 id, qint32 value);

    Picture CurrentPicture() const;
    // Changes with every successful write, so sources know when to look again.
    unsigned Generation() const { return m_generation.load(); }

    std::atomic<bool> unplugged{false};
    // The sensor takes one frame every so many frame times of its format, as auto
    // exposure does in low light; none is lost by it.
    std::atomic<int> frameTimesPerFrame{1};
    // Frames still to be taken and never handed on, as a driver short of buffers does.
    std::atomic<int> framesToDrop{0};
    // Whether its frames carry their numbers, as V4L2's do; some sources give none.
    std::atomic<bool> numbered{true};

private:
    struct Control {
        quint32 id;
        qint32 minimum, maximum, step, defaultValue, value;
    };
    const Control* Find(quint32 id) const;
    bool Inactive(quint32 id) const;
    qint32 ValueOf(quint32 id) const;

    mutable std::mutex m_mutex;
    std::vector<Control> m_controls;
    std::atomic<unsigned> m_generation{0};
};

// The camera's source: test pictures through the emulated controls, encoded as the
// downstream caps ask, held to the device's caps. A new floating reference.
GstElement* CreateSyntheticSource(std::shared_ptr<SyntheticCameraState> state, GstCaps* deviceCaps, const gchar* name);
