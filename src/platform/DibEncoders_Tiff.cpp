#include "platform/DibEncoders.h"

#include "platform/DibPixels.h"

#include <QIODevice>
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Strips of about this many bytes: small enough for any reader, few enough to write fast.
constexpr qsizetype kStripBytes = qsizetype(1) << 16;

QIODevice* DeviceOf(thandle_t handle)
{
    return static_cast<QIODevice*>(handle);
}

tmsize_t ReadNothing(thandle_t, void*, tmsize_t)
{
    return -1; // the file is only written
}

tmsize_t WriteToDevice(thandle_t handle, void* data, tmsize_t size)
{
    return tmsize_t(DeviceOf(handle)->write(static_cast<const char*>(data), qint64(size)));
}

toff_t SeekDevice(thandle_t handle, toff_t offset, int whence)
{
    QIODevice* device = DeviceOf(handle);
    qint64 target = qint64(offset);
    if (whence == SEEK_CUR)
        target += device->pos();
    else if (whence == SEEK_END)
        target += device->size();
    return device->seek(target) ? toff_t(target) : toff_t(-1);
}

int CloseNothing(thandle_t)
{
    return 0; // the caller owns the device
}

toff_t DeviceSize(thandle_t handle)
{
    return toff_t(DeviceOf(handle)->size());
}

int MapNothing(thandle_t, void**, toff_t*)
{
    return 0;
}

void UnmapNothing(thandle_t, void*, toff_t) {}

int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1; // handled: a failure shows in the return values, nothing is printed
}

struct TiffCloser {
    void operator()(TIFF* tiff) const { TIFFClose(tiff); }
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

// One row as TIFF stores it: RGB order, no unused bytes.
void CopyRow(const DibPixels& pixels, const uint8_t* source, uint8_t* target, qsizetype bytes)
{
    using Layout = DibPixels::Layout;
    const int width = pixels.width;
    switch (pixels.layout) {
    case Layout::Bgr:
        for (int x = 0; x < width; ++x, source += 3, target += 3) {
            target[0] = source[2];
            target[1] = source[1];
            target[2] = source[0];
        }
        break;
    case Layout::Bgrx:
    case Layout::Rgbx: {
        const bool swap = pixels.layout == Layout::Bgrx;
        for (int x = 0; x < width; ++x, source += 4, target += 3) {
            target[0] = source[swap ? 2 : 0];
            target[1] = source[1];
            target[2] = source[swap ? 0 : 2];
        }
        break;
    }
    default:
        std::memcpy(target, source, size_t(bytes));
        break;
    }
}

bool SetTags(TIFF* tiff, const DibPixels& pixels, uint32_t rowsPerStrip)
{
    using Layout = DibPixels::Layout;
    const bool colour = pixels.layout != Layout::Grey && pixels.layout != Layout::Palette;
    const uint16_t photometric = pixels.layout == Layout::Grey      ? PHOTOMETRIC_MINISBLACK
                                 : pixels.layout == Layout::Palette ? PHOTOMETRIC_PALETTE
                                                                    : PHOTOMETRIC_RGB;
    const auto dpi = [](int dotsPerMeter) { return float(std::max(1, qRound(dotsPerMeter * 0.0254))); };
    bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, uint32_t(pixels.width))
              && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, uint32_t(pixels.height))
              && TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, uint16_t(pixels.layout == Layout::Palette ? pixels.depth : 8))
              && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, uint16_t(colour ? 3 : 1))
              && TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric)
              && TIFFSetField(tiff, TIFFTAG_COMPRESSION, uint16_t(COMPRESSION_NONE))
              && TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, uint16_t(PLANARCONFIG_CONTIG))
              && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, rowsPerStrip)
              && TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, uint16_t(RESUNIT_INCH))
              && TIFFSetField(tiff, TIFFTAG_XRESOLUTION, dpi(pixels.dotsPerMeterX))
              && TIFFSetField(tiff, TIFFTAG_YRESOLUTION, dpi(pixels.dotsPerMeterY));
    if (ok && pixels.layout == Layout::Palette) {
        const qsizetype entries = pixels.palette.size();
        const auto count = static_cast<size_t>(entries);
        std::vector<uint16_t> red(count), green(count), blue(count);
        for (qsizetype i = 0; i < entries; ++i) {
            red[size_t(i)] = uint16_t(qRed(pixels.palette[i]) * 257);
            green[size_t(i)] = uint16_t(qGreen(pixels.palette[i]) * 257);
            blue[size_t(i)] = uint16_t(qBlue(pixels.palette[i]) * 257);
        }
        ok = TIFFSetField(tiff, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
    }
    return ok;
}

} // namespace

bool WriteTiff(const DibPixels& pixels, QIODevice& device)
{
    if (pixels.layout == DibPixels::Layout::None)
        return false;
    const std::unique_ptr<TIFFOpenOptions, void (*)(TIFFOpenOptions*)> options(TIFFOpenOptionsAlloc(),
                                                                              TIFFOpenOptionsFree);
    if (!options)
        return false;
    TIFFOpenOptionsSetErrorHandlerExtR(options.get(), Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options.get(), Quiet, nullptr);
    // "m": never map the file; the device is written, not read.
    const std::unique_ptr<TIFF, TiffCloser> tiff(TIFFClientOpenExt("export", "wm", &device, ReadNothing, WriteToDevice,
                                                                    SeekDevice, CloseNothing, DeviceSize, MapNothing,
                                                                    UnmapNothing, options.get()));
    if (!tiff)
        return false;
    const qsizetype rowBytes = RowBytes(pixels);
    const int rowsPerStrip = int(std::clamp<qsizetype>(kStripBytes / rowBytes, 1, pixels.height));
    if (!SetTags(tiff.get(), pixels, uint32_t(rowsPerStrip)))
        return false;
    std::vector<uint8_t> strip(size_t(rowBytes * rowsPerStrip));
    for (int y = 0, index = 0; y < pixels.height; y += rowsPerStrip, ++index) {
        const int rows = std::min(rowsPerStrip, pixels.height - y);
        for (int row = 0; row < rows; ++row)
            CopyRow(pixels, pixels.Row(y + row), strip.data() + row * rowBytes, rowBytes);
        const tmsize_t bytes = tmsize_t(rows * rowBytes);
        if (TIFFWriteEncodedStrip(tiff.get(), uint32_t(index), strip.data(), bytes) != bytes)
            return false;
    }
    // The directory goes out last; a failure there is a failed file too.
    return TIFFWriteDirectory(tiff.get()) == 1;
}
