// Decoding JPEG files with libjpeg-turbo straight into the packed bitmap: the decoder
// writes the block's own blue-green-red-unused pixels, rows top-down, turned upright by
// the EXIF orientation as they are placed.
#include "document/CMyImage.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
};

[[noreturn]] void OnError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings, a cut file's among them, are no failure: what was decoded is shown, the rest grey.
void OnMessage(j_common_ptr) {}

// The orientation tag (0x0112) of the first IFD of the first EXIF block, 1 when there is
// none or it makes no sense.
int ExifOrientation(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1 || marker->data_length < 6 + 8
            || std::memcmp(marker->data, "Exif\0\0", 6) != 0)
            continue;
        const uint8_t* tiff = marker->data + 6;
        const uint64_t n = marker->data_length - 6;
        const bool little = tiff[0] == 'I' && tiff[1] == 'I';
        if (!little && !(tiff[0] == 'M' && tiff[1] == 'M'))
            return 1;
        auto u16 = [&](uint64_t at) -> uint32_t {
            return little ? tiff[at] | tiff[at + 1] << 8 : tiff[at] << 8 | tiff[at + 1];
        };
        auto u32 = [&](uint64_t at) -> uint32_t {
            return little ? u16(at) | u16(at + 2) << 16 : u16(at) << 16 | u16(at + 2);
        };
        if (u16(2) != 42)
            return 1;
        const uint64_t directory = u32(4);
        if (directory + 2 > n)
            return 1;
        const uint32_t entries = u16(directory);
        for (uint32_t i = 0; i < entries; ++i) {
            const uint64_t entry = directory + 2 + 12 * uint64_t(i);
            if (entry + 12 > n)
                break;
            if (u16(entry) == 0x0112) {
                const uint32_t value = u16(entry + 8);
                return value >= 1 && value <= 8 ? int(value) : 1;
            }
        }
        return 1;
    }
    return 1;
}

// Where the decoded pixels of stored row y (of a width x height file) go in the upright
// picture: the byte offset of the row's first pixel and the step between its pixels.
struct Placement {
    int64_t first;
    int64_t step;
};

Placement PlaceRow(int orientation, int64_t y, int64_t width, int64_t height, int64_t stride)
{
    switch (orientation) {
    case 2: return {y * stride + (width - 1) * 4, -4};
    case 3: return {(height - 1 - y) * stride + (width - 1) * 4, -4};
    case 4: return {(height - 1 - y) * stride, 4};
    case 5: return {y * 4, stride};
    case 6: return {(height - 1 - y) * 4, stride};
    case 7: return {(height - 1 - y) * 4 + (width - 1) * stride, -stride};
    case 8: return {y * 4 + (width - 1) * stride, -stride};
    default: return {y * stride, 4};
    }
}

// A decoded pixel as the block holds it. CMYK files (Adobe's, with inverted channels) are
// mixed as Qt's reader mixes them, each channel scaled by the black one.
inline void PutPixel(uint8_t* target, const uint8_t* source, bool cmyk)
{
    if (!cmyk) {
        std::memcpy(target, source, 4);
        return;
    }
    const uint32_t k = source[3];
    target[0] = uint8_t(k * source[2] / 255);
    target[1] = uint8_t(k * source[1] / 255);
    target[2] = uint8_t(k * source[0] / 255);
    target[3] = 0xFF;
}

constexpr int kStripRows = 16;

} // namespace

bool CMyImage::LoadJpeg(const uint8_t* data, size_t size)
{
    Clear();
    // Nothing between setjmp and the decoder's last call owns anything: a failure jumps
    // back over the decoder's frames only, and the decoder's own pool holds the strip.
    jpeg_decompress_struct info;
    ErrorManager errors;
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = OnError;
    errors.base.output_message = OnMessage;
    jpeg_create_decompress(&info);
    if (setjmp(errors.jump)) {
        jpeg_destroy_decompress(&info);
        Clear();
        return false;
    }
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_save_markers(&info, JPEG_APP0 + 1, 0xFFFF);
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    const int orientation = ExifOrientation(info);
    const bool transposed = orientation >= 5;
    const int64_t width = info.image_width, height = info.image_height;
    const int64_t uprightWidth = transposed ? height : width, uprightHeight = transposed ? width : height;
    if (!WithinLimits(uprightWidth, uprightHeight, 32)
        || !Allocate(int(uprightWidth), -int(uprightHeight), 32, false)) {
        jpeg_destroy_decompress(&info);
        Clear();
        return false;
    }
    const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRX;
    jpeg_start_decompress(&info);
    if (int64_t(info.output_width) != width || int64_t(info.output_height) != height || info.output_components != 4) {
        jpeg_destroy_decompress(&info);
        Clear();
        return false;
    }
    const int64_t stride = RowBytes();
    const bool direct = orientation == 1 && !cmyk;
    JSAMPARRAY strip = direct ? nullptr
                              : (*info.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&info), JPOOL_IMAGE,
                                                          JDIMENSION(width * 4), kStripRows);
    JSAMPROW rows[kStripRows];
    while (info.output_scanline < info.output_height) {
        const int64_t y0 = info.output_scanline;
        const int wanted = int(std::min<int64_t>(kStripRows, height - y0));
        if (direct)
            for (int j = 0; j < wanted; ++j)
                rows[j] = m_bits + (y0 + j) * stride;
        else
            for (int j = 0; j < wanted; ++j)
                rows[j] = strip[j];
        int got = 0;
        while (got < wanted) {
            const JDIMENSION read = jpeg_read_scanlines(&info, rows + got, JDIMENSION(wanted - got));
            if (read == 0)
                break;
            got += int(read);
        }
        if (got == 0) {
            jpeg_destroy_decompress(&info);
            Clear();
            return false;
        }
        if (direct)
            continue;
        // Turned rows are written a strip at a time, so a column of the upright picture
        // gets a run of neighbouring pixels at once.
        Placement placed[kStripRows];
        for (int j = 0; j < got; ++j)
            placed[j] = PlaceRow(orientation, y0 + j, width, height, stride);
        if (transposed) {
            for (int64_t x = 0; x < width; ++x)
                for (int j = 0; j < got; ++j)
                    PutPixel(m_bits + placed[j].first + x * placed[j].step, strip[j] + 4 * x, cmyk);
        } else {
            for (int j = 0; j < got; ++j)
                for (int64_t x = 0; x < width; ++x)
                    PutPixel(m_bits + placed[j].first + x * placed[j].step, strip[j] + 4 * x, cmyk);
        }
    }
    // A file whose structure breaks after its last row (a second frame, say) is refused, as Qt's
    // reader refuses it.
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return true;
}
