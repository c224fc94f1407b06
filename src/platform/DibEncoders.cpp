/*
 * Writes a bitmap held in memory as a BMP file. All sizes are worked out before the first byte
 * goes out, so a bitmap that is refused leaves the device untouched. After that the pieces follow
 * in file order, and the first short write ends the work.
 */
#include "platform/DibEncoders.h"

#include "platform/DibPixels.h"

#include <QIODevice>
#include <QtEndian>

#include <cstring>

bool WriteBmp(const BitmapInfoHeader* header, const uint8_t* bits, QIODevice& device)
{
    if (!header || !bits || header->size != sizeof(BitmapInfoHeader) || header->width <= 0 || header->height == 0)
        return false;
    const int64_t tableBytes = DibTableBytes(*header);
    const int64_t pixelBytes = DibRowBytes(header->width, header->bitCount) * DibRowCount(*header);
    constexpr int64_t kFileHeaderBytes = 14;
    const int64_t offset = kFileHeaderBytes + int64_t(sizeof(BitmapInfoHeader)) + tableBytes;
    const int64_t fileBytes = offset + pixelBytes;
    // The header's size field has 32 bits.
    if (fileBytes > int64_t(UINT32_MAX))
        return false;

    char fileHeader[kFileHeaderBytes] = {'B', 'M'};
    qToLittleEndian(uint32_t(fileBytes), fileHeader + 2);
    qToLittleEndian(uint32_t(offset), fileHeader + 10); // the four reserved bytes between stay 0
    // The bitmap's own header, announcing a resolution as the other formats do when it has none.
    BitmapInfoHeader info = *header;
    if (info.xPelsPerMeter <= 0)
        info.xPelsPerMeter = kDefaultDotsPerMeter;
    if (info.yPelsPerMeter <= 0)
        info.yPelsPerMeter = kDefaultDotsPerMeter;
    const auto put = [&device](const void* data, int64_t bytes) {
        return device.write(static_cast<const char*>(data), bytes) == bytes;
    };
    // The table is read from directly behind the caller's header, not from the copy, while the
    // rows may lie elsewhere. Without a table, zero bytes are written.
    return put(fileHeader, kFileHeaderBytes) && put(&info, sizeof info) && put(header + 1, tableBytes)
           && put(bits, pixelBytes);
}
