#include "document/FileProblems.h"

#include "app/NumberFormat.h"
#include "app/Strings.h"
#include "document/CMyImage.h"
#include "document/DocumentFiles.h"
#include "platform/MemoryInfo.h"
#include "platform/RegularFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStorageInfo>
#include <algorithm>
#include <cstring>

namespace {

// Below this the disk is taken as full: a page exported at 5 Mpx needs about 15 MB.
constexpr qint64 kNearlyFullBytes = 32 << 20;

// Why a bitmap of that size cannot be held: past the limits, or past the memory left;
// empty when it can.
QString WhyTooLarge(int64_t width, int64_t height, int bitsPerPixel)
{
    switch (CMyImage::CheckSize(width, height, bitsPerPixel)) {
    case CMyImage::SizeCheck::PastLimits: {
        const int megapixels = int(CMyImage::kMaxRowBytes / 4 / 1000000);
        return FormatText(UiString(Str::PictureTooLarge), {int(width), int(height), CMyImage::kMaxDimension, megapixels});
    }
    case CMyImage::SizeCheck::PastMemory: {
        constexpr int64_t kMega = 1 << 20;
        const int64_t needed = CMyImage::MemoryNeeded(width, height, bitsPerPixel);
        return FormatText(UiString(Str::PictureNeedsMemory),
                          {int(width), int(height), QString::number((needed + kMega - 1) / kMega),
                           QString::number(std::max<int64_t>(AvailableMemory(), 0) / kMega)});
    }
    case CMyImage::SizeCheck::Fits:
        break;
    }
    return {};
}

QString WhyPictureFails(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return UiString(Str::NoPermissionToRead);
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    if (!CMyImage::IsOfferedFormat(reader.format()))
        return UiString(Str::NotAPictureOrDocument);
    const QSize size = reader.size();
    if (size.isValid())
        if (QString large = WhyTooLarge(std::abs(int64_t(size.width())), std::abs(int64_t(size.height())), 32);
            !large.isEmpty())
            return large;
    return UiString(Str::FileDamaged);
}

QString WhyDocumentFails(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return UiString(Str::NoPermissionToRead);
    // A document starts with its XML text; anything else is another kind of file.
    const QByteArray start = file.read(64).trimmed();
    if (!start.startsWith('<'))
        return UiString(Str::NotAPictureOrDocument);
    // Its picture follows the text's zero byte: one too large is told as a picture file's is.
    // Read in blocks up to that zero, not mapped: a file cut short under a mapping kills
    // the process with SIGBUS.
    file.seek(0);
    for (qint64 offset = 0;;) {
        const QByteArray block = file.read(1 << 16);
        if (block.isEmpty())
            break;
        if (const qsizetype zero = block.indexOf('\0'); zero >= 0) {
            BitmapInfoHeader header;
            file.seek(offset + zero + 1);
            if (file.read(reinterpret_cast<char*>(&header), sizeof header) == qint64(sizeof header)
                && header.size == sizeof header && header.width > 0)
                if (QString large = WhyTooLarge(header.width, DibRowCount(header), header.bitCount); !large.isEmpty())
                    return large;
            break;
        }
        offset += block.size();
    }
    return UiString(Str::FileDamaged);
}

// Walks a JPEG's segments from its start-of-image to its end-of-image marker; true
// when the bytes run out first. Segments are skipped by their length, so a marker
// inside an EXIF thumbnail or a comment is not taken for the picture's own end.
bool JpegEndsEarly(const uchar* p, qint64 n)
{
    if (n < 2 || p[0] != 0xFF || p[1] != 0xD8)
        return false;
    qint64 i = 2;
    for (;;) {
        if (i >= n)
            return true;
        if (p[i] != 0xFF)
            return false; // not a marker where one belongs: damaged, not cut
        while (i < n && p[i] == 0xFF) // fill bytes before the marker's code
            ++i;
        if (i >= n)
            return true;
        const uchar marker = p[i++];
        if (marker == 0xD9)
            return false;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) // no length
            continue;
        if (i + 2 > n)
            return true;
        const int length = (p[i] << 8) | p[i + 1];
        if (length < 2)
            return false;
        i += length;
        if (marker != 0xDA)
            continue;
        // The coded data of a scan ends at the first marker that is neither a stuffed
        // zero nor a restart.
        for (;; ++i) {
            const auto* ff = static_cast<const uchar*>(i < n ? std::memchr(p + i, 0xFF, size_t(n - i)) : nullptr);
            if (!ff || ff + 1 >= p + n)
                return true;
            i = ff - p;
            const uchar next = ff[1];
            if (next != 0x00 && !(next >= 0xD0 && next <= 0xD7))
                break;
        }
    }
}

} // namespace

QString WhyNotARegularFile(const QString& path)
{
    switch (NatureOf(path)) {
    case FileNature::Regular:
    case FileNature::Missing: return {};
    case FileNature::Folder: return UiString(Str::IsAFolder);
    case FileNature::Pipe: return UiString(Str::IsAPipe);
    case FileNature::Device: return UiString(Str::IsADevice);
    case FileNature::Socket: return UiString(Str::IsASocket);
    case FileNature::LostName: return UiString(Str::NameNotUtf8);
    }
    return {};
}

QString WhyCannotOpen(const QString& path)
{
    if (const QString refused = WhyNotARegularFile(path); !refused.isEmpty())
        return refused;
    const QFileInfo info(path);
    // A name the program never opens is told by its kind, whether it exists or not.
    if (!info.exists())
        return UiString(ClassifyPath(path) == PathKind::Other ? Str::UnknownFileKind : Str::FileNotFound);
    if (!info.isReadable())
        return UiString(Str::NoPermissionToRead);
    switch (ClassifyFile(path)) {
    case PathKind::Document: return WhyDocumentFails(path);
    case PathKind::Image: return WhyPictureFails(path);
    // A video of a kind the program plays that the player refused is damaged.
    case PathKind::Video: return UiString(Str::FileDamaged);
    default: return UiString(Str::UnknownFileKind);
    }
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

bool PictureEndsEarly(const QString& path)
{
    QFile file;
    if (!OpenRegularFile(file, path))
        return false;
    // Read, not mapped: a file cut short under a mapping kills the process with SIGBUS.
    const QByteArray bytes = file.readAll();
    return JpegEndsEarly(reinterpret_cast<const uchar*>(bytes.constData()), bytes.size());
}
