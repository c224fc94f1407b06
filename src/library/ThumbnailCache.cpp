#include "library/ThumbnailCache.h"

#include <QCryptographicHash>
#include <QDir>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>

using namespace Qt::StringLiterals;

namespace {

const QString kUriKey = QStringLiteral("Thumb::URI");
const QString kTimeKey = QStringLiteral("Thumb::MTime");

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

} // namespace

ThumbnailCache ThumbnailCache::FromEnvironment()
{
    QString home = qEnvironmentVariable("XDG_CACHE_HOME");
    // Relative values are invalid and ignored, as the base directory rules say.
    if (home.isEmpty() || QDir::isRelativePath(home))
        home = QDir::homePath() + u"/.cache"_s;
    return ThumbnailCache(home + u"/thumbnails/large"_s);
}

QByteArray ThumbnailCache::UriOf(const QString& path)
{
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toEncoded();
}

QString ThumbnailCache::EntryOf(const QString& path) const
{
    const QByteArray md5 = QCryptographicHash::hash(UriOf(path), QCryptographicHash::Md5).toHex();
    return m_folder + u'/' + QString::fromLatin1(md5) + u".png"_s;
}

QImage ThumbnailCache::Read(const QString& path, qint64 modified) const
{
    QImageReader reader(EntryOf(path), "png");
    const QSize size = reader.size();
    if (!size.isValid() || size.width() > kSize || size.height() > kSize)
        return {};
    // The keys are checked on the image: the reader's own text lookup splits keys at the first colon.
    const QImage image = reader.read();
    if (image.isNull() || image.text(kUriKey) != QString::fromLatin1(UriOf(path))
        || image.text(kTimeKey) != QString::number(modified))
        return {};
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
}

bool ThumbnailCache::Write(const QString& path, qint64 modified, const QImage& thumbnail) const
{
    if (thumbnail.isNull() || !MakePrivateFolder(m_folder))
        return false;
    // Written beside its final name and renamed over it, so no reader ever sees half an entry.
    QTemporaryFile file(m_folder + u"/zelvio-XXXXXX.png.part"_s); // made 0600
    if (!file.open())
        return false;
    // Keys on the image, not the writer: the writer's text option splits keys at the first colon.
    QImage entry = thumbnail;
    entry.setText(kUriKey, QString::fromLatin1(UriOf(path)));
    entry.setText(kTimeKey, QString::number(modified));
    entry.setText(QStringLiteral("Software"), QStringLiteral("Zelvio"));
    QImageWriter writer(&file, "png");
    // zlib's fastest level: a tenth of the default's time for a slightly larger file.
    writer.setQuality(80);
    if (!writer.write(entry) || !file.flush())
        return false;
    file.close();
    if (std::rename(QFile::encodeName(file.fileName()).constData(), QFile::encodeName(EntryOf(path)).constData()) != 0)
        return false;
    file.setAutoRemove(false);
    return true;
}
