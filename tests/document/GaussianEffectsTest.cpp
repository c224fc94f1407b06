#include "DocTesting.h"
#include "document/ImageCorrections.h"

#include <QRandomGenerator>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace {

// Every byte random, the fourth of a 32-bit pixel too; an 8-bit picture gets the grey table.
std::unique_ptr<CMyImage> RandomBytes(int width, int height, int bits, quint32 seed)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(width, height, bits));
    if (RgbQuad* table = image->ColorTable())
        for (int i = 0; i < 256; ++i)
            table[i] = RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0};
    QRandomGenerator random(seed);
    for (int64_t i = 0; i < image->RowBytes() * height; ++i)
        image->Bits()[i] = uint8_t(random.bounded(256));
    return image;
}

// The Gaussian of standard deviation sigma over ⌈3σ⌉ pixels each way, the edge pixels
// repeated, in double: one value per byte of the memory rows.
std::vector<double> ExactGaussian(const CMyImage& image, double sigma)
{
    const int half = std::max(1, int(std::ceil(3 * sigma)));
    std::vector<double> weights(2 * size_t(half) + 1);
    double total = 0;
    for (int k = -half; k <= half; ++k)
        total += weights[size_t(k + half)] = std::exp(-double(k) * k / (2 * sigma * sigma));
    const int channels = image.BitsPerPixel() / 8, width = image.Width(), rows = image.Height();
    const int64_t stride = image.RowBytes();
    const auto at = [&](int x, int y, int c) {
        return image.Bits()[std::clamp(y, 0, rows - 1) * stride + std::clamp(x, 0, width - 1) * channels + c];
    };
    std::vector<double> across(size_t(stride * rows)), result(across.size());
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < width; ++x)
            for (int c = 0; c < channels; ++c) {
                double sum = 0;
                for (int k = -half; k <= half; ++k)
                    sum += weights[size_t(k + half)] * at(x + k, y, c);
                across[size_t(y * stride + x * channels + c)] = sum / total;
            }
    for (int y = 0; y < rows; ++y)
        for (int i = 0; i < width * channels; ++i) {
            double sum = 0;
            for (int k = -half; k <= half; ++k)
                sum += weights[size_t(k + half)] * across[size_t(std::clamp(y + k, 0, rows - 1) * stride + i)];
            result[size_t(y * stride + i)] = sum / total;
        }
    return result;
}

} // namespace

// The blur of radius r is the Gaussian of σ = r ÷ 2, the sharpen of radius r and amount a
// the picture + a % × (picture − its Gaussian of σ = r ÷ 5): every byte within one level of
// those computed exactly, whatever part of a row computes it.
TEST(GaussianEffects, WithinOneLevelOfTheExactGaussian)
{
    struct Case {
        float radius, amount; // amount 0: the blur
    };
    const Case cases[] = {{0.3f, 0}, {2, 0}, {3.3f, 0}, {10, 0}, {10, 60}, {10, 100}, {3, 100}};
    for (int bits : {8, 24, 32})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, radius " << c.radius << ", amount " << c.amount);
            auto image = RandomBytes(45, 37, bits, quint32(bits));
            const double sigma = c.amount > 0 ? c.radius / 5.0 : c.radius / 2.0, gain = c.amount / 100.0;
            const std::vector<double> blurred = ExactGaussian(*image, sigma);
            const std::vector<uint8_t> before(image->Bits(), image->Bits() + blurred.size());
            if (c.amount > 0)
                ApplySharpen(*image, c.radius, c.amount);
            else
                ApplyBlur(*image, c.radius);
            int worst = 0;
            for (int y = 0; y < 37; ++y)
                for (int64_t i = 0; i < 45 * bits / 8; ++i) {
                    const size_t at = size_t(y * image->RowBytes() + i);
                    const double exact = c.amount > 0 ? before[at] + gain * (before[at] - blurred[at]) : blurred[at];
                    const int expected = int(std::clamp(std::lround(exact), 0L, 255L));
                    worst = std::max(worst, std::abs(image->Bits()[at] - expected));
                }
            EXPECT_LE(worst, 1);
        }
}

// A picture moved sideways, its left edge repeated, has its blur or sharpen moved the same
// way to the byte: a byte gives the same level in the middle of a row and near its end.
TEST(GaussianEffects, MovedPictureMovesItsFilteredBytes)
{
    for (int bits : {8, 24, 32})
        for (int shift : {1, 5, 11})
            for (bool sharpen : {false, true}) {
                SCOPED_TRACE(testing::Message() << bits << " bits moved by " << shift << (sharpen ? ", sharpen" : ""));
                const int channels = bits / 8;
                auto image = RandomBytes(45, 20, bits, 3);
                auto moved = RandomBytes(45 + shift, 20, bits, 4);
                for (int y = 0; y < 20; ++y)
                    for (int x = 0; x < 45 + shift; ++x)
                        std::copy_n(image->Bits() + y * image->RowBytes() + std::max(x - shift, 0) * channels,
                                    channels, moved->Bits() + y * moved->RowBytes() + x * channels);
                for (CMyImage* picture : {image.get(), moved.get()}) {
                    if (sharpen)
                        ApplySharpen(*picture, 10, 60);
                    else
                        ApplyBlur(*picture, 3.3f);
                }
                for (int y = 0; y < 20; ++y) {
                    const uint8_t* row = image->Bits() + y * image->RowBytes();
                    const uint8_t* movedRow = moved->Bits() + y * moved->RowBytes() + shift * channels;
                    ASSERT_TRUE(std::equal(row, row + 45 * channels, movedRow)) << "row " << y;
                }
            }
}
