#pragma once
#include <QImage>
#include <QString>

// The desktop's shared thumbnail folder ($XDG_CACHE_HOME/thumbnails/large), so
// file managers and this program make each thumbnail once. An entry is a PNG
// named after the MD5 of the file's URI, carrying that URI and the file's
// modification time; it serves only while both still match. Safe on any thread.
class ThumbnailCache {
public:
    static constexpr int kSize = 256;

    // The folder the desktop uses now, as the environment says.
    static ThumbnailCache FromEnvironment();
    explicit ThumbnailCache(QString folder)
        : m_folder(std::move(folder))
    {
    }

    const QString& Folder() const { return m_folder; }
    static QByteArray UriOf(const QString& path);
    // Where the thumbnail of `path` is stored.
    QString EntryOf(const QString& path) const;

    // The stored thumbnail of `path` as it was at `modified` (seconds since the
    // epoch); null when there is none, it is of another file or time, or unreadable.
    QImage Read(const QString& path, qint64 modified) const;
    // Stores a thumbnail whole or not at all; false when the folder cannot take it.
    bool Write(const QString& path, qint64 modified, const QImage& thumbnail) const;

private:
    QString m_folder;
};
