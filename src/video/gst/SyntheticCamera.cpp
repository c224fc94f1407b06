#include "video/gst/SyntheticCameraDevices.h"
#include "video/gst/DeviceWatch.h"
#include "video/gst/SyntheticCameraState.h"

#include <QByteArray>
#include <algorithm>
#include <cstring>
#include <mutex>

namespace {

// These four describe the default camera; Plug(), Unplug() and Link() must use the same values to
// mean the same one. The path is shared by every synthetic camera, so only the serial tells them
// apart here.
constexpr char kSerial[] = "TEST";
constexpr char kVendorId[] = "05a3";
constexpr char kProductId[] = "9530";
constexpr char kDevicePath[] = "synthetic";

// MJPEG from 5 Mpx at 15 fps down to VGA, and raw YUY2 at the small sizes, as the
// eyepiece camera offers them.
constexpr char kCaps[] =
    "image/jpeg, width=2592, height=1944, framerate=15/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=2048, height=1536, framerate=15/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=1920, height=1080, framerate=30/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=1600, height=1200, framerate=15/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=1280, height=960, framerate=30/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=1280, height=720, framerate=30/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=800, height=600, framerate=30/1, pixel-aspect-ratio=1/1; "
    "image/jpeg, width=640, height=480, framerate=30/1, pixel-aspect-ratio=1/1; "
    "video/x-raw, format=YUY2, width=640, height=480, framerate=30/1, pixel-aspect-ratio=1/1; "
    "video/x-raw, format=YUY2, width=320, height=240, framerate=30/1, pixel-aspect-ratio=1/1";

}  // namespace

// GObject allocates instances as raw memory and runs no C++ constructor or destructor, so the
// shared_ptr is kept behind a plain pointer: NewDevice creates it and OnDeviceFinalize deletes it.
// The parent must stay the first member for the GObject casts to work.
struct ZelvioSyntheticDevice {
    GstDevice parent;
    std::shared_ptr<SyntheticCameraState>* state;
};
struct ZelvioSyntheticDeviceClass {
    GstDeviceClass parent_class;
};
// Generates the get_type function and zelvio_synthetic_device_parent_class, and expects the
// matching _init and _class_init functions, which are defined below outside the unnamed namespace.
G_DEFINE_TYPE(ZelvioSyntheticDevice, zelvio_synthetic_device, GST_TYPE_DEVICE)

struct ZelvioSyntheticProvider {
    GstDeviceProvider parent;
};
struct ZelvioSyntheticProviderClass {
    GstDeviceProviderClass parent_class;
};
G_DEFINE_TYPE(ZelvioSyntheticProvider, zelvio_synthetic_provider, GST_TYPE_DEVICE_PROVIDER)

namespace {

// Gives null for a device of another type, which is how OpenControls recognises a real camera.
ZelvioSyntheticDevice* AsSynthetic(gpointer device)
{
    return G_TYPE_CHECK_INSTANCE_TYPE(device, zelvio_synthetic_device_get_type())
               ? reinterpret_cast<ZelvioSyntheticDevice*>(device)
               : nullptr;
}

// One attached camera, known by its serial. Its state is shared by all device objects made for it,
// so a control set through one shows in the others.
struct Plugged {
    QString vendorId, productId, serial;
    std::shared_ptr<SyntheticCameraState> state;
};
// A started provider and the device objects it announced. Providers are not shared
// between monitors, and a device has one parent, so each gets devices of its own for
// the same plugged cameras.
struct Announcer {
    // Held without a reference; OnStop removes the entry before the pointer could go stale.
    GstDeviceProvider* provider;
    std::vector<std::pair<QString, GstRef<GstDevice>>> devices;  // by serial
};
// Owns a reference to both objects, so that neither can vanish between releasing the lock and
// making the announcement.
struct Announcement {
    GstRef<GstDeviceProvider> provider;
    GstRef<GstDevice> device;
};

// Guards the three variables below. It is not recursive, so nothing that holds it may call Plug,
// Unplug or Enabled.
std::mutex s_mutex;
std::vector<Plugged> s_plugged;
std::vector<Announcer> s_announcers;
bool s_enabled = false;

GstRef<GstDevice> NewDevice(const Plugged& plugged);

GstElement* OnCreateElement(GstDevice* device, const gchar* name)
{
    GstMiniRef<GstCaps> caps(gst_device_get_caps(device));
    return CreateSyntheticSource(*AsSynthetic(device)->state, caps.get(), name);
}

// Drops only this device's share of the state; sources or controls that still hold it keep it
// alive. The parent's finalize must be called last to release the rest of the object.
void OnDeviceFinalize(GObject* object)
{
    delete AsSynthetic(object)->state;
    G_OBJECT_CLASS(zelvio_synthetic_device_parent_class)->finalize(object);
}

GList* OnProbe(GstDeviceProvider*)
{
    std::lock_guard lock(s_mutex);
    GList* devices = nullptr;
    // release() passes the reference on to the list, whose receiver owns it from then on.
    for (const Plugged& plugged : s_plugged)
        devices = g_list_append(devices, NewDevice(plugged).release());
    return devices;
}

gboolean OnStart(GstDeviceProvider* provider)
{
    std::vector<GstRef<GstDevice>> added;
    {
        std::lock_guard lock(s_mutex);
        Announcer announcer{provider, {}};
        for (const Plugged& plugged : s_plugged) {
            GstRef<GstDevice> device = NewDevice(plugged);
            // Two references are kept for each device: this one for the announcement below, the
            // other in the announcer so that Unplug can find the device again.
            added.emplace_back(GST_DEVICE(gst_object_ref(device.get())));
            announcer.devices.emplace_back(plugged.serial, std::move(device));
        }
        // Done under the same lock that read s_plugged, so a camera plugged in meanwhile is either
        // in that list already or reaches this provider through Plug, never both and never
        // neither.
        s_announcers.push_back(std::move(announcer));
    }
    for (const GstRef<GstDevice>& device : added)
        gst_device_provider_device_add(provider, device.get());
    return TRUE;
}

// Ends the use of the raw provider pointer and drops the references to its devices; later changes
// no longer reach this provider.
void OnStop(GstDeviceProvider* provider)
{
    std::lock_guard lock(s_mutex);
    std::erase_if(s_announcers, [provider](const Announcer& a) { return a.provider == provider; });
}

// Called by both Enable and Plug, so either may come first. Registers nothing if GStreamer cannot
// start.
void Register()
{
    static std::once_flag once;
    std::call_once(once, [] {
        if (EnsureGStreamer())
            gst_device_provider_register(nullptr, "zelviosyntheticcamera", GST_RANK_PRIMARY,
                                         zelvio_synthetic_provider_get_type());
    });
}

GstRef<GstDevice> NewDevice(const Plugged& plugged)
{
    GstMiniRef<GstCaps> caps(gst_caps_from_string(kCaps));
    // The toUtf8() temporaries live until the end of this statement, long enough because the
    // structure copies its strings.
    GstStructure* properties = gst_structure_new(
        "synthetic-camera", "device.api", G_TYPE_STRING, SyntheticCamera::kDeviceApi, "device.path", G_TYPE_STRING,
        kDevicePath, "device.vendor.id", G_TYPE_STRING, plugged.vendorId.toUtf8().constData(), "device.product.id",
        G_TYPE_STRING, plugged.productId.toUtf8().constData(), "device.serial", G_TYPE_STRING,
        plugged.serial.toUtf8().constData(), nullptr);
    auto* device = static_cast<GstDevice*>(g_object_new(zelvio_synthetic_device_get_type(), "display-name",
                                                        "Synthetic camera", "device-class", "Video/Source", "caps",
                                                        caps.get(), "properties", properties, nullptr));
    // The device took its own copy of the properties.
    gst_structure_free(properties);
    // Must be set before the device is handed out, since OnCreateElement and OpenControls
    // dereference it unchecked.
    AsSynthetic(device)->state = new std::shared_ptr<SyntheticCameraState>(plugged.state);
    // A new GstObject starts with a floating reference, which has to be sunk before a GstRef may
    // own it.
    return AdoptFloating(device);
}

// The emulated controls seen through the same V4L2 rules as a real camera's.
class EmulatedControls : public V4l2CameraControl::Controls {
public:
    // Holding the state itself rather than the device lets open controls outlive the device
    // object.
    explicit EmulatedControls(std::shared_ptr<SyntheticCameraState> state) : m_state(std::move(state)) {}
    bool Query(quint32 id, V4l2CameraControl::ControlInfo& info) override { return m_state->Query(id, info); }
    bool Read(quint32 id, qint32& value) override { return m_state->Read(id, value); }
    // After unplugging, writes fail while Query and Read still answer with the last values.
    bool Write(quint32 id, qint32 value) override { return !m_state->unplugged && m_state->Write(id, value); }

private:
    std::shared_ptr<SyntheticCameraState> m_state;
};

}  // namespace

static void zelvio_synthetic_device_class_init(ZelvioSyntheticDeviceClass* klass)
{
    G_OBJECT_CLASS(klass)->finalize = OnDeviceFinalize;
    GST_DEVICE_CLASS(klass)->create_element = OnCreateElement;
}

static void zelvio_synthetic_device_init(ZelvioSyntheticDevice* self)
{
    self->state = nullptr;
}

static void zelvio_synthetic_provider_class_init(ZelvioSyntheticProviderClass* klass)
{
    GstDeviceProviderClass* provider = GST_DEVICE_PROVIDER_CLASS(klass);
    provider->probe = OnProbe;
    provider->start = OnStart;
    provider->stop = OnStop;
    gst_device_provider_class_set_static_metadata(provider, "Synthetic camera", "Video/Source",
                                                  "A camera made of test sources", "Zelvio");
}

// Has nothing to set up, but G_DEFINE_TYPE requires it.
static void zelvio_synthetic_provider_init(ZelvioSyntheticProvider*) {}

namespace SyntheticCamera {

void Enable()
{
    Register();
    {
        std::lock_guard lock(s_mutex);
        s_enabled = true;
    }
    // Outside the block above because Plug locks s_mutex itself. Enabling again adds no second
    // camera, as the serial is already present.
    Plug();
}

bool Enabled()
{
    std::lock_guard lock(s_mutex);
    return s_enabled;
}

void Plug()
{
    Plug(QString::fromLatin1(kVendorId), QString::fromLatin1(kProductId), QString::fromLatin1(kSerial));
}

void Unplug()
{
    Unplug(QString::fromLatin1(kSerial));
}

QString Link()
{
    return BuildDeviceLink(QString::fromLatin1(kVendorId), QString::fromLatin1(kProductId),
                           QString::fromLatin1(kSerial), QString::fromLatin1(kDevicePath));
}

namespace {
template <typename Change>
void ChangePlugged(Change change)
{
    std::lock_guard lock(s_mutex);
    auto it = std::find_if(s_plugged.begin(), s_plugged.end(),
                           [](const Plugged& p) { return p.serial == QLatin1String(kSerial); });
    if (it != s_plugged.end())
        change(*it->state);
}
}  // namespace

void SlowDown(int frameTimes)
{
    ChangePlugged([frameTimes](SyntheticCameraState& state) { state.frameTimesPerFrame = std::max(1, frameTimes); });
}

void DropFrames(int count)
{
    ChangePlugged([count](SyntheticCameraState& state) { state.framesToDrop = std::max(0, count); });
}

void NumberFrames(bool numbered)
{
    ChangePlugged([numbered](SyntheticCameraState& state) { state.numbered = numbered; });
}

void Plug(const QString& vendorId, const QString& productId, const QString& serial, bool whiteBalance)
{
    Register();
    std::vector<Announcement> announcements;
    {
        std::lock_guard lock(s_mutex);
        // The serial alone decides: plugging one that is present changes nothing, even with other
        // vendor or product identifiers.
        if (std::any_of(s_plugged.begin(), s_plugged.end(), [&](const Plugged& p) { return p.serial == serial; }))
            return;
        // The state is new each time, so a camera plugged in again starts from its default control
        // values.
        s_plugged.push_back({vendorId, productId, serial, std::make_shared<SyntheticCameraState>(whiteBalance)});
        for (Announcer& announcer : s_announcers) {
            GstRef<GstDevice> device = NewDevice(s_plugged.back());
            announcements.push_back({GstRef<GstDeviceProvider>(GST_DEVICE_PROVIDER(gst_object_ref(announcer.provider))),
                                     GstRef<GstDevice>(GST_DEVICE(gst_object_ref(device.get())))});
            announcer.devices.emplace_back(serial, std::move(device));
        }
    }
    // Outside the lock: the monitors take their own locks while the message is posted.
    for (const Announcement& announcement : announcements)
        gst_device_provider_device_add(announcement.provider.get(), announcement.device.get());
}

void Unplug(const QString& serial)
{
    std::vector<Announcement> announcements;
    {
        std::lock_guard lock(s_mutex);
        auto it = std::find_if(s_plugged.begin(), s_plugged.end(), [&](const Plugged& p) { return p.serial == serial; });
        if (it == s_plugged.end())
            return;
        // Reaches everyone who shares the state, such as controls that are still open, and not
        // just the device monitors.
        it->state->unplugged = true;
        s_plugged.erase(it);
        for (Announcer& announcer : s_announcers) {
            auto device = std::find_if(announcer.devices.begin(), announcer.devices.end(),
                                       [&](const auto& d) { return d.first == serial; });
            if (device == announcer.devices.end())
                continue;
            // Moves the announcer's reference out before its entry is erased, so the device stays
            // alive until its removal has been announced.
            announcements.push_back({GstRef<GstDeviceProvider>(GST_DEVICE_PROVIDER(gst_object_ref(announcer.provider))),
                                     std::move(device->second)});
            announcer.devices.erase(device);
        }
    }
    // Outside the lock for the same reason as in Plug.
    for (const Announcement& announcement : announcements)
        gst_device_provider_device_remove(announcement.provider.get(), announcement.device.get());
}

std::unique_ptr<CameraControl> OpenControls(GstDevice* device)
{
    ZelvioSyntheticDevice* synthetic = AsSynthetic(device);
    if (!synthetic)
        return nullptr;
    // Copies the shared_ptr, so the result does not depend on the device staying alive.
    return std::make_unique<V4l2CameraControl>(std::make_unique<EmulatedControls>(*synthetic->state));
}

}  // namespace SyntheticCamera
