#include "DocTesting.h"
#include "document/ImageCorrections.h"

#include <QRandomGenerator>
#include <QThreadPool>
#include <cmath>
#include <cstring>
#include <gtest/gtest.h>
#include <utility>
#include <vector>

using namespace DocTesting;

namespace {

// A picture of the given depth; an 8-bit one gets the grey table (or a colour one).
std::unique_ptr<CMyImage> Blank(int width, int height, int bits, bool greyTable = true)
{
    auto image = std::make_unique<CMyImage>();
    EXPECT_TRUE(image->Create(width, height, bits));
    if (RgbQuad* table = image->ColorTable())
        for (int i = 0; i < image->ColorCount(); ++i)
            table[i] = greyTable ? RgbQuad{uint8_t(i), uint8_t(i), uint8_t(i), 0}
                                 : RgbQuad{uint8_t(i), uint8_t(255 - i), uint8_t(i / 2), 0};
    return image;
}

// Writes a grey level at (x, y) whatever the depth (index for 8 bits, colour above).
void Put(CMyImage& image, int x, int y, int level)
{
    if (image.BitsPerPixel() == 8)
        image.SetIndex(x, y, level);
    else
        image.SetPixel(x, y, uint32_t(level) * 0x010101u);
}

// Red channel, or the index of an 8-bit picture.
int Level(const CMyImage& image, int x, int y)
{
    return image.BitsPerPixel() == 8 ? image.GetIndex(x, y) : image.GetPixel(x, y) & 0xFF;
}

// Every channel random; `harsh` makes each one 0 or 255, so that gradients reach the clamp.
std::unique_ptr<CMyImage> Noise(int width, int height, int bits, quint32 seed, bool harsh = false)
{
    auto image = Blank(width, height, bits);
    QRandomGenerator random(seed);
    const auto level = [&] { return harsh ? 255 * int(random.bounded(2)) : int(random.bounded(256)); };
    for (int y = 0; y < image->Height(); ++y)
        for (int x = 0; x < width; ++x) {
            if (bits == 8)
                image->SetIndex(x, y, level());
            else
                image->SetPixel(x, y, uint32_t(level() | level() << 8 | level() << 16));
        }
    return image;
}

// The edge magnitude written plainly through the pixel operations, as a reference.
int EdgeAt(const CMyImage& image, int x, int y, int shift)
{
    const auto value = [&](int nx, int ny) {
        if (nx < 0 || ny < 0 || nx >= image.Width() || ny >= image.Height())
            nx = x, ny = y;
        return image.BitsPerPixel() == 8 ? image.GetIndex(nx, ny) : (image.GetPixel(nx, ny) >> shift) & 0xFF;
    };
    const double kx[3][3] = {{-0.25, 0, 0.25}, {-0.5, 0, 0.5}, {-0.25, 0, 0.25}};
    const double ky[3][3] = {{-0.25, -0.5, -0.25}, {0, 0, 0}, {0.25, 0.5, 0.25}};
    double gx = 0, gy = 0;
    for (int j = -1; j <= 1; ++j)
        for (int i = -1; i <= 1; ++i) {
            gx += kx[j + 1][i + 1] * value(x + i, y + j);
            gy += ky[j + 1][i + 1] * value(x + i, y + j);
        }
    return std::min(255, int(std::sqrt(gx * gx + gy * gy)));
}

} // namespace

// A vertical step two columns wide: the middle pixels see the whole step, the top and
// bottom rows see it through the centre standing in for the missing row (158.9 truncated),
// the outer columns see nothing since the missing column repeats the centre.
TEST(EdgeMagnitude, StepWithBordersAndCornersByDepth)
{
    struct Case {
        int bits;
        int step;
        int edgeRow;   // top and bottom rows, middle two pixels
        int middleRow; // middle row, middle two pixels
    };
    for (const Case& c : {Case{8, 201, 158, 201}, Case{24, 201, 158, 201}, Case{32, 201, 158, 201},
                          Case{16, 200, 152, 200}}) {
        SCOPED_TRACE(c.bits);
        auto source = Blank(4, 3, c.bits);
        for (int y = 0; y < 3; ++y)
            for (int x = 2; x < 4; ++x)
                Put(*source, x, y, c.step);
        CMyImage edges;
        ASSERT_TRUE(EdgeMagnitudeImage(edges, *source));
        ASSERT_EQ(edges.BitsPerPixel(), c.bits);
        const int expected[3][4] = {{0, c.edgeRow, c.edgeRow, 0}, {0, c.middleRow, c.middleRow, 0},
                                    {0, c.edgeRow, c.edgeRow, 0}};
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 4; ++x)
                EXPECT_EQ(Level(edges, x, y), expected[y][x]) << x << "," << y;
    }
}

// Noise of every size from one pixel up, both row orders, each channel on its own, against
// the reference computed pixel by pixel; on a tall picture too, split in bands, and on rows
// long enough for whole blocks of bytes besides a remainder, in soft and harsh noise. The
// target held other edges before.
TEST(EdgeMagnitude, MatchesThePixelRuleOnNoise)
{
    struct Size {
        int width, height;
        bool harsh = false;
    };
    for (int bits : {8, 24, 32})
        for (const Size size : {Size{1, 1}, Size{2, 1}, Size{1, 3}, Size{3, 3}, Size{5, -4}, Size{17, 300},
                                Size{70, 5}, Size{71, 6, true}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits " << size.width << "x" << size.height
                                            << (size.harsh ? " harsh" : ""));
            auto source = Noise(size.width, size.height, bits, quint32(bits * 1000 + size.width), size.harsh);
            // Into a block that held another picture's edges, which the target reuses.
            CMyImage edges;
            ASSERT_TRUE(EdgeMagnitudeImage(edges, *Noise(size.width, size.height, bits, 1, !size.harsh)));
            ASSERT_TRUE(EdgeMagnitudeImage(edges, *source));
            for (int y = 0; y < source->Height(); ++y)
                for (int x = 0; x < size.width; ++x) {
                    if (bits == 8) {
                        ASSERT_EQ(edges.GetIndex(x, y), EdgeAt(*source, x, y, 0)) << x << "," << y;
                        continue;
                    }
                    const int expected = EdgeAt(*source, x, y, 0) | EdgeAt(*source, x, y, 8) << 8
                                         | EdgeAt(*source, x, y, 16) << 16;
                    ASSERT_EQ(edges.GetPixel(x, y), expected) << x << "," << y;
                }
            if (bits == 32) { // the fourth byte is written 0
                for (int64_t i = 3; i < edges.RowBytes() * edges.Height(); i += 4)
                    ASSERT_EQ(edges.Bits()[i], 0);
            }
        }
}

TEST(EdgeMagnitude, RefusesPicturesWithoutChannels)
{
    CMyImage edges, empty;
    EXPECT_FALSE(EdgeMagnitudeImage(edges, empty));
    EXPECT_FALSE(EdgeMagnitudeImage(edges, *Blank(3, 3, 1)));
    EXPECT_FALSE(EdgeMagnitudeImage(edges, *Blank(3, 3, 4)));
    EXPECT_FALSE(EdgeMagnitudeImage(edges, *Blank(3, 3, 8, false)));
    EXPECT_TRUE(edges.IsEmpty());
}

TEST(Inversion, ChannelsAboveEightBitsTableBelow)
{
    // 16 bits keep 5 bits per channel: 0x0FEFF7 is stored as 0x08E8F0.
    for (const auto& [bits, expected] : {std::pair{16, 0x0008E8F0}, std::pair{24, 0x000FEFF7}, std::pair{32, 0x000FEFF7}}) {
        SCOPED_TRACE(bits);
        auto source = Blank(2, 1, bits);
        source->SetPixel(0, 0, 0x00F01008);
        source->SetPixel(1, 0, 0x00FFFFFF);
        if (bits == 32)
            source->Bits()[3] = 0x7F; // a stray fourth byte
        CMyImage inverted;
        ASSERT_TRUE(InvertImage(inverted, *source));
        EXPECT_EQ(inverted.GetPixel(0, 0), expected);
        EXPECT_EQ(inverted.GetPixel(1, 0), 0);
        if (bits == 32) {
            EXPECT_EQ(inverted.Bits()[3], 0);
        }
    }
    auto palette = Blank(2, 1, 8, false);
    palette->ColorTable()[5].reserved = 9;
    palette->SetIndex(0, 0, 5);
    CMyImage inverted;
    ASSERT_TRUE(InvertImage(inverted, *palette));
    EXPECT_EQ(inverted.GetIndex(0, 0), 5); // the pixels keep their index
    const RgbQuad entry = inverted.ColorTable()[5];
    EXPECT_EQ(entry.blue, 250);
    EXPECT_EQ(entry.green, 5);
    EXPECT_EQ(entry.red, 253);
    EXPECT_EQ(entry.reserved, 0);
    EXPECT_FALSE(InvertImage(inverted, CMyImage()));
}

// Rows of every width around the vector loop's block and its remainder: each colour byte
// 255 minus itself, the fourth byte 0 even where it held something.
TEST(Inversion, EveryByteOnRowsOfEveryWidth)
{
    for (const int bits : {24, 32})
        for (const int width : {1, 5, 6, 15, 16, 17, 33}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << width << " wide");
            auto source = Noise(width, 3, bits, quint32(bits * 100 + width));
            const int channels = bits / 8;
            if (bits == 32)
                for (int y = 0; y < 3; ++y)
                    for (int x = 0; x < width; ++x)
                        source->Bits()[y * source->RowBytes() + 4 * x + 3] = uint8_t(x + 1);
            CMyImage inverted;
            ASSERT_TRUE(InvertImage(inverted, *source));
            for (int y = 0; y < 3; ++y)
                for (int i = 0; i < width * channels; ++i) {
                    const int64_t at = y * source->RowBytes() + i;
                    const int expected = i % 4 == 3 && bits == 32 ? 0 : 255 - source->Bits()[at];
                    ASSERT_EQ(inverted.Bits()[at], expected) << "row " << y << ", byte " << i;
                }
        }
}

// The grey conversion truncates the products added in double: grey 128 lands just below 128.
TEST(GreyConversion, TruncatedLumaIntoBottomUpEightBits)
{
    struct Case {
        uint32_t color; // 0x00BBGGRR
        int index;
    };
    const Case cases[] = {
        {0x000000FF, 76},  // 76.245
        {0x0000FF00, 149}, // 149.685: truncated, not rounded
        {0x00FF0000, 29},  // 29.07
        {0x00FFFFFF, 255},
        {0x00808080, 127}, // 127.99999999999999
        {0x00000000, 0},
    };
    for (int bits : {24, 32, 16})
        for (int height : {1, -1}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            auto source = Blank(int(std::size(cases)), height * 2, bits);
            for (int x = 0; x < int(std::size(cases)); ++x) {
                source->SetPixel(x, 0, cases[x].color);
                source->SetPixel(x, 1, 0x00808080);
            }
            CMyImage grey;
            ASSERT_TRUE(GreyConversionImage(grey, *source));
            EXPECT_EQ(grey.BitsPerPixel(), 8);
            EXPECT_GT(grey.Header()->height, 0);
            EXPECT_TRUE(grey.IsGrayPalette());
            for (int x = 0; x < int(std::size(cases)); ++x) {
                const int color = source->GetPixel(x, 0);
                const int expected = int((color >> 8 & 0xFF) * 0.587 + (color & 0xFF) * 0.299 + (color >> 16 & 0xFF) * 0.114);
                if (bits != 16) {
                    EXPECT_EQ(grey.GetIndex(x, 0), cases[x].index) << x;
                }
                EXPECT_EQ(grey.GetIndex(x, 0), expected) << x;
                EXPECT_EQ(grey.GetIndex(x, 1), 127) << x;
            }
        }
    auto palette = Blank(1, 1, 4, false);
    palette->ColorTable()[3] = RgbQuad{0, 255, 0, 0};
    palette->SetIndex(0, 0, 3);
    CMyImage grey;
    ASSERT_TRUE(GreyConversionImage(grey, *palette));
    EXPECT_EQ(grey.GetIndex(0, 0), 149);
}

// The grey matrix rounds (150 where the conversion above truncates to 149) and keeps the
// fourth byte; a palette picture greys its table.
TEST(GreyMatrix, RoundedIntoAllThreeChannels)
{
    struct Case {
        uint32_t color;
        int grey;
    };
    const Case cases[] = {{0x000000FF, 76}, {0x0000FF00, 150}, {0x00FF0000, 29}, {0x001E140A, 18}, {0x00FFFFFF, 255}};
    for (int bits : {24, 32}) {
        SCOPED_TRACE(bits);
        auto image = Blank(int(std::size(cases)), 1, bits);
        for (int x = 0; x < int(std::size(cases)); ++x)
            image->SetPixel(x, 0, cases[x].color);
        if (bits == 32)
            image->Bits()[3] = 0x40;
        ApplyGreyMatrix(*image);
        for (int x = 0; x < int(std::size(cases)); ++x)
            EXPECT_EQ(image->GetPixel(x, 0), cases[x].grey * 0x010101) << x;
        if (bits == 32) {
            EXPECT_EQ(image->Bits()[3], 0x40);
        }
    }
    auto palette = Blank(1, 1, 8, false);
    palette->ColorTable()[0] = RgbQuad{0, 255, 0, 0};
    ApplyGreyMatrix(*palette);
    EXPECT_EQ(palette->GetPixel(0, 0), 150 * 0x010101);
}

TEST(BrightnessContrast, EndsOfTheRanges)
{
    struct Case {
        int brightness, contrast;
        int in, out;
    };
    const Case cases[] = {
        {255, 0, 0, 255},    // +255 turns black white
        {-255, 0, 255, 0},
        {0, -100, 0, 128},   // no contrast at all: flat grey
        {0, -100, 255, 128},
        {0, -50, 0, 64},     // (0 − 128) × 0.5 + 128
        {0, -50, 1, 65},     // 64.5 rounds up
        {0, 50, 128, 128},   // the middle stays
        {0, 50, 100, 77},    // (100 − 128) × 100 ÷ 55 + 128 = 77.09
        {0, 100, 129, 138},  // ×10
        {50, 0, 10, 60},
    };
    for (int bits : {8, 24, 32})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << c.brightness << "/" << c.contrast << " on " << c.in);
            auto image = Blank(1, 1, bits);
            Put(*image, 0, 0, c.in);
            ApplyBrightnessContrast(*image, c.brightness, c.contrast);
            EXPECT_EQ(Level(*image, 0, 0), c.out);
        }
    // 16 bits go through 8 bits per channel and back to 5: 248 + 7 and 8 + 7 narrow back to
    // where they were, 8 − 15 clamps to 0.
    auto wide = Blank(2, 1, 16);
    wide->SetPixel(0, 0, 0x00F8F8F8);
    wide->SetPixel(1, 0, 0x00080808);
    ApplyBrightnessContrast(*wide, 7, 0);
    EXPECT_EQ(wide->GetPixel(0, 0), 0x00F8F8F8);
    EXPECT_EQ(wide->GetPixel(1, 0), 0x00080808);
    ApplyBrightnessContrast(*wide, -15, 0);
    EXPECT_EQ(wide->GetPixel(1, 0), 0);
    auto palette = Blank(1, 1, 4, false);
    palette->ColorTable()[0] = RgbQuad{0, 10, 255, 0};
    ApplyBrightnessContrast(*palette, 255, 0);
    EXPECT_EQ(palette->GetPixel(0, 0), 0xFFFFFF);
}

namespace {

std::vector<uint8_t> PixelBytes(const CMyImage& image)
{
    return std::vector<uint8_t>(image.Bits(), image.Bits() + image.RowBytes() * image.Height());
}

} // namespace

// A flat picture stays flat, whatever the filter; a filter run in bands over the cores
// gives the bytes of a run on one core.
TEST(GaussianEffects, FlatStaysFlatAndBandsMatchOneCore)
{
    for (int bits : {8, 24, 32}) {
        auto flat = MakeImage(9, 40, 0x00336699, bits == 8 ? 32 : bits);
        if (bits == 8) {
            flat = Blank(9, 40, 8);
            for (int y = 0; y < 40; ++y)
                for (int x = 0; x < 9; ++x)
                    flat->SetIndex(x, y, 77);
        }
        const auto before = PixelBytes(*flat);
        ApplyBlur(*flat, 10);
        EXPECT_EQ(PixelBytes(*flat), before) << bits;
        ApplySharpen(*flat, 10, 100);
        EXPECT_EQ(PixelBytes(*flat), before) << bits;
    }
    auto banded = Noise(31, 700, 24, 7);
    auto single = Noise(31, 700, 24, 7);
    ApplyBlur(*banded, 3.3f);
    ApplySharpen(*banded, 10, 60);
    const int threads = QThreadPool::globalInstance()->maxThreadCount();
    QThreadPool::globalInstance()->setMaxThreadCount(1);
    ApplyBlur(*single, 3.3f);
    ApplySharpen(*single, 10, 60);
    QThreadPool::globalInstance()->setMaxThreadCount(threads);
    EXPECT_EQ(PixelBytes(*banded), PixelBytes(*single));
}

// One bright pixel in the middle of a row: the blur spreads it evenly to both sides and
// wider for a larger radius, keeping the total; the sharpen leaves it brighter than it was
// with a darker ring, and amount 0 changes nothing.
TEST(GaussianEffects, BlurSpreadsSymmetricallyAndSharpenSteepens)
{
    const auto spike = [] {
        auto image = Blank(41, 1, 8);
        for (int x = 0; x < 41; ++x)
            image->SetIndex(x, 0, 100);
        image->SetIndex(20, 0, 200);
        return image;
    };
    const auto total = [](const CMyImage& image) {
        int sum = 0;
        for (int x = 0; x < image.Width(); ++x)
            sum += image.GetIndex(x, 0);
        return sum;
    };
    auto narrow = spike();
    auto wide = spike();
    ApplyBlur(*narrow, 2);
    ApplyBlur(*wide, 10);
    for (int d = 1; d <= 15; ++d) {
        EXPECT_EQ(narrow->GetIndex(20 - d, 0), narrow->GetIndex(20 + d, 0)) << d;
        EXPECT_EQ(wide->GetIndex(20 - d, 0), wide->GetIndex(20 + d, 0)) << d;
    }
    EXPECT_LT(narrow->GetIndex(20, 0), 200);
    EXPECT_LT(wide->GetIndex(20, 0), narrow->GetIndex(20, 0));
    EXPECT_GT(wide->GetIndex(26, 0), 100); // σ = 5 reaches six pixels out
    EXPECT_EQ(narrow->GetIndex(26, 0), 100);
    EXPECT_NEAR(total(*narrow), 41 * 100 + 100, 3);
    EXPECT_NEAR(total(*wide), 41 * 100 + 100, 8);

    auto sharp = spike();
    ApplySharpen(*sharp, 10, 0);
    EXPECT_EQ(PixelBytes(*sharp), PixelBytes(*spike()));
    ApplySharpen(*sharp, 10, 100);
    EXPECT_GT(sharp->GetIndex(20, 0), 200);
    EXPECT_LT(sharp->GetIndex(21, 0), 100);
    EXPECT_EQ(sharp->GetIndex(19, 0), sharp->GetIndex(21, 0));
    EXPECT_EQ(sharp->GetIndex(0, 0), 100);
}

// A version's sketch is made in one pass; it must give the bytes of the three steps in a row.
TEST(Sketch, OnePassEqualsTheThreeSteps)
{
    struct Size {
        int width, height;
    };
    for (int bits : {8, 16, 24, 32})
        for (const Size size : {Size{1, 1}, Size{2, 1}, Size{3, 2}, Size{7, -5}, Size{13, 70}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits " << size.width << "x" << size.height);
            auto image = Noise(size.width, size.height, bits, quint32(bits + size.width * 7));
            CMyImage edges, inverted, expected;
            ASSERT_TRUE(EdgeMagnitudeImage(edges, *image));
            ASSERT_TRUE(InvertImage(inverted, edges));
            ASSERT_TRUE(GreyConversionImage(expected, inverted));
            EffectParams sketch;
            sketch.sketch = 1;
            ApplyCorrectionSteps(*image, sketch);
            ASSERT_EQ(image->PackedBytes(), expected.PackedBytes());
            EXPECT_EQ(std::memcmp(image->PackedData(), expected.PackedData(), size_t(expected.PackedBytes())), 0);
        }
}

// Whole rows go through the vector path: every pixel as the single-precision matrix gives it.
TEST(GreyMatrix, WideRowsMatchThePixelRule)
{
    for (int bits : {24, 32}) {
        auto image = Noise(101, 3, bits, quint32(bits));
        CMyImage original;
        ASSERT_TRUE(original.CopyFrom(*image));
        ApplyGreyMatrix(*image);
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 101; ++x) {
                const int color = original.GetPixel(x, y);
                const float value = float(color & 0xFF) * 0.299f + float(color >> 8 & 0xFF) * 0.587f
                                    + float(color >> 16 & 0xFF) * 0.114f;
                ASSERT_EQ(image->GetPixel(x, y), int(value + 0.5f) * 0x010101) << bits << ": " << x << "," << y;
            }
    }
}

// Every level in wide rows (the vector path) against the contrast line around 128, rounded
// and clamped, computed per level; the fourth byte kept.
TEST(BrightnessContrast, EveryLevelInWideRows)
{
    struct Setting {
        int brightness, contrast;
    };
    for (int bits : {24, 32})
        for (const Setting s : {Setting{40, 20}, Setting{-77, -33}, Setting{255, 0}, Setting{13, 100}, Setting{0, -50}}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, " << s.brightness << "/" << s.contrast);
            auto image = Blank(256, 2, bits);
            for (int v = 0; v < 256; ++v) {
                image->SetPixel(v, 0, uint32_t(v) * 0x010101u);
                image->SetPixel(v, 1, uint32_t(255 - v) | uint32_t(v) << 8);
            }
            if (bits == 32)
                for (int64_t i = 3; i < image->RowBytes() * 2; i += 4)
                    image->Bits()[i] = uint8_t(i);
            ApplyBrightnessContrast(*image, s.brightness, s.contrast);
            const double factor = s.contrast < 0 ? (100.0 + s.contrast) / 100.0 : 100.0 / (100.0 - 0.9 * s.contrast);
            const auto rule = [&](int v) {
                return int(std::clamp<long>(std::lround((v + s.brightness - 128) * factor + 128), 0, 255));
            };
            for (int v = 0; v < 256; ++v) {
                ASSERT_EQ(image->GetPixel(v, 0), rule(v) * 0x010101) << v;
                ASSERT_EQ(image->GetPixel(v, 1), rule(255 - v) | rule(v) << 8 | rule(0) << 16) << v;
            }
            if (bits == 32) {
                for (int64_t i = 3; i < image->RowBytes() * 2; i += 4)
                    ASSERT_EQ(image->Bits()[i], uint8_t(i));
            }
        }
}

namespace {

QByteArray Packed(const CMyImage& image)
{
    return QByteArray(reinterpret_cast<const char*>(image.PackedData()), image.PackedBytes());
}

// The record's effects one after another on a copy of the base, the sketch in its three steps.
QByteArray StepByStep(const CMyImage& base, const EffectParams& params)
{
    CMyImage image;
    EXPECT_TRUE(image.CopyFrom(base));
    if (params.brightness != 0 || params.contrast != 0)
        ApplyBrightnessContrast(image, params.brightness, params.contrast);
    if (params.blurRadius > 0)
        ApplyBlur(image, params.blurRadius);
    if (params.sharpenAmount > 0)
        ApplySharpen(image, params.sharpenRadius, params.sharpenAmount);
    if (params.grayscale)
        ApplyGreyMatrix(image);
    CMyImage edges, inverted, grey;
    if (params.sketch && EdgeMagnitudeImage(edges, image) && InvertImage(inverted, edges)
        && GreyConversionImage(grey, inverted)) {
        EXPECT_TRUE(image.CopyFrom(grey));
    }
    return Packed(image);
}

} // namespace

// A version made straight from the base (the first effect reading the base, filters going
// through spare blocks) holds what the effects give one by one on a copy: padded rows with
// bytes in their padding, a fourth channel that is not 0, both row orders, and a version
// image reused from record to record; the base is left as it was.
TEST(CorrectionSteps, VersionFromTheBaseEqualsTheStepsOnACopy)
{
    struct Record {
        int brightness, contrast;
        float blur, sharpen;
        int grey, sketch;
    };
    const Record records[] = {
        {0, 0, 0, 0, 0, 0},       // a plain copy
        {40, 20, 0, 0, 0, 0},     // a point step alone
        {0, 0, 3.3f, 0, 0, 0},    // a filter first
        {-30, 0, 2, 60, 0, 0},    // point, filter, filter
        {0, 0, 0, 100, 1, 0},     // filter, then grey on what it wrote
        {102, 20, 10, 0, 1, 1},   // everything at once
        {0, 0, 0, 0, 0, 1},       // the sketch of the base itself
        {0, -50, 1, 0, 1, 0},
    };
    struct Kind {
        int bits, height;
        bool greyTable;
    };
    for (const Kind kind : {Kind{24, 6, true}, Kind{24, -6, true}, Kind{32, 5, true}, Kind{32, -5, true},
                            Kind{8, 6, true}, Kind{8, 6, false}, Kind{16, 5, true}})
        for (const int width : {1, 7}) {
            auto base = Blank(width, kind.height, kind.bits, kind.greyTable);
            QRandomGenerator random(quint32(kind.bits * 31 + width));
            for (int64_t i = 0; i < base->RowBytes() * base->Height(); ++i)
                base->Bits()[i] = uint8_t(random.bounded(256));
            const QByteArray before = Packed(*base);
            CMyImage version;
            for (const Record& r : records) {
                SCOPED_TRACE(testing::Message() << kind.bits << " bits " << width << "x" << kind.height << " record "
                                                << (&r - records));
                EffectParams params;
                params.brightness = r.brightness;
                params.contrast = r.contrast;
                params.blurRadius = r.blur;
                params.sharpenAmount = r.sharpen;
                params.grayscale = r.grey;
                params.sketch = r.sketch;
                const QByteArray expected = StepByStep(*base, params);
                ASSERT_TRUE(ApplyCorrectionSteps(version, *base, params));
                EXPECT_EQ(Packed(version), expected);
                EXPECT_EQ(Packed(*base), before);
                CMyImage inPlace;
                ASSERT_TRUE(inPlace.CopyFrom(*base));
                ApplyCorrectionSteps(inPlace, params);
                EXPECT_EQ(Packed(inPlace), expected);
            }
        }
}
