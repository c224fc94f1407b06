#pragma once
// The synthetic camera behind the same device interface as a real one: it carries
// the supported camera's identifiers, a realistic set of formats, a picture that
// moves every frame and picture controls that visibly change it.
#include "video/SyntheticCamera.h"

#include <QString>
#include <gst/gst.h>
#include <memory>

class CameraControl;

namespace SyntheticCamera {
// The device.api its devices carry; the device watch lists them beside V4L2's.
inline constexpr char kDeviceApi[] = "synthetic";

// Registers its device provider (before any DeviceWatch starts) and plugs it in.
void Enable();
bool Enabled();
// Plugging and unplugging; safe from any thread.
void Plug();
void Unplug();
// "usb#vid_05a3&pid_9530#TEST#synthetic"
QString Link();
// The plugged camera's sensor slows to one frame every `frameTimes` frame times of its
// format (1: its own rate), as auto exposure does; safe from any thread.
void SlowDown(int frameTimes);
// The plugged camera's driver lets its next `count` frames go; their numbers are skipped.
void DropFrames(int count);
// Whether the plugged camera's frames carry their numbers (they do unless told).
void NumberFrames(bool numbered);

// Another camera of the same make under other identifiers (known by its serial), as
// when several are attached; safe from any thread. Without white balance it reports
// neither the temperature nor its automatic mode, as some cheaper sensors do.
void Plug(const QString& vendorId, const QString& productId, const QString& serial, bool whiteBalance = true);
void Unplug(const QString& serial);

// The emulated picture controls of one of its devices; null for any other device.
std::unique_ptr<CameraControl> OpenControls(GstDevice* device);
}
