#include "BenchPicture.h"

#include "document/CMyImage.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

void MakeCameraPicture(CMyImage& picture, int width, int height)
{
    picture.Create(width, height, 24);
    uint32_t noise = 12345;
    for (int y = 0; y < height; ++y) {
        uint8_t* row = picture.Bits() + int64_t(y) * picture.RowBytes();
        for (int x = 0; x < width; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const int grain = int(noise >> 28) - 8;
            const int shade = int(120 + 60 * std::sin(x * 0.004) * std::cos(y * 0.005));
            const bool cell = ((x / 97) + (y / 83)) % 5 == 0;
            row[3 * x] = uint8_t(std::clamp(255 - shade + grain - (cell ? 60 : 0), 0, 255));
            row[3 * x + 1] = uint8_t(std::clamp(shade + grain, 0, 255));
            row[3 * x + 2] = uint8_t(std::clamp(shade + grain + 40, 0, 255));
        }
    }
}
