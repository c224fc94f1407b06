#include "platform/ImagePyramid.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The level drawn at each zoom: the smallest at least as large as the picture on screen.
TEST(ImagePyramidTest, PicksTheSmallestLevelAtLeastAsLargeAsShown)
{
    struct Case {
        QSize picture;
        double zoom;
        int level;
    };
    // 2592 × 1944 halves to 1296 × 972, 648 × 486, 324 × 243, 162 × 122, 81 × 61, 41 × 31.
    const Case cases[] = {
        {{2592, 1944}, 4.0, 0},   {{2592, 1944}, 1.0, 0},   {{2592, 1944}, 0.51, 0},
        {{2592, 1944}, 0.5, 1},   {{2592, 1944}, 0.49, 1},  {{2592, 1944}, 0.26, 1},
        {{2592, 1944}, 0.25, 2},  {{2592, 1944}, 0.2501, 2}, // still 648 pixels on screen
        {{2592, 1944}, 0.1, 3},   {{2592, 1944}, 0.001, 6}, // below the smallest level
        {{2591, 1943}, 0.5, 1},   // halves round up: 1296 covers the 1296 shown
        {{40, 30}, 0.1, 0},       // too small to halve
    };
    for (const Case& c : cases) {
        ImagePyramid pyramid;
        pyramid.Reset(1, QImage(c.picture, QImage::Format_RGB32), false);
        EXPECT_EQ(pyramid.LevelFor(c.zoom), c.level) << c.picture.width() << " at " << c.zoom;
    }
    ImagePyramid pyramid;
    pyramid.Reset(1, QImage(2592, 1944, QImage::Format_RGB32), false);
    ASSERT_EQ(pyramid.LevelCount(), 7);
    EXPECT_EQ(pyramid.LevelSize(6), QSize(41, 31));
}

// Each pixel of a halved level is the rounded mean of its 2 × 2 block of the upright
// picture, an odd last column or row counted twice, whichever way the rows lie in memory.
TEST(ImagePyramidTest, HalvesUprightWithTheOddEdgeRepeated)
{
    // Just wide enough to be halved, odd both ways, the unused fourth byte 0 as in bitmaps.
    constexpr int kWidth = ImagePyramid::kSmallestSide * 2 + 1, kRows = 3;
    QImage picture(kWidth, kRows, QImage::Format_RGB32);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            picture.setPixel(x, y, qRgba(x * 50 % 256 + y, (200 + 37 * x + 41 * y) % 256, (x * 7 + y * 13) % 5 * 60 + 1, 0));
    for (const bool bottomUp : {false, true}) {
        ImagePyramid pyramid;
        pyramid.Reset(1, bottomUp ? picture.mirrored(false, true) : picture, bottomUp);
        const QImage& level = pyramid.Reduced(1);
        ASSERT_EQ(level.size(), QSize(kWidth / 2 + 1, 2));
        for (int y = 0; y < level.height(); ++y)
            for (int x = 0; x < level.width(); ++x) {
                int sums[3] = {};
                for (int dy = 0; dy < 2; ++dy)
                    for (int dx = 0; dx < 2; ++dx) {
                        const QRgb p = picture.pixel(std::min(2 * x + dx, kWidth - 1), std::min(2 * y + dy, kRows - 1));
                        sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p);
                    }
                const QRgb expected = qRgb((sums[0] + 2) / 4, (sums[1] + 2) / 4, (sums[2] + 2) / 4);
                EXPECT_EQ(level.pixel(x, y), expected) << x << "," << y << (bottomUp ? " bottom-up" : "");
            }
        EXPECT_EQ(pyramid.Reduced(2).size(), QSize(kWidth / 4 + 1, 1));
        EXPECT_EQ(pyramid.Upright(), picture);
    }
}

} // namespace
