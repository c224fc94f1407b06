#include "platform/DibClipboard.h"

#include "pixels/DibFormat.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <cstring>

namespace {

constexpr qsizetype kFileHeaderBytes = 14;
const QString kBmpMimeType = QStringLiteral("image/bmp");

void PutLe(QByteArray& bytes, qsizetype at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = char((value >> (8 * i)) & 0xFF);
}

} // namespace

QByteArray BmpFileFromPackedDib(QByteArrayView packed)
{
    if (packed.size() < qsizetype(sizeof(BitmapInfoHeader)))
        return {};
    BitmapInfoHeader header;
    std::memcpy(&header, packed.data(), sizeof header);
    // The rows start after header and table: with a 40-byte header, 8 bits and clrUsed 0, that is
    // 40 + 1024 = 1064, so the file header records 1078.
    const int64_t rowsAt = int64_t(header.size) + DibTableBytes(header);
    QByteArray file(kFileHeaderBytes, '\0');
    file[0] = 'B';
    file[1] = 'M';
    PutLe(file, 2, uint32_t(kFileHeaderBytes + packed.size()));
    PutLe(file, 10, uint32_t(kFileHeaderBytes + rowsAt));
    file.append(packed.data(), packed.size());
    return file;
}

QByteArrayView PackedDibInBmpFile(QByteArrayView file)
{
    if (file.size() <= kFileHeaderBytes || file[0] != 'B' || file[1] != 'M')
        return {};
    return file.sliced(kFileHeaderBytes);
}

void PutPackedDibOnClipboard(QByteArrayView packed, const QImage& picture)
{
    auto data = std::make_unique<QMimeData>();
    data->setData(kBmpMimeType, BmpFileFromPackedDib(packed));
    data->setImageData(picture);
    // The clipboard takes ownership of the data, hence the release.
    QGuiApplication::clipboard()->setMimeData(data.release());
}

bool ClipboardOffersBitmap()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    return data && (data->hasFormat(kBmpMimeType) || data->hasImage());
}

QByteArray ClipboardBmpDib()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(kBmpMimeType))
        return {};
    const QByteArray file = data->data(kBmpMimeType);
    // The view points into the local file, so the bytes are copied before it goes.
    return PackedDibInBmpFile(file).toByteArray();
}

QImage ClipboardImage()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasImage())
        return {};
    return qvariant_cast<QImage>(data->imageData());
}
