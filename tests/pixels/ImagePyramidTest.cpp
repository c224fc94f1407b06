#include "pixels/ImagePyramid.h"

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

// Each pixel of a reduced level is the rounded mean of its block of the upright picture,
// a smaller block at an odd edge, whichever way the rows lie in memory; a level is made
// from the picture itself when no larger level is made yet.
TEST(ImagePyramidTest, ReducesUprightWithSmallerBlocksAtTheEdges)
{
    // Just wide enough to be halved twice, its last blocks short both ways, the unused fourth
    // byte 0 as in bitmaps.
    constexpr int kWidth = ImagePyramid::kSmallestSide * 2 + 1, kRows = 3;
    QImage picture(kWidth, kRows, QImage::Format_RGB32);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x)
            reinterpret_cast<QRgb*>(picture.scanLine(y))[x] =
                qRgba(x * 50 % 256 + y, (200 + 37 * x + 41 * y) % 256, (x * 7 + y * 13) % 5 * 60 + 1, 0);
    for (const bool bottomUp : {false, true}) {
        for (const int level : {1, 2}) {
            ImagePyramid pyramid;
            pyramid.Reset(1, bottomUp ? picture.mirrored(false, true) : picture, bottomUp);
            const QImage& reduced = pyramid.Reduced(level);
            const int block = 1 << level;
            ASSERT_EQ(reduced.size(), QSize((kWidth + block - 1) / block, (kRows + block - 1) / block));
            for (int y = 0; y < reduced.height(); ++y)
                for (int x = 0; x < reduced.width(); ++x) {
                    int sums[3] = {}, count = 0;
                    for (int py = y * block; py < std::min((y + 1) * block, kRows); ++py)
                        for (int px = x * block; px < std::min((x + 1) * block, kWidth); ++px) {
                            const QRgb p = picture.pixel(px, py);
                            sums[0] += qRed(p), sums[1] += qGreen(p), sums[2] += qBlue(p);
                            ++count;
                        }
                    const QRgb expected = qRgb((sums[0] + count / 2) / count, (sums[1] + count / 2) / count,
                                               (sums[2] + count / 2) / count);
                    ASSERT_EQ(reduced.pixel(x, y), expected)
                        << "level " << level << " at " << x << "," << y << (bottomUp ? " bottom-up" : "");
                }
            EXPECT_EQ(pyramid.Upright(), picture);
        }
    }
}

} // namespace
