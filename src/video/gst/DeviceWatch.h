#pragma once
// The capture devices attached to this computer as GStreamer sees them: their
// links, formats, sources and picture controls, and the watch that keeps the list.
#include "video/CaptureDevices.h"
#include "video/gst/GstSupport.h"

#include <QString>
#include <memory>
#include <vector>

class CameraControl;

// "usb#vid_XXXX&pid_YYYY#SERIAL#/dev/videoN", the identifiers in lower-case hex.
QString BuildDeviceLink(const QString& vendorId, const QString& productId, const QString& serialOrBusPath,
                        const QString& devicePath);

// The link of a V4L2 capture node from its device properties: the USB identifiers and
// serial from udev, else from the USB device in sysfs; "v4l2#BUS#/dev/videoN" for a
// device that is not on USB.
QString V4l2DeviceLink(const GstStructure* properties, const QString& sysfsRoot = QStringLiteral("/sys"));

// The format table of a camera from its caps, in caps order (at most kMaxVideoFormats);
// mediaTypeIndex is the position in that order.
std::vector<VideoFormat> FormatsFromCaps(const GstCaps* caps);

// The caps a source is held to for a format: name, format, size and rate only.
GstMiniRef<GstCaps> CapsForFormat(const VideoFormat& format);

// Watches video capture devices. Poll() is called on the interface thread when the
// monitor's bus holds messages; no GLib main loop is needed.
class DeviceWatch {
public:
    struct Event {
        enum Kind { Added, Removed } kind;
        QString link;
    };

    DeviceWatch();
    ~DeviceWatch();
    DeviceWatch(const DeviceWatch&) = delete;
    DeviceWatch& operator=(const DeviceWatch&) = delete;

    // Starts watching and lists the devices present; false when the monitor cannot start.
    bool Start();
    void Stop();
    // Drains the arrivals and removals queued since the last call, in order, keeping
    // the table current.
    std::vector<Event> Poll();
    // The bus the monitor posts its events on; null when not watching.
    GstBus* Bus() const;

    // The device table, at most kMaxCaptureDevices entries, in arrival order.
    std::vector<CaptureDevice> Devices() const;
    // The device's caps, its source element (a new floating reference, not yet in a
    // pipeline) and its picture controls; null when the index is out of range or the
    // device cannot give them.
    GstMiniRef<GstCaps> Caps(int index) const;
    GstElement* CreateSource(int index) const;
    std::unique_ptr<CameraControl> OpenControls(int index) const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};
