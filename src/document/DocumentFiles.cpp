#include "document/DocumentFiles.h"

#include "document/CDoc.h"
#include "document/CMyImage.h"
#include "pixels/DibPixels.h"
#include "pixels/ImageEncoders.h"
#include "platform/RegularFile.h"
#include "shapes/CScale.h"

#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QFuture>
#include <QImageReader>
#include <QtConcurrent/QtConcurrentRun>
#include <memory>
#include <mutex>
#include <optional>
#include <climits>

namespace {

const QStringList kImageExtensions = {u"bmp"_qs, u"dib"_qs, u"jpg"_qs, u"jpeg"_qs, u"jpe"_qs, u"jfif"_qs,
                                      u"gif"_qs, u"tif"_qs, u"tiff"_qs, u"png"_qs};
const QStringList kVideoExtensions = {u"avi"_qs, u"wmv"_qs, u"m4v"_qs, u"mp4"_qs, u"mp4v"_qs};
const QStringList kDocumentExtensions = {u"tvi"_qs, u"zelv"_qs};

// The part after the last dot of the file name, as the "*.ext" patterns see it.
QString Extension(const QString& path)
{
    const QString name = QFileInfo(path).fileName();
    // The last dot counts: "plan.v2.PNG" gives "png", while a name with no dot, or ending in one,
    // gives an empty string.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot + 1).toLower();
}

// A picture being decoded ahead of its opening, with what the file was when it started.
struct PictureAhead {
    QString path;
    qint64 size = -1;
    QDateTime modified;
    QFuture<std::shared_ptr<CMyImage>> picture;
};

std::mutex g_aheadMutex;
std::optional<PictureAhead> g_ahead;

// The picture read ahead for path, waited for; null when there is none or the file changed.
std::shared_ptr<CMyImage> TakePictureAhead(const QString& path)
{
    std::optional<PictureAhead> ahead;
    {
        const std::lock_guard lock(g_aheadMutex);
        if (!g_ahead || g_ahead->path != path)
            return nullptr;
        ahead = std::exchange(g_ahead, std::nullopt);
    }
    std::shared_ptr<CMyImage> picture = ahead->picture.result();
    const QFileInfo now(path);
    if (now.size() != ahead->size || now.lastModified() != ahead->modified)
        return nullptr;
    return picture;
}

} // namespace

void ReadPictureAhead(const QString& path)
{
    if (ClassifyFile(path) != PathKind::Image)
        return;
    const QFileInfo info(path);
    PictureAhead ahead{path, info.size(), info.lastModified(), {}};
    ahead.picture = QtConcurrent::run([path] {
        auto picture = std::make_shared<CMyImage>();
        return picture->LoadFile(path) ? picture : nullptr;
    });
    const std::lock_guard lock(g_aheadMutex);
    g_ahead = std::move(ahead);
}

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

PathKind ClassifyFile(const QString& path)
{
    QFile file;
    if (OpenRegularFile(file, path)) {
        const QByteArray head = file.peek(64);
        if (CDoc::StartsAsDocument(head))
            return PathKind::Document;
        if (CMyImage::IsOfferedFormat(QImageReader::imageFormat(&file)))
            return PathKind::Image;
    }
    return ClassifyPath(path);
}

bool OpenIntoDocument(CDoc& doc, const QString& path)
{
    const CDoc::ChangeScope scope(doc);
    doc.Clear();
    switch (ClassifyFile(path)) {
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
        if (const std::shared_ptr<CMyImage> ahead = TakePictureAhead(path))
            image->TakeBitmap(*ahead);
        if ((image->IsEmpty() && !image->LoadFile(path)) || !doc.PushImage(std::move(image)))
            return false;
        doc.m_picturePath = path;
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
    // Some extensions that open as images have no export type, such as .gif, .jpe and .dib.
    return {};
}

bool ExportPage(const CDoc& doc, const QString& path, QStringView mimeType, const PageOverlay& overlay)
{
    CMyImage drawn;
    DibPixels pixels = doc.PagePixels(drawn, overlay);
    // A calibrated page tells other measuring programs its scale through its resolution.
    if (const std::optional<double> perMetre = doc.m_scale ? doc.m_scale->PixelsPerMetre() : std::nullopt;
        perMetre && *perMetre >= 1 && *perMetre <= INT_MAX && pixels.layout != DibPixels::Layout::None) {
        pixels.dotsPerMeterX = pixels.dotsPerMeterY = qRound(*perMetre);
        pixels.calibrated = true;
    }
    return SavePixelsAs(pixels, path, mimeType);
}
