#include "pixels/DibPixels.h"

#include "pixels/DibImage.h"
#include "pixels/PixelKernels.h"

#include <algorithm>
#include <array>
#ifdef ZELVIO_AVX2_LINE
#include <immintrin.h>
#endif

namespace {

int DotsPerMeter(int32_t pels)
{
    return pels > 0 ? pels : kDefaultDotsPerMeter;
}

// The 256-entry grey ramp that grey pictures carry as their table.
bool IsGreyRamp(const QList<QRgb>& palette)
{
    if (palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (palette[i] != qRgb(i, i, i))
            return false;
    return true;
}

// Pixels of kBytes bytes to three, the first and third swapped when kSwap.
template <int kBytes, bool kSwap>
[[gnu::always_inline]] inline void ToThreeBytes(const uint8_t* source, uint8_t* target, int width)
{
    for (int x = 0; x < width; ++x, source += kBytes, target += 3) {
        target[0] = source[kSwap ? 2 : 0];
        target[1] = source[1];
        target[2] = source[kSwap ? 0 : 2];
    }
}

#ifdef ZELVIO_AVX2_LINE
// The same with one byte shuffle per 16 bytes loaded, which the vectoriser does not find at
// the optimisation level the program is built with: five pixels of three bytes or four of
// four at a time. Each store writes 16 bytes, those past the pixels converted rewritten by
// the next step, so the loop stops while 16 bytes still fit; the plain loop does the rest.
template <int kBytes, bool kSwap>
[[gnu::target("ssse3")]] void ToThreeBytesShuffled(const uint8_t* source, uint8_t* target, int width)
{
    constexpr int kPixels = kBytes == 3 ? 5 : 4;
    alignas(16) static constexpr auto kOrder = [] {
        std::array<uint8_t, 16> order{};
        for (int i = 0; i < 16; ++i) {
            const int pixel = i / 3, channel = i % 3;
            order[size_t(i)] = uint8_t(pixel < kPixels ? pixel * kBytes + (kSwap ? 2 - channel : channel) : i);
        }
        return order;
    }();
    const __m128i shuffle = _mm_load_si128(reinterpret_cast<const __m128i*>(kOrder.data()));
    int x = 0;
    for (; x * 3 + 16 <= width * 3 && x * kBytes + 16 <= width * kBytes; x += kPixels) {
        const __m128i pixels = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + x * kBytes));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(target + x * 3), _mm_shuffle_epi8(pixels, shuffle));
    }
    ToThreeBytes<kBytes, kSwap>(source + x * kBytes, target + x * 3, width - x);
}

template <int kBytes, bool kSwap>
void ToThreeBytesFastest(const uint8_t* source, uint8_t* target, int width)
{
    static const bool ssse3 = __builtin_cpu_supports("ssse3");
    if (ssse3)
        ToThreeBytesShuffled<kBytes, kSwap>(source, target, width);
    else
        ToThreeBytes<kBytes, kSwap>(source, target, width);
}
#else
template <int kBytes, bool kSwap>
void ToThreeBytesFastest(const uint8_t* source, uint8_t* target, int width)
{
    ToThreeBytes<kBytes, kSwap>(source, target, width);
}
#endif

} // namespace

void SwapRedBlue(const uint8_t* source, uint8_t* target, int width)
{
    ToThreeBytesFastest<3, true>(source, target, width);
}

void PackSwappingRedBlue(const uint8_t* source, uint8_t* target, int width)
{
    ToThreeBytesFastest<4, true>(source, target, width);
}

void PackPixels(const uint8_t* source, uint8_t* target, int width)
{
    ToThreeBytesFastest<4, false>(source, target, width);
}

int DibPixels::Channels() const
{
    switch (layout) {
    case Layout::Rgb:
    case Layout::Bgr:
        return 3;
    case Layout::Rgbx:
    case Layout::Bgrx:
        return 4;
    default:
        return 1;
    }
}

qsizetype DibPixels::RowBytes() const
{
    if (layout == Layout::Palette)
        return (qsizetype(width) * depth + 7) / 8;
    return qsizetype(width) * Channels();
}

DibRowReader::DibRowReader(const DibPixels& pixels) : m_pixels(pixels)
{
    if (!pixels.top && pixels.makeRow)
        m_row.resize(size_t(pixels.RowBytes()));
}

const uint8_t* DibRowReader::Row(int y)
{
    if (m_pixels.top)
        return m_pixels.Row(y);
    m_pixels.makeRow(y, m_row.data(), false);
    return m_row.data();
}

bool DibPixels::PaletteIsGrey() const
{
    return std::all_of(palette.begin(), palette.end(), [](QRgb c) { return qIsGray(c); });
}

DibPixels DibPixelsOf(const BitmapInfoHeader* header, const uint8_t* bits)
{
    DibPixels pixels;
    if (!header || !bits || header->width <= 0 || header->height == 0)
        return pixels;
    pixels.width = header->width;
    pixels.height = int(DibRowCount(*header));
    pixels.dotsPerMeterX = DotsPerMeter(header->xPelsPerMeter);
    pixels.dotsPerMeterY = DotsPerMeter(header->yPelsPerMeter);

    // The wrapper names the layouts of rows Qt takes in place; 4-bit rows are PNG's and TIFF's own.
    using Layout = DibPixels::Layout;
    switch (WrapDibRows(header, bits).format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
        pixels.palette = DibColorTable(*header);
        pixels.depth = header->bitCount;
        pixels.layout = IsGreyRamp(pixels.palette) ? Layout::Grey : Layout::Palette;
        break;
    case QImage::Format_BGR888:
        pixels.layout = Layout::Bgr;
        break;
    case QImage::Format_RGB32:
        pixels.layout = Layout::Bgrx;
        break;
    case QImage::Format_RGBX8888:
        pixels.layout = Layout::Rgbx;
        break;
    default:
        break;
    }
    if (header->bitCount == 4 && header->compression == kDibRgb) {
        pixels.palette = DibColorTable(*header);
        pixels.depth = 4;
        pixels.layout = Layout::Palette;
    }
    if (pixels.layout != Layout::None) {
        const qsizetype stride = qsizetype(DibRowBytes(header->width, header->bitCount));
        const bool bottomUp = header->height > 0;
        pixels.top = bits + (bottomUp ? stride * (pixels.height - 1) : 0);
        pixels.step = bottomUp ? -stride : stride;
        return pixels;
    }

    pixels.converted = DibToImage(header, bits).convertToFormat(QImage::Format_RGB888);
    if (pixels.converted.isNull())
        return DibPixels();
    pixels.layout = Layout::Rgb;
    pixels.top = pixels.converted.constBits();
    pixels.step = pixels.converted.bytesPerLine();
    return pixels;
}

void RowToRgb(const DibPixels& pixels, const uint8_t* source, uint8_t* target, qsizetype bytes)
{
    using Layout = DibPixels::Layout;
    switch (pixels.layout) {
    case Layout::Bgr:
        SwapRedBlue(source, target, pixels.width);
        break;
    case Layout::Bgrx:
        PackSwappingRedBlue(source, target, pixels.width);
        break;
    case Layout::Rgbx:
        PackPixels(source, target, pixels.width);
        break;
    default:
        std::memcpy(target, source, size_t(bytes));
        break;
    }
}
