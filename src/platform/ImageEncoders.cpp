#include "platform/ImageEncoders.h"

#include "platform/DibImage.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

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
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QImageWriter writer(&file, format);
    if (!writer.write(image)) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool SaveDibAs(const BitmapInfoHeader* header, const uint8_t* bits, const QString& path, QStringView mimeType)
{
    if (!header || !bits)
        return false;
    return SaveImageAs(DibToImage(header, bits), path, mimeType);
}
