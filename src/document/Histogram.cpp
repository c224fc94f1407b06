#include "document/Histogram.h"

#include "app/NumberFormat.h"
#include "document/CMyImage.h"

#include <algorithm>
#include <cstdlib>

int GreyLevel(int red, int green, int blue)
{
    return RoundHalfAway(0.299 * red + 0.587 * green + 0.114 * blue);
}

Histogram Histogram::Of(const CMyImage& image)
{
    Histogram histogram;
    if (image.IsEmpty())
        return histogram;
    const int width = image.Width(), height = std::abs(image.Height());
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int color = image.GetPixel(x, y);
            if (color < 0)
                continue;
            const int red = color & 0xFF, green = color >> 8 & 0xFF, blue = color >> 16 & 0xFF;
            ++histogram.counts[kRed][size_t(red)];
            ++histogram.counts[kGreen][size_t(green)];
            ++histogram.counts[kBlue][size_t(blue)];
            ++histogram.counts[kBrightness][size_t(GreyLevel(red, green, blue))];
            ++histogram.pixels;
        }
    }
    return histogram;
}

bool SampleImage(CMyImage& target, const CMyImage& source, int maxSide)
{
    if (source.IsEmpty() || maxSide <= 0)
        return false;
    const int width = source.Width(), height = std::abs(source.Height());
    const double step = std::max(1.0, double(std::max(width, height)) / maxSide);
    const int sampledWidth = std::max(1, int(width / step)), sampledHeight = std::max(1, int(height / step));
    if (!target.CreateUnfilled(sampledWidth, sampledHeight, 24))
        return false;
    for (int y = 0; y < sampledHeight; ++y) {
        const int sy = std::min(height - 1, int(y * step));
        for (int x = 0; x < sampledWidth; ++x) {
            const int color = source.GetPixel(std::min(width - 1, int(x * step)), sy);
            target.SetPixel(x, y, uint32_t(std::max(color, 0)));
        }
    }
    return true;
}
