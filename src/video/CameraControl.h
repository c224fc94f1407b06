#pragma once
// The open camera's picture controls (brightness, contrast, white balance ...).
#include "video/MediaTypes.h"

#include <vector>

class CameraControl {
public:
    virtual ~CameraControl() = default;
    // The properties the camera has a range for, in increasing property number.
    virtual std::vector<CameraProperty> ReadRanges() = 0;
    // The current value and whether the property is in its automatic mode.
    virtual bool Get(qint32 number, qint32& value, bool& automatic) = 0;
    // Writes a value (manual) or switches to the automatic mode; false when the
    // camera refuses it. An inactive control (the temperature while white balance
    // is automatic) is not written.
    virtual bool Set(qint32 number, qint32 value, bool automatic) = 0;
};
