#pragma once
#include <QImage>
#include <QString>

// The desktop's shared thumbnail folder ($XDG_CACHE_HOME/thumbnails/large), so
// file managers and this program make each thumbnail once. An entry is a PNG
// named after the MD5 of the file's URI, carrying that URI, the file's
// modification time and its size; it serves only while they still match (the size
// where the entry has one: the standard makes it optional). A file that could
// not be decoded gets an entry of the same kind in this program's own folder of
// failures, so that it is not tried again until it changes. Safe on any thread.
class ThumbnailCache {
public:
    static constexpr int kSize = 256;

    // The folder the desktop uses now, as the environment says.
    static ThumbnailCache FromEnvironment();
    explicit ThumbnailCache(QString folder);

    const QString& Folder() const { return m_folder; }
    // Where this program's failures go: thumbnails/fail/zelvio-VERSION beside the folder.
    const QString& FailFolder() const { return m_failFolder; }
    // The file's URI as GLib writes it (g_filename_to_uri), byte for byte, since the
    // key must be the one file managers compute.
    static QByteArray UriOf(const QString& path);
    static QByteArray UriOfNative(const QByteArray& absolutePath);
    // Where the thumbnail of `path` is stored, and where its failure is.
    QString EntryOf(const QString& path) const;
    QString FailEntryOf(const QString& path) const;

    // The stored thumbnail of `path` as it was at `modified` (seconds since the
    // epoch) with `size` bytes (-1: any); null when there is none, it is of another
    // file, time or size, or unreadable.
    QImage Read(const QString& path, qint64 modified, qint64 size = -1) const;
    // Stores a thumbnail whole or not at all; false when the folder cannot take it.
    bool Write(const QString& path, qint64 modified, const QImage& thumbnail, qint64 size = -1) const;
    // Whether `path`, as it was at `modified` with `size` bytes, is known to have no
    // thumbnail, and records that it has none.
    bool HasFailed(const QString& path, qint64 modified, qint64 size = -1) const;
    bool WriteFailure(const QString& path, qint64 modified, qint64 size = -1) const;

private:
    QString m_folder;
    QString m_failFolder;
};
