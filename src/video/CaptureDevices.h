#pragma once
// The capture devices attached to this computer as the program chooses among them:
// which is the supported eyepiece camera, and which of its formats are offered.
#include "video/MediaTypes.h"

#include <vector>

// Whether the last FindSupportedCamera found the supported camera.
extern bool g_supportedCameraFound;
// The format-table index picked in the camera pane during this run; -1 until then.
extern int g_selectedFormatIndex;

// The supported camera's index in the table, by the order of preference of its
// identifiers first, then by table order; -1 when absent. Sets g_supportedCameraFound.
int FindSupportedCamera(const std::vector<CaptureDevice>& devices);
// Whether the device carries one of the supported camera's identifiers (sets nothing).
bool IsSupportedCamera(const CaptureDevice& device);

// The formats offered to the user: for the supported camera one entry per distinct
// frame size with its highest rate (compressed preferred at equal rate), largest first,
// at most seven, the default the highest rate (the largest of those); otherwise every
// entry in table order with the default 0.
struct OfferedFormats {
    std::vector<int> indexes;
    int defaultIndex = -1;
};
OfferedFormats OfferFormats(const std::vector<VideoFormat>& formats, bool supportedCamera);
