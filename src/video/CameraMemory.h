#pragma once
// What the user last chose on one camera (its format and picture controls), kept
// in the settings so that the camera comes back the same after a replug or a
// restart. A camera is known by its link without the device node, which changes
// from one plug to the next.
#include <QString>
#include <cstdint>
#include <optional>

class CameraMemory {
public:
    struct Control {
        int32_t value = 0;
        bool automatic = false;
    };

    explicit CameraMemory(const QString& link);

    // "usb#vid_05a3&pid_9530#SERIAL#/dev/video2" -> "usb#vid_05a3&pid_9530#SERIAL".
    static QString KeyOf(const QString& link);

    std::optional<int32_t> Format() const;
    void StoreFormat(int32_t format);
    // By property number.
    std::optional<Control> ControlOf(int32_t number) const;
    void StoreControl(int32_t number, Control control);
    // Nothing remembered for this camera any more.
    void Forget();

private:
    QString Name(const QString& item) const;

    QString m_group;
};
