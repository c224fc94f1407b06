#include "pixels/PngPicture.h"

#include <QFile>

#include <png.h>

QImage DecodePng(const QByteArray& bytes)
{
    png_image png{};
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.constData(), size_t(bytes.size())))
        return {};
    // ARGB32 lies in memory as B, G, R, A on the little-endian machines we run on.
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN);
    png.format = PNG_FORMAT_BGRA;
    QImage image;
    if (png.width > 0 && png.height > 0 && png.width <= 4096 && png.height <= 4096)
        image = QImage(int(png.width), int(png.height), QImage::Format_ARGB32);
    if (image.isNull()) {
        png_image_free(&png);
        return {};
    }
    if (!png_image_finish_read(&png, nullptr, image.bits(), int(image.bytesPerLine()), nullptr))
        return {};
    return image;
}

QImage ReadPng(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? DecodePng(file.readAll()) : QImage();
}
