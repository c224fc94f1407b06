/*
 * Describes a bitmap's rows by a pointer to the top row and a signed step, so that either row
 * order reads top to bottom. The wrapper's format selects the layout, 4-bit rows are recognised
 * apart, and whatever is left goes through DibToImage to RGB bytes. Rows read in place point into
 * the caller's bits, which must outlive the result.
 */
#include "platform/DibPixels.h"

#include "platform/DibImage.h"

#include <algorithm>

namespace {

int DotsPerMeter(int32_t pels)
{
    return pels > 0 ? pels : kDefaultDotsPerMeter;
}

// The 256-entry grey ramp that grey pictures carry as their table.
bool IsGreyRamp(const QList<QRgb>& palette)
{
    // The order must match exactly, since the Grey layout takes the index itself as brightness; a
    // 2-entry black and white table fails here and stays a palette.
    if (palette.size() != 256)
        return false;
    for (int i = 0; i < 256; ++i)
        if (palette[i] != qRgb(i, i, i))
            return false;
    return true;
}

} // namespace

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

bool DibPixels::PaletteIsGrey() const
{
    // Looser than IsGreyRamp: greys in any order and number pass, and so does an empty palette.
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
    // The wrapper is null for 4 bits, so the switch has left the layout at None.
    if (header->bitCount == 4 && header->compression == kDibRgb) {
        pixels.palette = DibColorTable(*header);
        pixels.depth = 4;
        pixels.layout = Layout::Palette;
    }
    if (pixels.layout != Layout::None) {
        const qsizetype stride = qsizetype(DibRowBytes(header->width, header->bitCount));
        const bool bottomUp = header->height > 0;
        // With 3 bottom-up rows of 8 bytes, top is bits + 16 and step is -8, so Row(2) is bits
        // itself.
        pixels.top = bits + (bottomUp ? stride * (pixels.height - 1) : 0);
        pixels.step = bottomUp ? -stride : stride;
        return pixels;
    }

    pixels.converted = DibToImage(header, bits).convertToFormat(QImage::Format_RGB888);
    // A fresh object drops the size already filled in.
    if (pixels.converted.isNull())
        return DibPixels();
    pixels.layout = Layout::Rgb;
    // Valid only while converted keeps its pixels; constBits avoids detaching them.
    pixels.top = pixels.converted.constBits();
    pixels.step = pixels.converted.bytesPerLine();
    return pixels;
}
