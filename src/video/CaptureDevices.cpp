#include "video/CaptureDevices.h"

#include <QString>
#include <algorithm>
#include <array>

bool g_supportedCameraFound = false;
int g_selectedFormatIndex = -1;

namespace {

// The supported camera's USB identifiers, in order of preference.
constexpr std::array<QLatin1StringView, 3> kIdentifiers = {
    QLatin1StringView("vid_32e4&pid_9530"), QLatin1StringView("vid_05a3&pid_9530"),
    QLatin1StringView("vid_05a3&pid_8530")};

} // namespace

bool IsSupportedCamera(const CaptureDevice& device)
{
    return std::any_of(kIdentifiers.begin(), kIdentifiers.end(), [&](QLatin1StringView identifier) {
        return device.link.contains(identifier, Qt::CaseInsensitive);
    });
}

int FindSupportedCamera(const std::vector<CaptureDevice>& devices)
{
    // The identifier decides before the device order.
    g_supportedCameraFound = false;
    for (const QLatin1StringView identifier : kIdentifiers) {
        for (size_t i = 0; i < devices.size(); ++i) {
            if (devices[i].link.contains(identifier, Qt::CaseInsensitive)) {
                g_supportedCameraFound = true;
                return int(i);
            }
        }
    }
    return -1;
}

OfferedFormats OfferFormats(const std::vector<VideoFormat>& formats, bool supportedCamera)
{
    OfferedFormats offered;
    if (formats.empty())
        return offered;
    if (!supportedCamera) {
        for (size_t i = 0; i < formats.size(); ++i)
            offered.indexes.push_back(int(i));
        offered.defaultIndex = 0;
        return offered;
    }

    // The best entry of each frame size: highest rate, compressed at equal rate, then table order.
    std::vector<int> best;
    for (size_t i = 0; i < formats.size(); ++i) {
        const VideoFormat& candidate = formats[i];
        auto same = std::find_if(best.begin(), best.end(), [&](int b) {
            return formats[b].width == candidate.width && formats[b].height == candidate.height;
        });
        if (same == best.end()) {
            best.push_back(int(i));
            continue;
        }
        // With equal sizes, 30 fps uncompressed gives way to 30 fps compressed, and that to 60 fps
        // uncompressed. A full tie keeps the earlier entry.
        const VideoFormat& kept = formats[*same];
        if (candidate.fps > kept.fps || (candidate.fps == kept.fps && candidate.compressed && !kept.compressed))
            *same = int(i);
    }
    // Widened before multiplying, so that large sides cannot overflow the product.
    const auto area = [&](int i) { return quint64(formats[i].width) * formats[i].height; };
    std::stable_sort(best.begin(), best.end(), [&](int a, int b) {
        if (area(a) != area(b))
            return area(a) > area(b);
        return formats[a].width > formats[b].width;
    });
    // Cut before the default is chosen, so the default is one of the offered entries even when a
    // dropped smaller size is faster.
    if (best.size() > 7)
        best.resize(7);

    // Largest first, so the first entry of the highest rate is the largest of them.
    offered.defaultIndex = best.front();
    for (int i : best) {
        // Strictly greater, so that at equal rates the earlier, larger size stays the default.
        if (formats[i].fps > formats[offered.defaultIndex].fps)
            offered.defaultIndex = i;
    }
    offered.indexes = std::move(best);
    return offered;
}
