#include "pixels/DibEncoders.h"

#include "pixels/ChunkWriter.h"
#include "pixels/DibPixels.h"
#include "pixels/StillExif.h"
#include "pixels/TiffDirectory.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Strips of about this many bytes: small enough for any reader.
constexpr qsizetype kStripBytes = qsizetype(1) << 16;
// Rows are converted this many bytes at a time, while the device takes the ones before,
// and handed to it in one write; the strips follow one another in the file, so a write
// may span several.
constexpr qsizetype kChunkBytes = qsizetype(1) << 20;

enum Tag : uint16_t {
    kImageWidth = 256,
    kImageLength = 257,
    kBitsPerSample = 258,
    kCompression = 259,
    kPhotometric = 262,
    kStripOffsets = 273,
    kSamplesPerPixel = 277,
    kRowsPerStrip = 278,
    kStripByteCounts = 279,
    kPlanarConfig = 284,
    kColorMap = 320,
};

// Bytes of one TIFF row.
qsizetype RowBytes(const DibPixels& pixels)
{
    using Layout = DibPixels::Layout;
    switch (pixels.layout) {
    case Layout::Palette:
        return (qsizetype(pixels.width) * pixels.depth + 7) / 8;
    case Layout::Grey:
        return pixels.width;
    default:
        return qsizetype(pixels.width) * 3;
    }
}

bool WriteAll(QIODevice& device, const void* data, qsizetype size)
{
    return device.write(static_cast<const char*>(data), qint64(size)) == qint64(size);
}

bool WriteRows(const DibPixels& pixels, QIODevice& device, qsizetype rowBytes)
{
    using Layout = DibPixels::Layout;
    const bool asStored = pixels.layout == Layout::Grey || pixels.layout == Layout::Palette
                          || pixels.layout == Layout::Rgb;
    if (asStored && pixels.top && pixels.step == rowBytes) // rows already back to back, top first
        return WriteAll(device, pixels.top, rowBytes * pixels.height);
    const int chunkRows = int(std::clamp<qsizetype>(kChunkBytes / rowBytes, 1, pixels.height));
    DibRowReader reader(pixels);
    // Made rows come in RGB order straight into the chunk.
    const bool madeHere = !pixels.top && pixels.layout == Layout::Bgr;
    return WriteRowChunks(device, pixels.height, chunkRows, rowBytes, [&](int first, int count, uint8_t* chunk) {
        for (int row = 0; row < count; ++row) {
            if (madeHere)
                pixels.makeRow(first + row, chunk + row * rowBytes, true);
            else
                RowToRgb(pixels, reader.Row(first + row), chunk + row * rowBytes, rowBytes);
        }
    });
}

} // namespace

bool WriteTiff(const DibPixels& pixels, QIODevice& device)
{
    using Layout = DibPixels::Layout;
    if (pixels.layout == Layout::None || pixels.width <= 0 || pixels.height <= 0)
        return false;
    const qsizetype rowBytes = RowBytes(pixels);
    const qsizetype imageBytes = rowBytes * pixels.height;
    constexpr qsizetype kHeaderBytes = 8;
    const int rowsPerStrip = int(std::clamp<qsizetype>(kStripBytes / rowBytes, 1, pixels.height));
    const int strips = (pixels.height + rowsPerStrip - 1) / rowsPerStrip;
    const qsizetype valuesOffset = kHeaderBytes + imageBytes + imageBytes % 2;
    // Offsets are 32 bits; past the image, 8 bytes per strip and less than 4 KiB of tags.
    if (valuesOffset + qsizetype(strips) * 8 + (qsizetype(1) << 12) > qsizetype(std::numeric_limits<uint32_t>::max()))
        return false; // past what a classic TIFF file can address

    const bool palette = pixels.layout == Layout::Palette;
    const bool colour = !palette && pixels.layout != Layout::Grey;
    const uint16_t bits = uint16_t(palette ? pixels.depth : 8);
    std::vector<uint32_t> offsets(static_cast<size_t>(strips)), counts(static_cast<size_t>(strips));
    for (int i = 0; i < strips; ++i) {
        const int rows = std::min(rowsPerStrip, pixels.height - i * rowsPerStrip);
        offsets[size_t(i)] = uint32_t(kHeaderBytes + qsizetype(i) * rowsPerStrip * rowBytes);
        counts[size_t(i)] = uint32_t(rows * rowBytes);
    }

    TiffDirectory directory{uint32_t(valuesOffset)};
    directory.AddLong(kImageWidth, uint32_t(pixels.width));
    directory.AddLong(kImageLength, uint32_t(pixels.height));
    directory.AddShorts(kBitsPerSample, std::vector<uint16_t>(colour ? 3 : 1, bits));
    directory.AddShort(kCompression, 1); // none
    directory.AddShort(kPhotometric, palette ? 3 : colour ? 2 : 1); // palette, RGB, 0 is black
    directory.AddLongs(kStripOffsets, offsets);
    directory.AddShort(kSamplesPerPixel, colour ? 3 : 1);
    directory.AddLong(kRowsPerStrip, uint32_t(rowsPerStrip));
    directory.AddLongs(kStripByteCounts, counts);
    AddResolution(directory, pixels);
    directory.AddShort(kPlanarConfig, 1); // channels interleaved
    if (palette) {
        // Readers take exactly 2^bits entries of each channel; those past the table are black.
        const qsizetype entries = qsizetype(1) << bits;
        std::vector<uint16_t> map(size_t(3 * entries), 0);
        for (qsizetype i = 0; i < std::min(entries, pixels.palette.size()); ++i) {
            const QRgb entry = pixels.palette[i];
            map[size_t(i)] = uint16_t(qRed(entry) * 257);
            map[size_t(entries + i)] = uint16_t(qGreen(entry) * 257);
            map[size_t(2 * entries + i)] = uint16_t(qBlue(entry) * 257);
        }
        directory.AddShorts(kColorMap, map);
    }
    if (pixels.still)
        AddStillTags(directory, *pixels.still, pixels);

    QByteArray header("II");
    AppendLittle16(header, 42);
    AppendLittle32(header, directory.Offset());
    if (!WriteAll(device, header.constData(), header.size()) || !WriteRows(pixels, device, rowBytes))
        return false;
    QByteArray trailer = directory.Bytes();
    if (imageBytes % 2 != 0)
        trailer.prepend('\0'); // the values start on a word boundary
    return WriteAll(device, trailer.constData(), trailer.size());
}
