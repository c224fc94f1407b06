/*
 * Stores the emulated control values and converts them into factors for the test picture. Query,
 * Read, Write and CurrentPicture lock m_mutex; Find, ValueOf and Inactive do not, and rely on the
 * caller holding it. While automatic white balance is on, the temperature can be read but not
 * written.
 */
#include "video/gst/SyntheticCameraState.h"

#include <algorithm>
#include <linux/videodev2.h>

namespace {
// The white-balance temperature at which the picture is left as it is.
constexpr double kNeutralTemperature = 4600;
}

SyntheticCameraState::SyntheticCameraState(bool whiteBalance)
    // Ranges and defaults of a common UVC eyepiece camera; no sharpness or backlight
    // compensation, which a test picture cannot show.
    : m_controls{
          {V4L2_CID_BRIGHTNESS, -64, 64, 1, 0, 0},
          {V4L2_CID_CONTRAST, 0, 64, 1, 32, 32},
          {V4L2_CID_SATURATION, 0, 128, 1, 64, 64},
          {V4L2_CID_HUE, -40, 40, 1, 0, 0},
          {V4L2_CID_AUTO_WHITE_BALANCE, 0, 1, 1, 1, 1},
          {V4L2_CID_GAMMA, 72, 500, 1, 100, 100},
          {V4L2_CID_GAIN, 0, 100, 1, 0, 0},
          {V4L2_CID_WHITE_BALANCE_TEMPERATURE, 2800, 6500, 10, 4600, 4600},
      }
{
    // Both go together, since the automatic mode has no meaning without a temperature.
    if (!whiteBalance)
        std::erase_if(m_controls, [](const Control& c) {
            return c.id == V4L2_CID_WHITE_BALANCE_TEMPERATURE || c.id == V4L2_CID_AUTO_WHITE_BALANCE;
        });
}

const SyntheticCameraState::Control* SyntheticCameraState::Find(quint32 id) const
{
    auto it = std::find_if(m_controls.begin(), m_controls.end(), [id](const Control& c) { return c.id == id; });
    return it == m_controls.end() ? nullptr : &*it;
}

bool SyntheticCameraState::Inactive(quint32 id) const
{
    return id == V4L2_CID_WHITE_BALANCE_TEMPERATURE && ValueOf(V4L2_CID_AUTO_WHITE_BALANCE) != 0;
}

// An absent control reads as 0, so callers for whom that matters must ask Find first.
qint32 SyntheticCameraState::ValueOf(quint32 id) const
{
    const Control* control = Find(id);
    return control ? control->value : 0;
}

bool SyntheticCameraState::Query(quint32 id, V4l2CameraControl::ControlInfo& info) const
{
    std::lock_guard lock(m_mutex);
    const Control* control = Find(id);
    if (!control)
        return false;
    info = {control->minimum, control->maximum, control->step, control->defaultValue,
            Inactive(id) ? quint32(V4L2_CTRL_FLAG_INACTIVE) : 0u};
    return true;
}

bool SyntheticCameraState::Read(quint32 id, qint32& value) const
{
    std::lock_guard lock(m_mutex);
    const Control* control = Find(id);
    if (!control)
        return false;
    value = control->value;
    return true;
}

bool SyntheticCameraState::Write(quint32 id, qint32 value)
{
    std::lock_guard lock(m_mutex);
    auto* control = const_cast<Control*>(Find(id));
    if (!control || Inactive(id))
        return false;
    // Rounds to the nearest step counted from the minimum, in 64 bits so that the sum cannot
    // overflow. Temperature 4604 gives (1804 + 5) / 10 = 180 steps, so 4600; 4605 gives 181, so
    // 4610.
    const qint64 steps = (qint64(qBound(control->minimum, value, control->maximum)) - control->minimum +
                          control->step / 2) / control->step;
    control->value = qint32(qMin<qint64>(control->minimum + steps * control->step, control->maximum));
    ++m_generation;
    return true;
}

SyntheticCameraState::Picture SyntheticCameraState::CurrentPicture() const
{
    std::lock_guard lock(m_mutex);
    Picture picture;
    // The divisors make the defaults neutral: contrast 32, saturation 64 and gamma 100 become 1.0.
    // Gain runs from 1.0 at 0 to 3.0 at 100.
    picture.brightness = ValueOf(V4L2_CID_BRIGHTNESS) / 128.0;
    picture.contrast = ValueOf(V4L2_CID_CONTRAST) / 32.0;
    picture.saturation = ValueOf(V4L2_CID_SATURATION) / 64.0;
    picture.hue = ValueOf(V4L2_CID_HUE) / 180.0;
    picture.gamma = ValueOf(V4L2_CID_GAMMA) / 100.0;
    picture.gain = 1.0 + ValueOf(V4L2_CID_GAIN) / 50.0;
    // Without the Find test a camera lacking white balance would read as manual at temperature 0,
    // and blue would divide by zero.
    if (Find(V4L2_CID_WHITE_BALANCE_TEMPERATURE) && ValueOf(V4L2_CID_AUTO_WHITE_BALANCE) == 0) {
        // Set below the light's temperature the picture turns blue, above it red.
        const double ratio = ValueOf(V4L2_CID_WHITE_BALANCE_TEMPERATURE) / kNeutralTemperature;
        // At 6500 red is about 1.41 and blue 0.71.
        picture.red = ratio;
        picture.blue = 1.0 / ratio;
    }
    return picture;
}
