// Decoding image files into the packed bitmap.
#include "document/CMyImage.h"

#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <algorithm>
#include <cstdlib>
#include <cstring>

// Qt's other plug-ins (icons, TGA, WebP ...) stay out of reach of whatever bytes a file holds.
bool CMyImage::IsOfferedFormat(const QByteArray& format)
{
    static const char* const offered[] = {"bmp", "dib", "jpeg", "jpg", "gif", "tif", "tiff", "png"};
    return std::any_of(std::begin(offered), std::end(offered),
                       [&](const char* name) { return format == name; });
}

namespace {

// Decoders may hold up to 8 bytes per pixel (16-bit PNG and TIFF) before conversion.
constexpr int kDecoderLimitMB = int((CMyImage::kMaxRowBytes * 2) >> 20);

// x / 255 rounded, for x up to 255 * 255.
uint32_t DivideBy255(uint32_t x)
{
    x += 128;
    return (x + (x >> 8)) >> 8;
}

// 32-bit pixels over opaque white, source and target possibly the same row: each channel
// keeps its share by alpha and gains what the alpha leaves uncovered. Whole words, not
// memcpy: with the checked memcpy of a hardened build the loop would not vectorise.
void FlattenOntoWhite(const uint32_t* source, uint32_t* target, int width, bool premultiplied)
{
    for (int x = 0; x < width; ++x) {
        const uint32_t pixel = source[x];
        const uint32_t alpha = pixel >> 24;
        uint32_t opaque = 0xFF000000u;
        for (int shift : {0, 8, 16}) {
            const uint32_t channel = (pixel >> shift) & 0xFF;
            const uint32_t covered = premultiplied ? channel : DivideBy255(channel * alpha);
            opaque |= std::min<uint32_t>(255, covered + 255 - alpha) << shift;
        }
        target[x] = opaque;
    }
}

// The formats the bitmap's own block can be decoded into: its rows only need turning over.
bool IsBlockFormat(QImage::Format format)
{
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32
           || format == QImage::Format_ARGB32_Premultiplied;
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

// What Qt's JPEG plug-in takes for its kind of file.
bool StartsAsJpeg(const uint8_t* data, qint64 size)
{
    return size >= 2 && data[0] == 0xFF && data[1] == 0xD8;
}

} // namespace

bool CMyImage::LoadFile(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path)) {
        Clear();
        return false;
    }
    // JPEG is read whole and decoded from memory. Not mapped: a file cut short while it is
    // mapped (rewritten by another program, or on a drive pulled out) kills the process
    // with SIGBUS, and the copy costs next to nothing beside the decode.
    const QByteArray head = file.peek(2);
    if (StartsAsJpeg(reinterpret_cast<const uint8_t*>(head.constData()), head.size()))
        return LoadFromBytes(file.readAll());
    QImageReader reader(&file);
    return LoadFromReader(reader);
}

bool CMyImage::LoadFromBytes(const QByteArray& bytes)
{
    if (StartsAsJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()), bytes.size()))
        return LoadJpeg(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()));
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
    // The limit is process-wide: set once, not raced by loads on other threads.
    static const bool limited = (QImageReader::setAllocationLimit(kDecoderLimitMB), true);
    (void)limited;
    // Asked first: some plug-ins only recognise their file before the header is read.
    const QByteArray kind = reader.format();
    if (!IsOfferedFormat(kind))
        return false;
    // A small file may announce a huge picture: refuse before the decoder allocates it.
    // (-1, -1) means the plug-in cannot tell; BMP gives top-down pictures a negative height.
    QSize announced = reader.size();
    if (announced != QSize()) {
        const int64_t width = std::abs(int64_t(announced.width())), height = std::abs(int64_t(announced.height()));
        if (!WithinLimits(width, height, 32))
            return false;
        announced = QSize(int(width), int(height));
    }
    // Without a readable header the JPEG plug-in answers an uninitialised pixel format.
    const QImage::Format format = announced.isEmpty() ? QImage::Format_Invalid : reader.imageFormat();
    if (!announced.isEmpty() && IsBlockFormat(format))
        return DecodeIntoBlock(reader, announced, format, kind == "jpeg");
    QImage picture = BlankCanvas(announced, format);
    if (!reader.read(&picture))
        return false;
    return LoadFromPicture(std::move(picture));
}

// Most PNGs decode straight into the bitmap's block, top-down as Qt writes them, saving
// a second picture-sized buffer and a copy.
bool CMyImage::DecodeIntoBlock(QImageReader& reader, QSize size, QImage::Format format, bool writesEveryRow)
{
    if (!Allocate(size.width(), -size.height(), 32, false))
        return false;
    const bool alpha = format != QImage::Format_RGB32;
    const int64_t stride = RowBytes();
    // See BlankCanvas.
    if (!writesEveryRow)
        std::memset(m_bits, alpha ? 0 : 0xFF, size_t(stride * size.height()));
    QImage canvas(m_bits, size.width(), size.height(), qsizetype(stride), format);
    if (!reader.read(&canvas)) {
        Clear();
        return false;
    }
    // A picture turned by its orientation, or converted, comes back as a new image.
    if (canvas.constBits() != m_bits)
        return LoadFromPicture(std::move(canvas));
    if (canvas.format() != format || canvas.size() != size) {
        Clear();
        return false;
    }
    canvas = QImage();
    if (alpha)
        for (int y = 0; y < size.height(); ++y) {
            auto* row = reinterpret_cast<uint32_t*>(m_bits + y * stride);
            FlattenOntoWhite(row, row, size.width(), format == QImage::Format_ARGB32_Premultiplied);
        }
    return true;
}

bool CMyImage::LoadFromPicture(QImage picture)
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
    if (picture.isNull() || !Allocate(width, -height, 32, false))
        return false;
    const int64_t stride = RowBytes();
    for (int y = 0; y < height; ++y) {
        const uchar* source = picture.constScanLine(y);
        uint8_t* target = m_bits + int64_t(y) * stride;
        if (alpha)
            FlattenOntoWhite(reinterpret_cast<const uint32_t*>(source), reinterpret_cast<uint32_t*>(target), width,
                             true);
        else
            std::memcpy(target, source, size_t(width) * 4);
    }
    return true;
}
