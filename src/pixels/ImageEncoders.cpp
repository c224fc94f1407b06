#include "pixels/ImageEncoders.h"

#include "pixels/ChunkWriter.h"
#include "pixels/DibEncoders.h"
#include "pixels/DibImage.h"
#include "pixels/DibPixels.h"
#include "pixels/PixelKernels.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <cstring>

namespace {

// A save file that has the disk write its bytes as they come.
class SaveFile : public QSaveFile {
public:
    using QSaveFile::QSaveFile;

protected:
    qint64 writeData(const char* data, qint64 bytes) override
    {
        const qint64 written = QSaveFile::writeData(data, bytes);
        if (written > 0)
            m_behind.Written(*this, pos() + written);
        return written;
    }

private:
    WriteBehind m_behind;
};

// Writes through a save file, so that the target is replaced only by a whole file.
template <typename Encode>
bool SaveThrough(const QString& path, Encode encode)
{
    SaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!encode(file)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace

QByteArray EncoderFormatForMimeType(QStringView mimeType)
{
    const QList<QByteArray> types = QImageWriter::supportedMimeTypes();
    for (const QByteArray& type : types)
        if (mimeType.compare(QLatin1StringView(type), Qt::CaseInsensitive) == 0)
            return QImageWriter::imageFormatsForMimeType(type).value(0);
    return QByteArray();
}

bool SaveImageAs(const QImage& image, const QString& path, QStringView mimeType)
{
    const QByteArray format = EncoderFormatForMimeType(mimeType);
    if (format.isEmpty())
        return false;
    return SaveThrough(path, [&](QSaveFile& file) { return QImageWriter(&file, format).write(image); });
}

namespace {

// The encoder that writes the format itself, or none: Qt names a format by any of its
// names ("jpg" or "jpeg", "tif" or "tiff").
enum class OwnEncoder { None, Bmp, Png, Tiff, Jpeg };

OwnEncoder OwnEncoderFor(const QByteArray& format)
{
    if (format == "bmp")
        return OwnEncoder::Bmp;
    if (format == "png")
        return OwnEncoder::Png;
    if (format == "tiff" || format == "tif")
        return OwnEncoder::Tiff;
    if (format == "jpeg" || format == "jpg")
        return OwnEncoder::Jpeg;
    return OwnEncoder::None;
}

bool Encode(OwnEncoder encoder, const DibPixels& pixels, QIODevice& device, int jpegQuality)
{
    // The page may just have been drawn by code that leaves the vector registers dirty.
    ClearUpperVectorState();
    switch (encoder) {
    case OwnEncoder::Bmp:
        return WriteBmp(pixels, device);
    case OwnEncoder::Png:
        return WritePng(pixels, device);
    case OwnEncoder::Tiff:
        return WriteTiff(pixels, device);
    case OwnEncoder::Jpeg:
        return WriteJpeg(pixels, device, jpegQuality);
    default:
        return false;
    }
}

// Three- or four-byte rows as a picture Qt's writers take.
QImage RowsToImage(const DibPixels& pixels)
{
    using Layout = DibPixels::Layout;
    if (pixels.layout != Layout::Bgr && pixels.layout != Layout::Bgrx && pixels.layout != Layout::Rgb
        && pixels.layout != Layout::Rgbx)
        return QImage();
    QImage image(pixels.width, pixels.height, QImage::Format_RGB888);
    if (image.isNull())
        return image;
    DibRowReader reader(pixels);
    for (int y = 0; y < pixels.height; ++y)
        RowToRgb(pixels, reader.Row(y), image.scanLine(y), qsizetype(pixels.width) * 3);
    return image;
}

} // namespace

bool SaveDibAs(const BitmapInfoHeader* header, const uint8_t* bits, const QString& path, QStringView mimeType,
               int jpegQuality, const std::optional<StillInfo>& still)
{
    if (!header || !bits)
        return false;
    const OwnEncoder encoder = OwnEncoderFor(EncoderFormatForMimeType(mimeType));
    if (encoder == OwnEncoder::Bmp)
        return SaveThrough(path, [&](QSaveFile& file) { return WriteBmp(header, bits, file); });
    if (encoder != OwnEncoder::None) {
        DibPixels pixels = DibPixelsOf(header, bits);
        pixels.still = still;
        return SaveThrough(path, [&](QSaveFile& file) { return Encode(encoder, pixels, file, jpegQuality); });
    }
    return SaveImageAs(DibToImage(header, bits), path, mimeType);
}

bool SavePixelsAs(const DibPixels& pixels, const QString& path, QStringView mimeType, int jpegQuality)
{
    if (pixels.layout == DibPixels::Layout::None)
        return false;
    const OwnEncoder encoder = OwnEncoderFor(EncoderFormatForMimeType(mimeType));
    if (encoder != OwnEncoder::None)
        return SaveThrough(path, [&](QSaveFile& file) { return Encode(encoder, pixels, file, jpegQuality); });
    const QImage image = RowsToImage(pixels);
    return !image.isNull() && SaveImageAs(image, path, mimeType);
}
