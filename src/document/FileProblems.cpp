#include "document/FileProblems.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CMyImage.h"
#include "document/DocumentFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStorageInfo>

namespace {

// Below this the disk is taken as full: a page exported at 5 Mpx needs about 15 MB.
constexpr qint64 kNearlyFullBytes = 32 << 20;

QString WhyPictureFails(const QString& path)
{
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    if (!CMyImage::IsOfferedFormat(reader.format()))
        return UiString(Str::NotAPictureOrDocument);
    const QSize size = reader.size();
    const int64_t width = std::abs(int64_t(size.width())), height = std::abs(int64_t(size.height()));
    if (size.isValid() && !CMyImage::WithinLimits(width, height, 32)) {
        const int megapixels = int(CMyImage::kMaxRowBytes / 4 / 1000000);
        return FormatText(UiString(Str::PictureTooLarge), {int(width), int(height), CMyImage::kMaxDimension, megapixels});
    }
    return UiString(Str::FileDamaged);
}

QString WhyDocumentFails(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return UiString(Str::NoPermissionToRead);
    // A document starts with its XML text; anything else is another kind of file.
    const QByteArray start = file.read(64).trimmed();
    if (!start.startsWith('<'))
        return UiString(Str::NotAPictureOrDocument);
    return UiString(Str::FileDamaged);
}

} // namespace

QString WhyCannotOpen(const QString& path)
{
    // The kind first: for a name the program never opens, whether it exists is beside the point.
    const QFileInfo info(path);
    if (ClassifyPath(path) == PathKind::Other)
        return UiString(Str::UnknownFileKind);
    if (!info.exists())
        return UiString(Str::FileNotFound);
    if (info.isDir())
        return UiString(Str::UnknownFileKind);
    if (!info.isReadable())
        return UiString(Str::NoPermissionToRead);
    if (ClassifyPath(path) == PathKind::Document)
        return WhyDocumentFails(path);
    return WhyPictureFails(path);
}

QString WhyCannotSave(const QString& path)
{
    const QFileInfo info(path);
    const QFileInfo folder(info.absolutePath());
    if (!folder.isDir())
        return FormatText(UiString(Str::FolderNotFound), {QDir::toNativeSeparators(folder.absoluteFilePath())});
    if (!folder.isWritable() || (info.exists() && !info.isWritable()))
        return UiString(Str::NoPermissionToWrite);
    const QStorageInfo storage(folder.absoluteFilePath());
    if (storage.isValid() && storage.bytesAvailable() >= 0 && storage.bytesAvailable() < kNearlyFullBytes)
        return UiString(Str::DiskFull);
    return {};
}
