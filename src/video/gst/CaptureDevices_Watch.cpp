// DeviceWatch: the capture devices seen by a GstDeviceMonitor.
#include "video/gst/DeviceWatch.h"
#include "video/gst/SyntheticCameraDevices.h"
#include "video/gst/V4l2CameraControl.h"

#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <linux/videodev2.h>

namespace {

// Longest name or link the table keeps, as the camera pane's fixed buffers did.
constexpr int kMaxTextLength = 1023;

// One present device: its own reference to the GStreamer object, the name and link shown to the
// engine, and the node path by which V4L2 controls are opened.
struct WatchedDevice {
    GstRef<GstDevice> device;
    CaptureDevice info;
    QString path;
    bool synthetic = false;
};

QString StringProperty(const GstStructure* properties, const char* field)
{
    const gchar* value = properties ? gst_structure_get_string(properties, field) : nullptr;
    return value ? QString::fromUtf8(value) : QString();
}

// Empty when the file cannot be read, which callers treat like a missing property. Trimming
// removes the newline that ends a sysfs value.
QString ReadSysfsValue(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

// Name and link of a device the table may list; false for anything that is not a
// video capture node of V4L2 or of the synthetic camera.
bool Describe(GstDevice* device, WatchedDevice& out)
{
    // This is a copy owned by the function, so every path must reach the free below; that is why
    // failures clear the usable flag instead of returning early.
    GstStructure* properties = gst_device_get_properties(device);
    const QString api = StringProperty(properties, "device.api");
    out.synthetic = api == QLatin1String(SyntheticCamera::kDeviceApi);
    out.path = StringProperty(properties, "device.path");
    bool usable = (out.synthetic || api == QLatin1String("v4l2")) && !out.path.isEmpty();
    // The capability test applies only when the device reports its capabilities; without them the
    // node is accepted. It drops nodes that cannot capture, such as the metadata node a USB camera
    // may add beside its video node.
    guint capabilities = 0;
    if (usable && properties && gst_structure_get_uint(properties, "v4l2.device.device_caps", &capabilities))
        usable = capabilities & (V4L2_CAP_VIDEO_CAPTURE | V4L2_CAP_VIDEO_CAPTURE_MPLANE);
    if (usable) {
        gchar* name = gst_device_get_display_name(device);
        out.info.name = QString::fromUtf8(name).left(kMaxTextLength);
        g_free(name);
        if (out.synthetic)
            out.info.link = BuildDeviceLink(StringProperty(properties, "device.vendor.id"),
                                            StringProperty(properties, "device.product.id"),
                                            StringProperty(properties, "device.serial"), out.path);
        else
            out.info.link = V4l2DeviceLink(properties);
        out.info.link.truncate(kMaxTextLength);
        // Both texts are needed: the name is what gets listed, the link is how the device is
        // recognised later.
        usable = !out.info.name.isEmpty() && !out.info.link.isEmpty();
    }
    if (properties)
        gst_structure_free(properties);
    return usable;
}

}  // namespace

QString V4l2DeviceLink(const GstStructure* properties, const QString& sysfsRoot)
{
    const QString path = StringProperty(properties, "device.path");
    QString vendor = StringProperty(properties, "device.vendor.id");
    QString product = StringProperty(properties, "device.product.id");
    QString serial = StringProperty(properties, "device.serial");
    // If either identifier is missing, both are read again from sysfs, so that the pair comes from
    // one place.
    if (vendor.isEmpty() || product.isEmpty()) {
        // The node's device is the USB interface; the identifiers sit on the USB device above it.
        const QString node = QFileInfo(path).fileName();
        // Resolving the symbolic link gives the real directory, or an empty string when there is
        // none. For video0 it may end in 1-2/1-2:1.0, and the parent, ending in 1-2, holds
        // idVendor, idProduct and serial.
        const QString interface =
            QFileInfo(QStringLiteral("%1/class/video4linux/%2/device").arg(sysfsRoot, node)).canonicalFilePath();
        if (!interface.isEmpty()) {
            const QString usbDevice = QFileInfo(interface).path();
            vendor = ReadSysfsValue(usbDevice + QStringLiteral("/idVendor"));
            product = ReadSysfsValue(usbDevice + QStringLiteral("/idProduct"));
            if (serial.isEmpty())
                serial = ReadSysfsValue(usbDevice + QStringLiteral("/serial"));
        }
    }
    // Without a serial the place on the bus stands in for it, first as udev gives it and then as
    // the driver does. Such a link changes when the camera is moved to another port.
    if (serial.isEmpty())
        serial = StringProperty(properties, "device.bus_path");
    if (serial.isEmpty())
        serial = StringProperty(properties, "v4l2.device.bus_info");
    if (vendor.isEmpty() || product.isEmpty())
        return QStringLiteral("v4l2#%1#%2").arg(serial, path);  // not a USB device
    return BuildDeviceLink(vendor, product, serial, path);
}

// The state behind DeviceWatch. The monitor and the bus are set only while watching, and an index
// handed to the public methods is a position in the present list.
struct DeviceWatch::Impl {
    GstRef<GstDeviceMonitor> monitor;
    GstRef<GstBus> bus;
    // Every capture device present, in arrival order; the table is the first ten.
    std::vector<WatchedDevice> present;

    // Devices are matched by object identity, not by link, so a removal takes out exactly the
    // object that was added.
    std::vector<WatchedDevice>::iterator Find(GstDevice* device)
    {
        return std::find_if(present.begin(), present.end(),
                            [device](const WatchedDevice& d) { return d.device.get() == device; });
    }

    // True only when the device is new and usable, which Poll relies on to report an arrival once.
    bool Add(GstDevice* device)
    {
        if (Find(device) != present.end())
            return false;  // listed at start and announced again by the monitor
        WatchedDevice watched;
        if (!Describe(device, watched))
            return false;
        // The table takes its own reference, because callers release theirs after the call.
        watched.device.reset(GST_DEVICE(gst_object_ref(device)));
        present.push_back(std::move(watched));
        return true;
    }

    const WatchedDevice* At(int index) const
    {
        // Devices past the tenth are kept but cannot be reached by index. When an earlier one
        // leaves, the eleventh moves into the table.
        if (index < 0 || index >= std::min<int>(int(present.size()), kMaxCaptureDevices))
            return nullptr;
        return &present[size_t(index)];
    }
};

DeviceWatch::DeviceWatch() : m_impl(std::make_unique<Impl>()) {}

DeviceWatch::~DeviceWatch()
{
    Stop();
}

bool DeviceWatch::Start()
{
    // Starting again drops the old monitor and table first, so no entry from an earlier watch
    // remains.
    Stop();
    if (!EnsureGStreamer())
        return false;
    GstRef<GstDeviceMonitor> monitor(gst_device_monitor_new());
    gst_device_monitor_add_filter(monitor.get(), "Video/Source", nullptr);
    // A PipeWire provider would otherwise hide the V4L2 devices behind its own.
    gst_device_monitor_set_show_all_devices(monitor.get(), TRUE);
    // On failure the local monitor is released and the watch stays stopped, with an empty table
    // and no bus.
    if (!gst_device_monitor_start(monitor.get()))
        return false;
    // The bus is taken before the devices are listed. An arrival during the listing may then turn
    // up both ways, and Add drops the second.
    m_impl->bus.reset(gst_device_monitor_get_bus(monitor.get()));
    GList* devices = gst_device_monitor_get_devices(monitor.get());
    for (GList* item = devices; item; item = item->next)
        m_impl->Add(GST_DEVICE(item->data));
    // Frees the list together with its references; the table holds its own.
    g_list_free_full(devices, gst_object_unref);
    m_impl->monitor = std::move(monitor);
    return true;
}

// Harmless when nothing is running. The table is emptied without Removed events.
void DeviceWatch::Stop()
{
    if (m_impl->monitor)
        gst_device_monitor_stop(m_impl->monitor.get());
    m_impl->bus.reset();
    m_impl->monitor.reset();
    m_impl->present.clear();
}

std::vector<DeviceWatch::Event> DeviceWatch::Poll()
{
    std::vector<Event> events;
    // Not watching, so there is nothing to drain.
    if (!m_impl->bus)
        return events;
    const auto types = GstMessageType(GST_MESSAGE_DEVICE_ADDED | GST_MESSAGE_DEVICE_REMOVED | GST_MESSAGE_DEVICE_CHANGED);
    // Popping does not wait: the loop ends as soon as the queue holds no device message, so the
    // interface thread is not held up. Messages of other types are discarded on the way.
    while (GstMiniRef<GstMessage> message{gst_bus_pop_filtered(m_impl->bus.get(), types)}) {
        GstDevice* device = nullptr;
        GstDevice* previous = nullptr;
        switch (GST_MESSAGE_TYPE(message.get())) {
        case GST_MESSAGE_DEVICE_ADDED:
            gst_message_parse_device_added(message.get(), &device);
            // Devices already listed by Start bring no event. One beyond the table's capacity
            // still does, though Devices leaves it out.
            if (m_impl->Add(device))
                events.push_back({Event::Added, m_impl->present.back().info.link});
            break;
        case GST_MESSAGE_DEVICE_REMOVED:
            gst_message_parse_device_removed(message.get(), &device);
            if (auto it = m_impl->Find(device); it != m_impl->present.end()) {
                // The link is copied into the event before the erase destroys the entry.
                events.push_back({Event::Removed, it->info.link});
                m_impl->present.erase(it);
            }
            break;
        case GST_MESSAGE_DEVICE_CHANGED:
            // The changed device replaces the previous object at the same place.
            gst_message_parse_device_changed(message.get(), &device, &previous);
            if (auto it = m_impl->Find(previous); it != m_impl->present.end()) {
                WatchedDevice watched;
                // Replacing in place under the same link keeps the device's index, so a change
                // brings no event.
                if (Describe(device, watched) && watched.info.link == it->info.link) {
                    watched.device.reset(GST_DEVICE(gst_object_ref(device)));
                    *it = std::move(watched);
                }
            }
            if (previous)
                gst_object_unref(previous);
            break;
        default:
            break;
        }
        // The parse calls handed over a reference, which is released here whether or not the table
        // took one of its own.
        if (device)
            gst_object_unref(device);
    }
    return events;
}

GstBus* DeviceWatch::Bus() const
{
    return m_impl->bus.get();
}

std::vector<CaptureDevice> DeviceWatch::Devices() const
{
    std::vector<CaptureDevice> devices;
    // At returns null past the last entry, which ends the loop. Positions in the result are the
    // indexes the methods below accept, until a Poll, Start or Stop changes the table.
    for (int i = 0; const WatchedDevice* watched = m_impl->At(i); ++i)
        devices.push_back(watched->info);
    return devices;
}

GstMiniRef<GstCaps> DeviceWatch::Caps(int index) const
{
    const WatchedDevice* watched = m_impl->At(index);
    return GstMiniRef<GstCaps>(watched ? gst_device_get_caps(watched->device.get()) : nullptr);
}

GstElement* DeviceWatch::CreateSource(int index) const
{
    const WatchedDevice* watched = m_impl->At(index);
    return watched ? gst_device_create_element(watched->device.get(), nullptr) : nullptr;
}

std::unique_ptr<CameraControl> DeviceWatch::OpenControls(int index) const
{
    const WatchedDevice* watched = m_impl->At(index);
    if (!watched)
        return nullptr;
    // Synthetic controls come from the device object; a real camera is opened through its node
    // path.
    if (watched->synthetic)
        return SyntheticCamera::OpenControls(watched->device.get());
    return V4l2CameraControl::Open(watched->path);
}
