#pragma once
#include <array>
#include <cstdint>

class CMyImage;

// The grey level of a colour, as the grey correction makes it: 0.299 red + 0.587 green
// + 0.114 blue, rounded.
int GreyLevel(int red, int green, int blue);

// How many pixels of a picture have each value of red, green, blue and brightness (the grey
// level).
struct Histogram {
    enum Channel { kRed, kGreen, kBlue, kBrightness, kChannels };
    std::array<std::array<uint32_t, 256>, kChannels> counts{};
    uint32_t pixels = 0;

    static Histogram Of(const CMyImage& image);
};

// A copy of source at most maxSide pixels on its longer side, in 24 bits (the nearest
// pixel of each step; no smoothing, so the histogram keeps the picture's own values). False
// when source is empty or memory runs out.
bool SampleImage(CMyImage& target, const CMyImage& source, int maxSide);
