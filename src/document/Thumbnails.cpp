#include "document/Thumbnails.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "document/DocumentFiles.h"
#include "pixels/DibImage.h"
#include "platform/NativePath.h"
#include "platform/RegularFile.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <sys/stat.h>

FileState RegularFileState(const QByteArray& native)
{
    struct stat status {};
    if (::stat(native.constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return {};
    return {qint64(status.st_mtim.tv_sec), qint64(status.st_mtim.tv_nsec), qint64(status.st_size)};
}

namespace {

// The whole file, read through its bytes so that any name serves; refused unless what
// was opened is still a regular file.
bool ReadRegularFile(const QByteArray& native, QByteArray& content)
{
    QFile file;
    if (!OpenRegularFile(file, native))
        return false;
    content = file.readAll();
    return file.error() == QFileDevice::NoError;
}

// A picture of that size as its thumbnail shows it: whole, within size × size, never enlarged.
QSize FitSize(QSize full, int size)
{
    if (full.width() <= size && full.height() <= size)
        return full;
    return full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

QImage Scaled(const QImage& image, QSize target)
{
    if (image.isNull() || image.size() == target)
        return image;
    return image.scaled(target, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// JPEG decodes straight at half, a quarter or an eighth of its size, with the same colours
// and orientation as the full decode; the rest of the way is scaled smoothly here (the
// reader's own scaling samples pixels, and aliases). Other readers asked for a reduced
// size give wrong pictures for some kinds (PNG's), or gain nothing: they decode in full.
QImage ReducedJpeg(const QByteArray& content, int size)
{
    QBuffer buffer;
    buffer.setData(content);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    if (reader.format() != "jpeg")
        return {};
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    if (!full.isValid() || !CMyImage::WithinLimits(full.width(), full.height(), 32))
        return {};
    // Upright, the picture is turned a quarter when its orientation says so.
    const bool turned = reader.transformation().testFlag(QImageIOHandler::TransformationRotate90);
    const QSize wanted = FitSize(turned ? full.transposed() : full, size);
    // The largest reduction that keeps twice the wanted pixels across (closer, the smooth
    // scaling that follows only interpolates and the picture drifts from the full decode's),
    // at the size the decoder gives for it (rounded up), so that the reader scales nothing
    // itself. Not for thin pictures: reduced blocks only a pixel or two across come out wrong.
    for (const int denominator : {8, 4, 2}) {
        const QSize reduced((full.width() + denominator - 1) / denominator,
                            (full.height() + denominator - 1) / denominator);
        const QSize upright = turned ? reduced.transposed() : reduced;
        if (upright.width() >= 2 * wanted.width() && upright.height() >= 2 * wanted.height()
            && qMin(reduced.width(), reduced.height()) >= 8) {
            reader.setScaledSize(reduced);
            break;
        }
    }
    return Scaled(reader.read(), wanted);
}

} // namespace

QImage MakeThumbnail(const QString& path, int size, ThumbnailOutcome* outcome)
{
    ThumbnailOutcome ignored;
    ThumbnailOutcome& result = outcome ? *outcome : ignored;
    result = ThumbnailOutcome::NotAFile;
    const QByteArray native = NativePath(path);
    if (RegularFileState(native).seconds < 0)
        return {};
    QByteArray content;
    if (!ReadRegularFile(native, content))
        return {};
    result = ThumbnailOutcome::Undecodable;
    if (CDoc::StartsAsDocument(content.left(64)) || ClassifyPath(path) == PathKind::Document) {
        // The page as it prints: image, margins and shapes. A document of its own, never the window's.
        CDoc document;
        CMyImage page;
        if (!document.ReadBytes(content) || !document.RenderToImage(page))
            return {};
        result = ThumbnailOutcome::Made;
        const QSize target = FitSize(QSize(page.Width(), page.Height()), size);
        return Scaled(DibToImage(page.Header(), page.Bits()), target).convertToFormat(QImage::Format_RGB32);
    }
    QImage image = ReducedJpeg(content, size);
    if (image.isNull()) {
        // Every other kind (and a JPEG the quick read refused) as the document decodes it.
        CMyImage picture;
        if (!picture.LoadFromBytes(content))
            return {};
        image = Scaled(DibToImage(picture.Header(), picture.Bits()), FitSize(QSize(picture.Width(), picture.Height()), size));
    }
    if (image.isNull())
        return {};
    result = ThumbnailOutcome::Made;
    // Drawn as it is, without a conversion on the interface thread.
    return image.convertToFormat(QImage::Format_RGB32);
}
