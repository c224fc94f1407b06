#pragma once
// Picture controls of a V4L2 camera, read and written on a descriptor of its own so
// they work while another descriptor streams.
#include "video/CameraControl.h"

#include <QString>
#include <memory>

// The V4L2 controls behind a property number; 0 where there is none.
struct V4l2ControlIds {
    quint32 value = 0;
    quint32 automatic = 0;
};
V4l2ControlIds V4l2ControlsOf(qint32 propertyNumber);

class V4l2CameraControl : public CameraControl {
public:
    struct ControlInfo {
        qint64 minimum = 0;
        qint64 maximum = 0;
        qint64 step = 1;
        qint64 defaultValue = 0;
        quint32 flags = 0;  // V4L2_CTRL_FLAG_...
    };
    // What the camera answers for a control id; the device node, or an emulation of it.
    class Controls {
    public:
        virtual ~Controls() = default;
        virtual bool Query(quint32 id, ControlInfo& info) = 0;
        virtual bool Read(quint32 id, qint32& value) = 0;
        virtual bool Write(quint32 id, qint32 value) = 0;
    };

    explicit V4l2CameraControl(std::unique_ptr<Controls> controls);
    // Over the device node; null when it cannot be opened.
    static std::unique_ptr<CameraControl> Open(const QString& devicePath);

    std::vector<CameraProperty> ReadRanges() override;
    bool Get(qint32 number, qint32& value, bool& automatic) override;
    bool Set(qint32 number, qint32 value, bool automatic) override;

private:
    std::unique_ptr<Controls> m_controls;
};
