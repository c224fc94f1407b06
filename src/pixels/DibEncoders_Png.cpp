#include "pixels/DibEncoders.h"

#include "pixels/DibPixels.h"

#include <QByteArray>
#include <QIODevice>
#include <png.h>

#include <zlib.h>

#include <csetjmp>

namespace {

// Measured on a noisy 5-megapixel camera picture: level 1 with the Sub filter writes a file
// 4 % larger than zlib's default level with adaptive filters, ten times faster. Run-length
// matching is faster still but leaves the file 50 % larger; level 2 or 3 gains 2 to 10 %
// for 10 to 80 % more time.
constexpr int kZlibLevel = 1;
constexpr int kZlibStrategy = Z_DEFAULT_STRATEGY;
constexpr int kRowFilter = PNG_FILTER_SUB;
// IDAT chunks this big keep the device's writes few.
constexpr size_t kChunkBytes = size_t(1) << 17;

void WriteToDevice(png_structp png, png_bytep data, size_t length)
{
    auto* device = static_cast<QIODevice*>(png_get_io_ptr(png));
    if (device->write(reinterpret_cast<const char*>(data), qint64(length)) != qint64(length))
        png_error(png, "write failed");
}

void FlushDevice(png_structp) {}

// Errors end in a jump back to Encode; nothing is printed.
[[noreturn]] void OnError(png_structp png, png_const_charp)
{
    png_longjmp(png, 1);
}

void OnWarning(png_structp, png_const_charp) {}

// Only plain data lives here: a jump back from libpng skips destructors.
bool Encode(png_structp png, png_infop info, const DibPixels& pixels, const QByteArray& exif, QIODevice* device,
            DibRowReader* rows)
{
    if (setjmp(png_jmpbuf(png)))
        return false;
    png_set_write_fn(png, device, WriteToDevice, FlushDevice);
    png_set_compression_level(png, kZlibLevel);
    png_set_compression_strategy(png, kZlibStrategy);
    png_set_compression_buffer_size(png, kChunkBytes);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, kRowFilter);

    using Layout = DibPixels::Layout;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    if (pixels.layout == Layout::Grey) {
        colorType = PNG_COLOR_TYPE_GRAY;
    } else if (pixels.layout == Layout::Palette) {
        colorType = PNG_COLOR_TYPE_PALETTE;
        depth = pixels.depth;
    }
    png_set_IHDR(png, info, png_uint_32(pixels.width), png_uint_32(pixels.height), depth, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_BASE, PNG_FILTER_TYPE_BASE);
    if (pixels.layout == Layout::Palette) {
        png_color palette[256];
        const int entries = int(pixels.palette.size());
        for (int i = 0; i < entries; ++i)
            palette[i] = {png_byte(qRed(pixels.palette[i])), png_byte(qGreen(pixels.palette[i])),
                          png_byte(qBlue(pixels.palette[i]))};
        png_set_PLTE(png, info, palette, entries);
    }
    png_set_pHYs(png, info, png_uint_32(pixels.dotsPerMeterX), png_uint_32(pixels.dotsPerMeterY),
                 PNG_RESOLUTION_METER);
    if (!exif.isEmpty())
        png_set_eXIf_1(png, info, png_uint_32(exif.size()),
                       const_cast<png_bytep>(reinterpret_cast<const png_byte*>(exif.constData())));
    png_write_info(png, info);
    if (pixels.layout == Layout::Bgr || pixels.layout == Layout::Bgrx)
        png_set_bgr(png);
    if (pixels.layout == Layout::Rgbx || pixels.layout == Layout::Bgrx)
        png_set_filler(png, 0, PNG_FILLER_AFTER); // on writing: drops the fourth byte
    for (int y = 0; y < pixels.height; ++y)
        png_write_row(png, rows->Row(y));
    png_write_end(png, info);
    return true;
}

} // namespace

bool WritePng(const DibPixels& pixels, QIODevice& device)
{
    if (pixels.layout == DibPixels::Layout::None)
        return false;
    // Rows in picture order: bottom-up rows are read where they lie.
    DibRowReader rows(pixels);
    const QByteArray exif = pixels.still ? StillExifBlock(*pixels.still, pixels) : QByteArray();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, OnError, OnWarning);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    const bool written = info && Encode(png, info, pixels, exif, &device, &rows);
    png_destroy_write_struct(&png, &info);
    return written;
}
