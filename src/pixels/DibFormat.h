#pragma once
#include <bit>
#include <cstdint>

// The layout of a packed device-independent bitmap: the 40-byte Windows bitmap
// information header, then the colour table or the three channel masks, then the
// pixel rows. Documents and the clipboard carry images in this form.

static_assert(std::endian::native == std::endian::little, "packed bitmaps are read in place");

struct BitmapInfoHeader {
    uint32_t size;       // 40
    int32_t width;
    int32_t height;      // positive: rows stored bottom-up; negative: top-down
    uint16_t planes;     // 1
    uint16_t bitCount;
    uint32_t compression;
    uint32_t sizeImage;
    int32_t xPelsPerMeter;
    int32_t yPelsPerMeter;
    uint32_t clrUsed;
    uint32_t clrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

// One colour-table entry.
struct RgbQuad {
    uint8_t blue, green, red, reserved;
};
static_assert(sizeof(RgbQuad) == 4);

inline constexpr uint32_t kDibRgb = 0;       // no compression
inline constexpr uint32_t kDibBitFields = 3; // channel masks follow the header

// Bytes of one pixel row, padded to whole 32-bit words. Width and depth must not be negative.
constexpr int64_t DibRowBytes(int64_t width, int bitsPerPixel)
{
    return (width * bitsPerPixel + 31) / 32 * 4;
}

// Number of stored rows, whatever the row order.
constexpr int64_t DibRowCount(const BitmapInfoHeader& header)
{
    return header.height < 0 ? -int64_t(header.height) : int64_t(header.height);
}

// Entries of the colour table: 0 above 8 bits per pixel.
constexpr int64_t DibColorCount(const BitmapInfoHeader& header)
{
    if (header.bitCount != 1 && header.bitCount != 4 && header.bitCount != 8)
        return 0;
    return header.clrUsed != 0 ? int64_t(header.clrUsed) : int64_t(1) << header.bitCount;
}

// Bytes between the header and the rows: the colour table, the three masks or nothing.
constexpr int64_t DibTableBytes(const BitmapInfoHeader& header)
{
    if (header.compression == kDibBitFields && (header.bitCount == 16 || header.bitCount == 32))
        return 12;
    return 4 * DibColorCount(header);
}
