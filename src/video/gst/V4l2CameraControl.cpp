/*
 * Translates the program's camera property numbers into V4L2 controls and reads or writes them
 * through a Controls object. Open supplies one that talks to the device node by ioctl, while the
 * constructor accepts any other implementation. ReadRanges, Get and Set each look up the ids first
 * and treat an id of 0 as unsupported. A property may have a separate automatic switch, which Set
 * has to turn off before the value itself can be written.
 */
#include "video/gst/V4l2CameraControl.h"

#include <QFile>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/videodev2.h>
#include <sys/ioctl.h>
#include <unistd.h>

// White balance and gain alone have a second id. For the other numbers ReadRanges reports no
// automatic mode and Set refuses to switch one on.
V4l2ControlIds V4l2ControlsOf(qint32 propertyNumber)
{
    switch (propertyNumber) {
    case kBrightness: return {V4L2_CID_BRIGHTNESS, 0};
    case kContrast: return {V4L2_CID_CONTRAST, 0};
    case kHue: return {V4L2_CID_HUE, 0};
    case kSaturation: return {V4L2_CID_SATURATION, 0};
    case kSharpness: return {V4L2_CID_SHARPNESS, 0};
    case kGamma: return {V4L2_CID_GAMMA, 0};
    case kWhiteBalance: return {V4L2_CID_WHITE_BALANCE_TEMPERATURE, V4L2_CID_AUTO_WHITE_BALANCE};
    case kBacklightCompensation: return {V4L2_CID_BACKLIGHT_COMPENSATION, 0};
    case kGain: return {V4L2_CID_GAIN, V4L2_CID_AUTOGAIN};
    default: return {};  // colour enable has no V4L2 control
    }
}

namespace {

// A signal can interrupt the call before it has done its work, so EINTR is retried; other errors
// come back as -1.
int Ioctl(int fd, unsigned long request, void* argument)
{
    int result;
    do {
        result = ioctl(fd, request, argument);
    } while (result == -1 && errno == EINTR);
    return result;
}

// Controls only: this descriptor never touches formats or buffers, which belong to
// the one that streams.
class NodeControls : public V4l2CameraControl::Controls {
public:
    explicit NodeControls(int fd) : m_fd(fd) {}
    // The object owns the descriptor from construction on.
    ~NodeControls() override { ::close(m_fd); }

    bool Query(quint32 id, V4l2CameraControl::ControlInfo& info) override
    {
        v4l2_query_ext_ctrl extended{};
        extended.id = id;
        if (Ioctl(m_fd, VIDIOC_QUERY_EXT_CTRL, &extended) == 0) {
            // The step is unsigned in the kernel's struct, and list initialization would reject
            // the narrowing without the cast.
            info = {extended.minimum, extended.maximum, qint64(extended.step), extended.default_value,
                    extended.flags};
            return true;
        }
        v4l2_queryctrl basic{};  // drivers older than the extended query
        basic.id = id;
        if (Ioctl(m_fd, VIDIOC_QUERYCTRL, &basic) != 0)
            return false;
        info = {basic.minimum, basic.maximum, basic.step, basic.default_value, basic.flags};
        return true;
    }

    bool Read(quint32 id, qint32& value) override
    {
        v4l2_control control{id, 0};
        if (Ioctl(m_fd, VIDIOC_G_CTRL, &control) != 0)
            return false;
        value = control.value;
        return true;
    }

    bool Write(quint32 id, qint32 value) override
    {
        // The driver may adjust the value and write it back into this struct; that result is
        // dropped, so success does not promise the exact value.
        v4l2_control control{id, value};
        return Ioctl(m_fd, VIDIOC_S_CTRL, &control) == 0;
    }

private:
    int m_fd;
};

// Extended queries give 64-bit limits but properties hold 32 bits: 3000000000 becomes 2147483647
// instead of wrapping negative.
qint32 Clamp32(qint64 value)
{
    return qint32(std::clamp<qint64>(value, INT32_MIN, INT32_MAX));
}

}  // namespace

V4l2CameraControl::V4l2CameraControl(std::unique_ptr<Controls> controls) : m_controls(std::move(controls)) {}

std::unique_ptr<CameraControl> V4l2CameraControl::Open(const QString& devicePath)
{
    const int fd = ::open(QFile::encodeName(devicePath).constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    return std::make_unique<V4l2CameraControl>(std::make_unique<NodeControls>(fd));
}

std::vector<CameraProperty> V4l2CameraControl::ReadRanges()
{
    std::vector<CameraProperty> properties;
    for (qint32 number = 0; number < kCameraPropertyCount; ++number) {
        const V4l2ControlIds ids = V4l2ControlsOf(number);
        ControlInfo info;
        // Unsupported properties are left out, so an entry is identified by its number and not by
        // its position in the list.
        if (!ids.value || !m_controls->Query(ids.value, info) || (info.flags & V4L2_CTRL_FLAG_DISABLED))
            continue;
        ControlInfo automatic;
        const bool autoSupported = ids.automatic && m_controls->Query(ids.automatic, automatic) &&
                                   !(automatic.flags & V4L2_CTRL_FLAG_DISABLED);
        properties.push_back({number, Clamp32(info.minimum), Clamp32(info.maximum), Clamp32(info.step),
                              Clamp32(info.defaultValue), autoSupported});
    }
    return properties;
}

bool V4l2CameraControl::Get(qint32 number, qint32& value, bool& automatic)
{
    const V4l2ControlIds ids = V4l2ControlsOf(number);
    if (!ids.value || !m_controls->Read(ids.value, value))
        return false;
    qint32 mode = 0;
    // A switch that cannot be read counts as manual and does not fail the call, since the value
    // was already obtained.
    automatic = ids.automatic && m_controls->Read(ids.automatic, mode) && mode != 0;
    return true;
}

bool V4l2CameraControl::Set(qint32 number, qint32 value, bool automatic)
{
    const V4l2ControlIds ids = V4l2ControlsOf(number);
    if (!ids.value)
        return false;
    // With automatic on, the value argument is ignored.
    if (automatic)
        return ids.automatic && m_controls->Write(ids.automatic, 1);
    // The value is inactive while the automatic mode is on: switch it off first.
    qint32 mode = 0;
    // The switch is written only if it reads as on. An unreadable switch is passed over, but a
    // failed switch-off ends the call.
    if (ids.automatic && m_controls->Read(ids.automatic, mode) && mode != 0 && !m_controls->Write(ids.automatic, 0))
        return false;
    ControlInfo info;
    // Flags are queried after the switch-off because it can change them: a white balance
    // temperature inactive under automatic mode may be writable now.
    if (!m_controls->Query(ids.value, info) || (info.flags & (V4L2_CTRL_FLAG_INACTIVE | V4L2_CTRL_FLAG_READ_ONLY)))
        return false;
    return m_controls->Write(ids.value, value);
}
