#pragma once
// Thumbnails of pictures and documents, as the Library shows them and file managers
// ask for them: the picture as the document opens it, scaled down.
#include <QByteArray>
#include <QImage>
#include <QString>

// What a file is at a moment: modification time (whole seconds, and exactly) and size.
// Time -1 unless it is a regular file. A pipe, a device or a socket is never opened:
// opening one may block, or act on the device.
struct FileState {
    qint64 seconds = -1;
    qint64 nanoseconds = 0;
    qint64 size = 0;
    bool operator==(const FileState&) const = default;
};
FileState RegularFileState(const QByteArray& native);

// Why MakeThumbnail gave no thumbnail, or that it gave one.
enum class ThumbnailOutcome { Made, Undecodable, NotAFile };

// A file's thumbnail, at most size × size and never enlarged: a picture as the
// document opens it (upright as its EXIF orientation says, transparency over white)
// scaled down, decoded at reduced size where that gives the same picture; a
// document's page with its shapes (a document known by its content under any name);
// null when the file cannot be read, or is not a regular file (a pipe is never
// opened). The path may carry raw bytes (platform/NativePath). Safe on any thread.
QImage MakeThumbnail(const QString& path, int size, ThumbnailOutcome* outcome = nullptr);
