#include "document/CMyImage.h"
#include "pixels/DibImage.h"

#include <QPainter>
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

constexpr int kWidth = 5; // odd, so rows carry padding at every depth
constexpr int kRows = 3;

QRgb FromRef(int ref)
{
    return qRgb(ref & 0xFF, (ref >> 8) & 0xFF, (ref >> 16) & 0xFF);
}

bool Near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
           && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

// A bitmap of every depth the image class holds, with a different colour at each pixel
// and the colour every pixel must show.
struct Picture {
    CMyImage image;
    std::function<QRgb(int x, int y)> expected;
};

struct DepthCase {
    const char* name;
    int bits;
    uint32_t masks[3]; // bit fields when not all zero
    bool wrappable;
    int tolerance;     // Qt widens 5- and 6-bit channels by repeating high bits
};

const DepthCase kDepths[] = {
    {"1 bit", 1, {}, true, 0},
    {"4 bits", 4, {}, false, 0},
    {"8 bits", 8, {}, true, 0},
    {"16 bits 5-5-5", 16, {}, true, 7},
    {"16 bits 5-6-5 masks", 16, {0xF800, 0x07E0, 0x001F}, true, 7},
    {"16 bits 4-4-4 masks", 16, {0x0F00, 0x00F0, 0x000F}, false, 0},
    {"24 bits", 24, {}, true, 0},
    {"32 bits", 32, {}, true, 0},
    {"32 bits RGBX masks", 32, {0x0000FF, 0x00FF00, 0xFF0000}, true, 0},
    {"32 bits 10-10-10 masks", 32, {0x3FF00000, 0x000FFC00, 0x000003FF}, false, 0},
};

// Bit-field pixels are not reachable through SetPixel: their words are written here,
// each channel holding the top bits of (40x, 80y, 60 + 30x) or so.
uint32_t MaskedWord(const uint32_t masks[3], int x, int y, int channel[3])
{
    const int wanted[3] = {(40 * x) & 0xFF, (80 * y) & 0xFF, (60 + 30 * x + 10 * y) & 0xFF};
    uint32_t word = 0;
    for (int c = 0; c < 3; ++c) {
        const int shift = __builtin_ctz(masks[c]);
        const int bits = __builtin_popcount(masks[c]);
        const uint32_t value = bits >= 8 ? uint32_t(wanted[c]) << (bits - 8) : uint32_t(wanted[c]) >> (8 - bits);
        word |= value << shift;
        channel[c] = bits >= 8 ? wanted[c] : int(value << (8 - bits));
    }
    return word;
}

void MakePicture(Picture& picture, const DepthCase& depth, bool bottomUp)
{
    const int height = bottomUp ? kRows : -kRows;
    const bool fields = depth.masks[0] | depth.masks[1] | depth.masks[2];
    if (!fields) {
        ASSERT_TRUE(picture.image.Create(kWidth, height, depth.bits));
        CMyImage& image = picture.image;
        if (depth.bits <= 8) {
            const int entries = 1 << depth.bits;
            for (int i = 0; i < entries; ++i)
                image.ColorTable()[i] = {uint8_t(255 - 15 * i), uint8_t(7 * i), uint8_t(50 + i), 0};
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_TRUE(image.SetIndex(x, y, (x + kWidth * y) % entries));
        } else {
            for (int y = 0; y < kRows; ++y)
                for (int x = 0; x < kWidth; ++x)
                    ASSERT_TRUE(image.SetPixel(x, y, uint32_t(40 * x | (80 * y) << 8 | (60 + 30 * x) << 16)));
        }
        picture.expected = [&image](int x, int y) { return FromRef(image.GetPixel(x, y)); };
        return;
    }
    // Bit fields: header, the three masks, rows written by hand.
    BitmapInfoHeader header{};
    header.size = 40;
    header.width = kWidth;
    header.height = height;
    header.planes = 1;
    header.bitCount = uint16_t(depth.bits);
    header.compression = kDibBitFields;
    const int64_t stride = DibRowBytes(kWidth, depth.bits);
    QByteArray bytes(40 + 12 + stride * kRows, '\0');
    std::memcpy(bytes.data(), &header, 40);
    std::memcpy(bytes.data() + 40, depth.masks, 12);
    auto colours = std::make_shared<std::vector<QRgb>>(kWidth * kRows);
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            int channel[3];
            const uint32_t word = MaskedWord(depth.masks, x, y, channel);
            const int memoryRow = bottomUp ? kRows - 1 - y : y;
            std::memcpy(bytes.data() + 52 + memoryRow * stride + x * depth.bits / 8, &word, size_t(depth.bits / 8));
            (*colours)[y * kWidth + x] = qRgb(channel[0], channel[1], channel[2]);
        }
    ASSERT_TRUE(picture.image.CopyFrom(bytes.constData(), size_t(bytes.size())));
    picture.expected = [colours](int x, int y) { return (*colours)[y * kWidth + x]; };
}

class DibImageDepths : public ::testing::TestWithParam<std::tuple<DepthCase, bool>> {};

TEST_P(DibImageDepths, WrapsConvertsAndDrawsUpright)
{
    const auto& [depth, bottomUp] = GetParam();
    Picture picture;
    MakePicture(picture, depth, bottomUp);
    if (HasFatalFailure())
        return;
    const CMyImage& image = picture.image;

    const QImage rows = WrapDibRows(image.Header(), image.Bits());
    ASSERT_EQ(rows.isNull(), !depth.wrappable);
    if (!rows.isNull()) {
        EXPECT_EQ(rows.constBits(), image.Bits()) << "the wrapper must not copy";
        EXPECT_EQ(rows.size(), QSize(kWidth, kRows));
        EXPECT_EQ(rows.bytesPerLine(), image.RowBytes());
        for (int y = 0; y < kRows; ++y)
            for (int x = 0; x < kWidth; ++x) {
                const int memoryRow = bottomUp ? kRows - 1 - y : y;
                ASSERT_TRUE(Near(rows.pixel(x, memoryRow), picture.expected(x, y), depth.tolerance))
                    << "wrapper " << x << "," << y;
            }
    }

    const QImage upright = DibToImage(image.Header(), image.Bits());
    ASSERT_EQ(upright.size(), QSize(kWidth, kRows));
    EXPECT_NE(upright.constBits(), image.Bits());

    // Drawn at an offset, and through a zoom, as the view draws the page.
    QImage canvas(9, 7, QImage::Format_RGB32);
    canvas.fill(qRgb(1, 2, 3));
    QImage zoomed(2 * (kWidth + 1), 2 * (kRows + 1), QImage::Format_RGB32);
    zoomed.fill(qRgb(1, 2, 3));
    {
        QPainter painter(&canvas);
        DrawDib(painter, QPoint(2, 3), image.Header(), image.Bits());
        QPainter zoom(&zoomed);
        zoom.scale(2, 2);
        DrawDib(zoom, QPoint(1, 1), image.Header(), image.Bits());
    }
    for (int y = 0; y < kRows; ++y)
        for (int x = 0; x < kWidth; ++x) {
            SCOPED_TRACE(testing::Message() << "pixel " << x << "," << y);
            const QRgb expected = picture.expected(x, y);
            ASSERT_TRUE(Near(upright.pixel(x, y), expected, depth.tolerance));
            ASSERT_TRUE(Near(canvas.pixel(2 + x, 3 + y), expected, depth.tolerance));
            ASSERT_TRUE(Near(zoomed.pixel(2 * (1 + x) + 1, 2 * (1 + y)), expected, depth.tolerance));
        }
    EXPECT_EQ(canvas.pixel(1, 3), qRgb(1, 2, 3));
    EXPECT_EQ(canvas.pixel(2 + kWidth, 3 + kRows - 1), qRgb(1, 2, 3));
    EXPECT_EQ(canvas.pixel(2, 2), qRgb(1, 2, 3));
}

INSTANTIATE_TEST_SUITE_P(AllDepths, DibImageDepths,
    ::testing::Combine(::testing::ValuesIn(kDepths), ::testing::Bool()),
    [](const auto& info) {
        std::string name = std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) ? "_bottom_up" : "_top_down");
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        return name;
    });

// Painting through the writable wrapper changes the bitmap's own bytes, upright.
TEST(DibImage, PaintingIntoTheWrapperChangesThePackedPixels)
{
    for (int bits : {16, 24, 32})
        for (int height : {kRows, -kRows}) {
            SCOPED_TRACE(testing::Message() << bits << " bits, height " << height);
            CMyImage image;
            ASSERT_TRUE(image.Create(kWidth, height, bits));
            QImage rows = WrapDibRows(image.Header(), image.Bits());
            {
                QPainter painter(&rows);
                painter.setTransform(DibRowsTransform(image.Header()));
                painter.fillRect(QRect(1, 0, 2, 1), QColor(255, 0, 0));
                painter.fillRect(QRect(0, 2, 1, 1), QColor(0, 0, 255));
            }
            EXPECT_EQ(rows.constBits(), image.Bits());
            EXPECT_EQ(image.GetPixel(1, 0), 0x0000F8 | (bits == 16 ? 0 : 0x07));
            EXPECT_EQ(image.GetPixel(2, 0), image.GetPixel(1, 0));
            EXPECT_EQ(image.GetPixel(0, 2), bits == 16 ? 0xF80000 : 0xFF0000);
            EXPECT_EQ(image.GetPixel(0, 0), 0);
            EXPECT_EQ(image.GetPixel(1, 1), 0);
            EXPECT_EQ(image.GetPixel(3, 0), 0);
        }
}

// The upright copy owns its pixels at every size, one pixel included: it outlives the bitmap.
TEST(DibToImage, OwnsItsPixelsWhateverTheSize)
{
    for (const QSize size : {QSize(1, 1), QSize(2, 1), QSize(1, 2), QSize(3, 3)}) {
        auto image = std::make_unique<CMyImage>();
        ASSERT_TRUE(image->Create(size.width(), size.height(), 32));
        image->Bits()[0] = 0x40; // blue of the bottom-left pixel
        const QImage upright = DibToImage(image->Header(), image->Bits());
        EXPECT_NE(upright.constBits(), image->Bits()) << size.width() << "x" << size.height();
        image.reset();
        EXPECT_EQ(qBlue(upright.pixel(0, size.height() - 1)), 0x40) << size.width() << "x" << size.height();
    }
}

} // namespace
