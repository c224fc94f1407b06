#include "library/ThumbnailCache.h"

#include "app/CommandLine.h"
#include "platform/NativePath.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <cstdio>
#include <cstring>

using namespace Qt::StringLiterals;

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kTimeKey = QStringLiteral("Thumb::MTime");
const QString kSizeKey = QStringLiteral("Thumb::Size");

// Thumbnails tell which files the user has: only the user may list or read them.
constexpr QFile::Permissions kPrivateFolder = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

bool MakePrivateFolder(const QString& path)
{
    const QFileInfo info(path);
    if (info.isDir())
        return true;
    if (info.exists() || !MakePrivateFolder(info.absolutePath()))
        return false;
    return QDir().mkdir(path, kPrivateFolder) || QFileInfo(path).isDir();
}

// Bytes GLib leaves as they are in the path of a file URI: RFC 3986's unreserved and
// sub-delimiters, less ';', plus '/', ':' and '@'.
bool StaysInUri(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    return std::strchr("-._~!$&'()*+,=/:@", c) != nullptr && c != '\0';
}

QString EntryName(const QByteArray& uri)
{
    return QString::fromLatin1(QCryptographicHash::hash(uri, QCryptographicHash::Md5).toHex()) + u".png"_s;
}

// The keys are checked on the image: the reader's own text lookup splits keys at the first colon.
QImage ReadEntry(const QString& entry, const QString& path, qint64 modified, qint64 fileSize)
{
    QImageReader reader(entry, "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > ThumbnailCache::kSize || size.height() > ThumbnailCache::kSize)
        return {};
    const QImage image = reader.read();
    if (image.isNull() || image.text(kUriKey) != QString::fromLatin1(ThumbnailCache::UriOf(path))
        || image.text(kTimeKey) != QString::number(modified))
        return {};
    // A file written again within the same second mostly changes its size.
    if (const QString stored = image.text(kSizeKey);
        fileSize >= 0 && !stored.isEmpty() && stored != QString::number(fileSize))
        return {};
    return image;
}

bool WriteEntry(const QString& folder, const QString& entry, const QString& path, qint64 modified, qint64 size,
                QImage image)
{
    if (image.isNull() || !MakePrivateFolder(folder))
        return false;
    // Written beside its final name and renamed over it, so no reader ever sees half an entry.
    QTemporaryFile file(folder + u"/zelvio-XXXXXX.png.part"_s); // made 0600
    if (!file.open())
        return false;
    // Keys on the image, not the writer: the writer's text option splits keys at the first colon.
    image.setText(kUriKey, QString::fromLatin1(ThumbnailCache::UriOf(path)));
    image.setText(kTimeKey, QString::number(modified));
    if (size >= 0)
        image.setText(kSizeKey, QString::number(size));
    image.setText(QStringLiteral("Software"), QStringLiteral("Zelvio"));
    QImageWriter writer(&file, "png");
    // zlib's fastest level: a tenth of the default's time for a slightly larger file.
    writer.setQuality(80);
    if (!writer.write(image) || !file.flush())
        return false;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(entry).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}

} // namespace

ThumbnailCache::ThumbnailCache(QString folder)
    : m_folder(std::move(folder))
    , m_failFolder(QFileInfo(m_folder).path() + u"/fail/zelvio-"_s + ProgramVersion())
{
}

ThumbnailCache ThumbnailCache::FromEnvironment()
{
    QString home = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative value is ignored, as the desktop's other programs ignore it: the
    // thumbnails are shared with them.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + u"/.cache"_s;
    return ThumbnailCache(home + u"/thumbnails/large"_s);
}

QByteArray ThumbnailCache::UriOf(const QString& path)
{
    return UriOfNative(NativePath(QFileInfo(path).absoluteFilePath()));
}

QByteArray ThumbnailCache::UriOfNative(const QByteArray& absolutePath)
{
    QByteArray uri = "file://";
    uri.reserve(uri.size() + absolutePath.size() * 3);
    for (const char c : absolutePath) {
        if (StaysInUri(c)) {
            uri += c;
        } else {
            const auto byte = uchar(c);
            uri += '%';
            uri += "0123456789ABCDEF"[byte >> 4];
            uri += "0123456789ABCDEF"[byte & 15];
        }
    }
    return uri;
}

QString ThumbnailCache::EntryOf(const QString& path) const
{
    return m_folder + u'/' + EntryName(UriOf(path));
}

QString ThumbnailCache::FailEntryOf(const QString& path) const
{
    return m_failFolder + u'/' + EntryName(UriOf(path));
}

QImage ThumbnailCache::Read(const QString& path, qint64 modified, qint64 size) const
{
    const QImage image = ReadEntry(EntryOf(path), path, modified, size);
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool ThumbnailCache::Write(const QString& path, qint64 modified, const QImage& thumbnail, qint64 size) const
{
    return WriteEntry(m_folder, EntryOf(path), path, modified, size, thumbnail);
}

bool ThumbnailCache::HasFailed(const QString& path, qint64 modified, qint64 size) const
{
    return !ReadEntry(FailEntryOf(path), path, modified, size).isNull();
}

bool ThumbnailCache::WriteFailure(const QString& path, qint64 modified, qint64 size) const
{
    // One transparent pixel, as the desktop's thumbnailers record theirs.
    QImage mark(1, 1, QImage::Format_ARGB32);
    mark.fill(Qt::transparent);
    return WriteEntry(m_failFolder, FailEntryOf(path), path, modified, size, mark);
}
