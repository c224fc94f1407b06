#include "platform/ImageEncoders.h"

#include "platform/DibEncoders.h"
#include "platform/DibImage.h"
#include "platform/DibPixels.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

namespace {

// Writes through a save file, so that the target is replaced only by a whole file.
template <typename Encode>
bool SaveThrough(const QString& path, Encode encode)
{
    QSaveFile file(path);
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

bool SaveDibAs(const BitmapInfoHeader* header, const uint8_t* bits, const QString& path, QStringView mimeType,
               int jpegQuality)
{
    if (!header || !bits)
        return false;
    // Qt names a format by any of its names ("jpg" or "jpeg", "tif" or "tiff").
    const QByteArray format = EncoderFormatForMimeType(mimeType);
    if (format == "bmp")
        return SaveThrough(path, [&](QSaveFile& file) { return WriteBmp(header, bits, file); });
    const bool png = format == "png", tiff = format == "tiff" || format == "tif";
    if (png || tiff || format == "jpeg" || format == "jpg") {
        const DibPixels pixels = DibPixelsOf(header, bits);
        return SaveThrough(path, [&](QSaveFile& file) {
            return png ? WritePng(pixels, file) : tiff ? WriteTiff(pixels, file) : WriteJpeg(pixels, file, jpegQuality);
        });
    }
    return SaveImageAs(DibToImage(header, bits), path, mimeType);
}
