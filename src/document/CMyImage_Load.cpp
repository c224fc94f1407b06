// Decoding image files into the packed bitmap.
#include "document/CMyImage.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstring>

namespace {

// The kinds of file the open dialogs offer. Qt's other plug-ins (icons, TGA, WebP ...)
// stay out of reach of whatever bytes a file holds.
bool IsOfferedFormat(const QByteArray& format)
{
    static const char* const offered[] = {"bmp", "dib", "jpeg", "jpg", "gif", "tif", "tiff", "png"};
    return std::any_of(std::begin(offered), std::end(offered),
                       [&](const char* name) { return format == name; });
}

// Decoders may hold up to 8 bytes per pixel (16-bit PNG and TIFF) before conversion.
constexpr int kDecoderLimitMB = int((CMyImage::kMaxRowBytes * 2) >> 20);

// Premultiplied pixels over opaque white: each channel gains what the alpha leaves uncovered.
void FlattenOntoWhite(const uint32_t* source, uint8_t* target, int width)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = source[x];
        const uint32_t uncovered = 255 - (pixel >> 24);
        const uint32_t red = std::min<uint32_t>(255, ((pixel >> 16) & 0xFF) + uncovered);
        const uint32_t green = std::min<uint32_t>(255, ((pixel >> 8) & 0xFF) + uncovered);
        const uint32_t blue = std::min<uint32_t>(255, (pixel & 0xFF) + uncovered);
        const uint32_t opaque = 0xFF000000u | red << 16 | green << 8 | blue;
        std::memcpy(target + 4 * x, &opaque, sizeof opaque);
    }
}

// Decoders write into an image of the right size and format when given one, and leave
// the pixels they never reach (a cut file, the key colour of a 16-bit PNG) as they found
// them: start from transparent, or white, rather than from stale heap bytes.
QImage BlankCanvas(QSize size, QImage::Format format)
{
    if (!size.isValid() || format == QImage::Format_Invalid)
        return QImage();
    QImage canvas(size, format);
    if (canvas.isNull())
        return canvas;
    const bool indexed = format == QImage::Format_Mono || format == QImage::Format_MonoLSB
                         || format == QImage::Format_Indexed8;
    const bool alpha = canvas.pixelFormat().alphaUsage() == QPixelFormat::UsesAlpha;
    std::memset(canvas.bits(), indexed || alpha ? 0 : 0xFF, size_t(canvas.sizeInBytes()));
    return canvas;
}

} // namespace

bool CMyImage::LoadFile(const QString& path)
{
    QImageReader reader(path);
    return LoadFromReader(reader);
}

bool CMyImage::LoadFromBytes(const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly)) {
        Clear();
        return false;
    }
    QImageReader reader(&buffer);
    return LoadFromReader(reader);
}

bool CMyImage::LoadFromReader(QImageReader& reader)
{
    Clear();
    // The content decides: a PNG saved as ".jpg" still opens.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImageReader::setAllocationLimit(kDecoderLimitMB);
    if (!IsOfferedFormat(reader.format()))
        return false;
    // A small file may announce a huge picture: refuse before the decoder allocates it.
    const QSize announced = reader.size();
    if (announced.isValid() && !WithinLimits(announced.width(), announced.height(), 32))
        return false;
    QImage picture = BlankCanvas(announced, reader.imageFormat());
    if (!reader.read(&picture))
        return false;
    return StoreDecoded(std::move(picture));
}

bool CMyImage::StoreDecoded(QImage picture)
{
    if (picture.isNull())
        return false;
    const int width = picture.width();
    const int height = picture.height();
    if (!WithinLimits(width, height, 32))
        return false;
    const bool alpha = picture.hasAlphaChannel();
    // In place when the decoder already gave this format or one of the same depth.
    picture = std::move(picture).convertToFormat(alpha ? QImage::Format_ARGB32_Premultiplied
                                                       : QImage::Format_RGB32);
    if (picture.isNull() || !Allocate(width, height, 32, false))
        return false;
    const int64_t stride = RowBytes();
    for (int y = 0; y < height; ++y) {
        // Picture row y is memory row height - 1 - y: the bitmap is stored bottom-up.
        const uchar* source = picture.constScanLine(y);
        uint8_t* target = m_bits + int64_t(height - 1 - y) * stride;
        if (alpha)
            FlattenOntoWhite(reinterpret_cast<const uint32_t*>(source), target, width);
        else
            std::memcpy(target, source, size_t(width) * 4);
    }
    return true;
}
