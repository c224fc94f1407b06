#include "document/DocumentFiles.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "platform/DibImage.h"
#include "platform/ImageEncoders.h"

#include <QFileInfo>
#include <QImageReader>

namespace {

const QStringList kImageExtensions = {u"bmp"_qs, u"dib"_qs, u"jpg"_qs, u"jpeg"_qs, u"jpe"_qs, u"jfif"_qs,
                                      u"gif"_qs, u"tif"_qs, u"tiff"_qs, u"png"_qs};
const QStringList kVideoExtensions = {u"avi"_qs, u"wmv"_qs, u"m4v"_qs, u"mp4"_qs, u"mp4v"_qs};
const QStringList kDocumentExtensions = {u"tvi"_qs, u"zelv"_qs};

// The part after the last dot of the file name, as the "*.ext" patterns see it.
QString Extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// Shrinks an image to fit within size × size, one pixel at the least across a long
// page; a smaller one stays as it is.
QImage FitWithin(QImage image, int size)
{
    if (image.width() > size || image.height() > size)
        image = image.scaled(image.size().scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)),
                             Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return image;
}

// The page as it prints: image, margins and shapes. A document of its own, never g_doc.
QImage DocumentThumbnail(const QString& path, int size)
{
    CDoc document;
    CMyImage page;
    if (!document.Read(path) || !document.RenderToImage(page))
        return {};
    return FitWithin(DibToImage(page.Header(), page.Bits()), size).convertToFormat(QImage::Format_RGB32);
}

} // namespace

PathKind ClassifyPath(const QString& path)
{
    const QString extension = Extension(path);
    if (extension.isEmpty())
        return PathKind::Other;
    if (kImageExtensions.contains(extension))
        return PathKind::Image;
    if (kVideoExtensions.contains(extension))
        return PathKind::Video;
    if (kDocumentExtensions.contains(extension))
        return PathKind::Document;
    return PathKind::Other;
}

bool OpenIntoDocument(CDoc& doc, const QString& path)
{
    const CDoc::ChangeScope scope(doc);
    doc.Clear();
    switch (ClassifyPath(path)) {
    case PathKind::Document:
        if (!doc.Read(path)) {
            doc.Clear();
            return false;
        }
        doc.RefreshMeasurements();
        doc.SetPath(path);
        doc.MarkLoaded(false);
        return true;
    case PathKind::Image: {
        auto image = std::make_unique<CMyImage>();
        if (!image->LoadFile(path) || !doc.PushImage(std::move(image)))
            return false;
        doc.MarkLoaded(true);
        return true;
    }
    default:
        return false;
    }
}

QString ExportMimeTypeForPath(const QString& path)
{
    const QString extension = Extension(path);
    if (extension == u"bmp")
        return QStringLiteral("image/bmp");
    if (extension == u"jpg" || extension == u"jpeg")
        return QStringLiteral("image/jpeg");
    if (extension == u"png")
        return QStringLiteral("image/png");
    if (extension == u"tif" || extension == u"tiff")
        return QStringLiteral("image/tiff");
    return {};
}

bool ExportPage(const CDoc& doc, const QString& path, QStringView mimeType)
{
    CMyImage page;
    if (!doc.RenderToImage(page))
        return false;
    return SaveDibAs(page.Header(), page.Bits(), path, mimeType);
}

QImage MakeThumbnail(const QString& path, int size)
{
    if (ClassifyPath(path) == PathKind::Document)
        return DocumentThumbnail(path, size);
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize full = reader.size();
    // JPEG decodes straight at an eighth, a quarter or half of its size.
    if (full.isValid() && (full.width() > size || full.height() > size))
        reader.setScaledSize(full.scaled(size, size, Qt::KeepAspectRatio).expandedTo(QSize(1, 1)));
    QImage image = reader.read();
    if (image.isNull())
        return DocumentThumbnail(path, size);
    image = FitWithin(std::move(image), size);
    // Drawn as it is, without a conversion on the interface thread.
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}
