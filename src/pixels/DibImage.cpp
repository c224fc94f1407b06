#include "pixels/DibImage.h"

#include <QPainter>
#include <algorithm>
#include <bit>
#include <cstring>

namespace {

struct Masks {
    uint32_t red, green, blue;
    bool operator==(const Masks&) const = default;
};

Masks MasksOf(const BitmapInfoHeader& header)
{
    if (header.compression == kDibBitFields) {
        Masks masks;
        std::memcpy(&masks, &header + 1, sizeof masks);
        return masks;
    }
    if (header.bitCount == 16)
        return {0x7C00, 0x03E0, 0x001F};
    return {0xFF0000, 0x00FF00, 0x0000FF};
}

QImage::Format WrappableFormat(const BitmapInfoHeader& header)
{
    switch (header.bitCount) {
    case 1:
        return QImage::Format_Mono; // leftmost pixel in the high bit, as in the bitmap
    case 8:
        return QImage::Format_Indexed8;
    case 16: {
        const Masks masks = MasksOf(header);
        if (masks == Masks{0x7C00, 0x03E0, 0x001F})
            return QImage::Format_RGB555;
        if (masks == Masks{0xF800, 0x07E0, 0x001F})
            return QImage::Format_RGB16;
        return QImage::Format_Invalid;
    }
    case 24:
        return QImage::Format_BGR888; // blue, green, red bytes
    case 32: {
        const Masks masks = MasksOf(header);
        if (masks == Masks{0xFF0000, 0x00FF00, 0x0000FF})
            return QImage::Format_RGB32;
        if (masks == Masks{0x0000FF, 0x00FF00, 0xFF0000})
            return QImage::Format_RGBX8888;
        return QImage::Format_Invalid;
    }
    default:
        return QImage::Format_Invalid;
    }
}

} // namespace

// Indices past a short table show black instead of reading past it.
QList<QRgb> DibColorTable(const BitmapInfoHeader& header)
{
    const int entries = 1 << header.bitCount;
    const int stored = int(std::min<int64_t>(DibColorCount(header), entries));
    const uint8_t* table = reinterpret_cast<const uint8_t*>(&header + 1);
    QList<QRgb> colors(entries, qRgb(0, 0, 0));
    for (int i = 0; i < stored; ++i)
        colors[i] = qRgb(table[4 * i + 2], table[4 * i + 1], table[4 * i]);
    return colors;
}

namespace {

template <typename Bits>
QImage Wrap(const BitmapInfoHeader* header, Bits bits)
{
    if (!header || !bits)
        return QImage();
    const QImage::Format format = WrappableFormat(*header);
    const int64_t rows = DibRowCount(*header);
    if (format == QImage::Format_Invalid || header->width <= 0 || rows == 0)
        return QImage();
    QImage image(bits, header->width, int(rows), qsizetype(DibRowBytes(header->width, header->bitCount)), format);
    if (format == QImage::Format_Mono || format == QImage::Format_Indexed8)
        image.setColorTable(DibColorTable(*header));
    return image;
}

int MemoryRow(const BitmapInfoHeader& header, int y)
{
    return header.height < 0 ? y : int(DibRowCount(header)) - 1 - y;
}

// Channel widened to 8 bits by a plain shift, the way the pixel operations read it.
uint32_t Channel(uint32_t pixel, uint32_t mask)
{
    if (mask == 0)
        return 0;
    const uint32_t value = (pixel & mask) >> std::countr_zero(mask);
    const int bits = std::popcount(mask);
    return (bits >= 8 ? value >> (bits - 8) : value << (8 - bits)) & 0xFF;
}

// The depths Qt cannot wrap, expanded row by row into an upright image.
QImage ConvertUnwrappable(const BitmapInfoHeader& header, const uint8_t* bits)
{
    const int width = header.width;
    const int rows = int(DibRowCount(header));
    if (width <= 0 || rows == 0)
        return QImage();
    const int64_t stride = DibRowBytes(width, header.bitCount);
    if (header.bitCount == 4) {
        QImage image(width, rows, QImage::Format_Indexed8);
        if (image.isNull())
            return image;
        image.setColorTable(DibColorTable(header));
        for (int y = 0; y < rows; ++y) {
            const uint8_t* source = bits + MemoryRow(header, y) * stride;
            uchar* target = image.scanLine(y);
            for (int x = 0; x < width; ++x)
                target[x] = x % 2 == 0 ? source[x / 2] >> 4 : source[x / 2] & 0x0F;
        }
        return image;
    }
    if (header.bitCount != 16 && header.bitCount != 32)
        return QImage();
    const Masks masks = MasksOf(header);
    QImage image(width, rows, QImage::Format_RGB32);
    if (image.isNull())
        return image;
    for (int y = 0; y < rows; ++y) {
        const uint8_t* source = bits + MemoryRow(header, y) * stride;
        QRgb* target = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            uint32_t pixel = 0;
            if (header.bitCount == 16) {
                uint16_t half;
                std::memcpy(&half, source + 2 * x, sizeof half);
                pixel = half;
            } else {
                std::memcpy(&pixel, source + 4 * x, sizeof pixel);
            }
            target[x] = qRgb(Channel(pixel, masks.red), Channel(pixel, masks.green), Channel(pixel, masks.blue));
        }
    }
    return image;
}

} // namespace

QImage WrapDibRows(const BitmapInfoHeader* header, uint8_t* bits)
{
    return Wrap(header, static_cast<uchar*>(bits));
}

QImage WrapDibRows(const BitmapInfoHeader* header, const uint8_t* bits)
{
    return Wrap(header, static_cast<const uchar*>(bits));
}

QTransform DibRowsTransform(const BitmapInfoHeader* header)
{
    if (!header || header->height < 0)
        return QTransform();
    return QTransform(1, 0, 0, -1, 0, qreal(DibRowCount(*header)));
}

void DrawDib(QPainter& painter, QPoint topLeft, const BitmapInfoHeader* header, const uint8_t* bits)
{
    if (!header || !bits)
        return;
    const QImage rows = WrapDibRows(header, bits);
    if (rows.isNull()) {
        painter.drawImage(topLeft, ConvertUnwrappable(*header, bits));
        return;
    }
    if (header->height < 0) {
        painter.drawImage(topLeft, rows);
        return;
    }
    painter.save();
    painter.translate(topLeft);
    painter.setTransform(DibRowsTransform(header), true);
    painter.drawImage(0, 0, rows);
    painter.restore();
}

QImage DibToImage(const BitmapInfoHeader* header, const uint8_t* bits)
{
    if (!header || !bits)
        return QImage();
    const QImage rows = WrapDibRows(header, bits);
    if (rows.isNull())
        return ConvertUnwrappable(*header, bits);
    // Qt mirrors a single pixel by handing back the wrapper itself, which owns nothing.
    if (header->height < 0 || rows.height() <= 1)
        return rows.copy();
    return rows.mirrored(false, true);
}
