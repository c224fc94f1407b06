#include "pixels/DibEncoders.h"

#include "pixels/ChunkWriter.h"
#include "pixels/DibPixels.h"

#include <QIODevice>
#include <QtEndian>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

bool Put(QIODevice& device, const void* data, int64_t bytes)
{
    return device.write(static_cast<const char*>(data), bytes) == bytes;
}

// The file header and the bitmap's own header, announcing a resolution as the other formats
// do when it has none, then the table or masks; false when the file would be too large.
bool WriteBmpHead(const BitmapInfoHeader& header, QIODevice& device)
{
    const int64_t tableBytes = DibTableBytes(header);
    const int64_t pixelBytes = DibRowBytes(header.width, header.bitCount) * DibRowCount(header);
    constexpr int64_t kFileHeaderBytes = 14;
    const int64_t offset = kFileHeaderBytes + int64_t(sizeof(BitmapInfoHeader)) + tableBytes;
    const int64_t fileBytes = offset + pixelBytes;
    if (fileBytes > int64_t(UINT32_MAX))
        return false;

    char fileHeader[kFileHeaderBytes] = {'B', 'M'};
    qToLittleEndian(uint32_t(fileBytes), fileHeader + 2);
    qToLittleEndian(uint32_t(offset), fileHeader + 10); // the four reserved bytes between stay 0
    BitmapInfoHeader info = header;
    if (info.xPelsPerMeter <= 0)
        info.xPelsPerMeter = kDefaultDotsPerMeter;
    if (info.yPelsPerMeter <= 0)
        info.yPelsPerMeter = kDefaultDotsPerMeter;
    return Put(device, fileHeader, kFileHeaderBytes) && Put(device, &info, sizeof info)
           && Put(device, &header + 1, tableBytes);
}

// Rows are packed this many bytes at a time, while the device takes the ones before.
constexpr int64_t kChunkBytes = int64_t(1) << 20;

// Rows white but for a picture's rows in place, bottom row first: the picture's rows written
// from where they lie, the margins and padding from one white row.
bool WriteInsetRows(const DibPixels& pixels, QIODevice& device, int64_t rowBytes)
{
    const DibPixels::Inset& inset = pixels.inset;
    std::vector<uint8_t> white(size_t(rowBytes), 0xFF);
    std::memset(white.data() + int64_t(pixels.width) * 3, 0, size_t(rowBytes - int64_t(pixels.width) * 3));
    const int64_t before = int64_t(inset.x) * 3, pictureBytes = int64_t(inset.width) * 3;
    const int64_t after = rowBytes - before - pictureBytes; // the right margin and the padding
    std::vector<WritePiece> pieces;
    pieces.reserve(size_t(pixels.height) + 2 * size_t(inset.height));
    for (int y = pixels.height - 1; y >= 0; --y) {
        const int pictureY = y - inset.y;
        if (pictureY < 0 || pictureY >= inset.height) {
            pieces.push_back({white.data(), rowBytes});
            continue;
        }
        pieces.push_back({white.data(), before});
        pieces.push_back({inset.top + qsizetype(pictureY) * inset.step, pictureBytes});
        pieces.push_back({white.data() + rowBytes - after, after});
    }
    return WritePieces(device, pieces);
}

} // namespace

bool WriteBmp(const BitmapInfoHeader* header, const uint8_t* bits, QIODevice& device)
{
    if (!header || !bits || header->size != sizeof(BitmapInfoHeader) || header->width <= 0 || header->height == 0)
        return false;
    const int64_t pixelBytes = DibRowBytes(header->width, header->bitCount) * DibRowCount(*header);
    return WriteBmpHead(*header, device) && Put(device, bits, pixelBytes);
}

bool WriteBmp(const DibPixels& pixels, QIODevice& device)
{
    using Layout = DibPixels::Layout;
    if ((pixels.layout != Layout::Bgr && pixels.layout != Layout::Bgrx) || pixels.width <= 0 || pixels.height <= 0)
        return false;
    BitmapInfoHeader header{};
    header.size = sizeof header;
    header.width = pixels.width;
    header.height = pixels.height;
    header.planes = 1;
    header.bitCount = 24;
    header.compression = kDibRgb;
    const int64_t rowBytes = DibRowBytes(pixels.width, 24);
    header.sizeImage = uint32_t(rowBytes * pixels.height);
    header.xPelsPerMeter = pixels.dotsPerMeterX;
    header.yPelsPerMeter = pixels.dotsPerMeterY;
    if (!WriteBmpHead(header, device))
        return false;
    if (!pixels.top && pixels.inset.top && pixels.layout == Layout::Bgr)
        return WriteInsetRows(pixels, device, rowBytes);
    const int chunkRows = int(std::clamp<int64_t>(kChunkBytes / rowBytes, 1, pixels.height));
    DibRowReader reader(pixels);
    return WriteRowChunks(device, pixels.height, chunkRows, rowBytes, [&](int first, int count, uint8_t* chunk) {
        for (int row = 0; row < count; ++row) {
            const int y = pixels.height - 1 - first - row; // bottom row first
            uint8_t* target = chunk + row * rowBytes;
            std::memset(target + rowBytes - 4, 0, 4); // the padding, and what the row leaves of it
            if (!pixels.top && pixels.layout == Layout::Bgr)
                pixels.makeRow(y, target, false); // made where it is written
            else if (pixels.layout == Layout::Bgr)
                std::memcpy(target, reader.Row(y), size_t(pixels.width) * 3);
            else
                PackPixels(reader.Row(y), target, pixels.width);
        }
    });
}
