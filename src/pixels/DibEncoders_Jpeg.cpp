#include "pixels/DibEncoders.h"

#include "pixels/DibPixels.h"

#include <QByteArray>
#include <QIODevice>

#include <algorithm>
#include <csetjmp>
#include <cstdio> // jpeglib.h needs FILE and size_t declared first
#include <vector>

#include <jpeglib.h>

namespace {

constexpr size_t kBufferBytes = size_t(1) << 16;

// Compressed bytes go to the device in blocks; a refused write is remembered and the
// rest discarded, so that the encoder runs to its end and the caller reports the failure.
struct DeviceDestination {
    jpeg_destination_mgr manager{};
    QIODevice* device = nullptr;
    std::vector<JOCTET> buffer = std::vector<JOCTET>(kBufferBytes);
    bool failed = false;

    void Write(size_t bytes)
    {
        if (!failed && device->write(reinterpret_cast<const char*>(buffer.data()), qint64(bytes)) != qint64(bytes))
            failed = true;
    }
    void Restart()
    {
        manager.next_output_byte = buffer.data();
        manager.free_in_buffer = buffer.size();
    }
};

DeviceDestination& DestinationOf(j_compress_ptr info)
{
    return *static_cast<DeviceDestination*>(info->client_data);
}

void InitDestination(j_compress_ptr info)
{
    DestinationOf(info).Restart();
}

boolean EmptyBuffer(j_compress_ptr info)
{
    DeviceDestination& destination = DestinationOf(info);
    destination.Write(destination.buffer.size());
    destination.Restart();
    return TRUE;
}

void TermDestination(j_compress_ptr info)
{
    DeviceDestination& destination = DestinationOf(info);
    destination.Write(destination.buffer.size() - destination.manager.free_in_buffer);
}

struct ErrorJump {
    jpeg_error_mgr manager{};
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void OnMessage(j_common_ptr) {}

J_COLOR_SPACE InputSpace(DibPixels::Layout layout)
{
    using Layout = DibPixels::Layout;
    switch (layout) {
    case Layout::Grey:
        return JCS_GRAYSCALE;
    case Layout::Bgr:
        return JCS_EXT_BGR;
    case Layout::Bgrx:
        return JCS_EXT_BGRX;
    case Layout::Rgbx:
        return JCS_EXT_RGBX;
    default:
        return JCS_RGB; // RGB, and palette rows once looked up
    }
}

// A palette row expanded to what the encoder takes: grey values or RGB triplets.
void ExpandPaletteRow(const DibPixels& pixels, bool grey, const uint8_t* source, JSAMPLE* target)
{
    const int perByte = 8 / pixels.depth;
    const int mask = (1 << pixels.depth) - 1;
    for (int x = 0; x < pixels.width; ++x) {
        const int shift = (perByte - 1 - x % perByte) * pixels.depth;
        const QRgb colour = pixels.palette[(source[x / perByte] >> shift) & mask];
        if (grey) {
            *target++ = JSAMPLE(qRed(colour));
        } else {
            *target++ = JSAMPLE(qRed(colour));
            *target++ = JSAMPLE(qGreen(colour));
            *target++ = JSAMPLE(qBlue(colour));
        }
    }
}

// Only plain data lives here besides what the caller owns: a jump back skips destructors.
bool Encode(jpeg_compress_struct& info, ErrorJump& error, DeviceDestination& destination, const DibPixels& pixels,
            int quality, const QByteArray& exif, std::vector<JSAMPLE>& expanded, DibRowReader& rows)
{
    if (setjmp(error.jump))
        return false;
    jpeg_create_compress(&info);
    info.dest = &destination.manager;
    info.client_data = &destination;
    const bool palette = pixels.layout == DibPixels::Layout::Palette;
    const bool grey = pixels.layout == DibPixels::Layout::Grey || (palette && pixels.PaletteIsGrey());
    info.image_width = JDIMENSION(pixels.width);
    info.image_height = JDIMENSION(pixels.height);
    info.in_color_space = grey ? JCS_GRAYSCALE : InputSpace(pixels.layout);
    info.input_components = grey ? 1 : palette ? 3 : pixels.Channels();
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    if (pixels.calibrated) {
        info.density_unit = 2; // dots per centimetre
        info.X_density = UINT16(std::clamp(qRound(pixels.dotsPerMeterX / 100.0), 1, 65535));
        info.Y_density = UINT16(std::clamp(qRound(pixels.dotsPerMeterY / 100.0), 1, 65535));
    } else {
        info.density_unit = 1; // dots per inch
        info.X_density = UINT16(DotsPerInch(pixels.dotsPerMeterX));
        info.Y_density = UINT16(DotsPerInch(pixels.dotsPerMeterY));
    }
    jpeg_start_compress(&info, TRUE);
    if (!exif.isEmpty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, reinterpret_cast<const JOCTET*>(exif.constData()),
                          unsigned(exif.size()));
    if (palette)
        expanded.resize(size_t(pixels.width) * size_t(info.input_components));
    while (info.next_scanline < info.image_height) {
        const uint8_t* source = rows.Row(int(info.next_scanline));
        JSAMPROW row = const_cast<JSAMPROW>(source);
        if (palette) {
            ExpandPaletteRow(pixels, grey, source, expanded.data());
            row = expanded.data();
        }
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    return true;
}

} // namespace

bool WriteJpeg(const DibPixels& pixels, QIODevice& device, int quality)
{
    if (pixels.layout == DibPixels::Layout::None)
        return false;
    jpeg_compress_struct info{};
    ErrorJump error;
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = OnError;
    error.manager.output_message = OnMessage;
    DeviceDestination destination;
    destination.device = &device;
    destination.manager.init_destination = InitDestination;
    destination.manager.empty_output_buffer = EmptyBuffer;
    destination.manager.term_destination = TermDestination;
    // A segment holds at most 65533 bytes; a still's EXIF is far smaller.
    QByteArray exif;
    if (pixels.still)
        exif = QByteArray("Exif\0\0", 6) + StillExifBlock(*pixels.still, pixels);
    if (exif.size() > 65533)
        return false;
    std::vector<JSAMPLE> expanded;
    DibRowReader rows(pixels);
    const bool encoded = Encode(info, error, destination, pixels, quality, exif, expanded, rows);
    jpeg_destroy_compress(&info); // also after a failed start: it frees what was made

    return encoded && !destination.failed;
}
