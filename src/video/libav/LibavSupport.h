#pragma once
// Small pieces shared by the ASF writer and the repair of unfinished recordings.
extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>
#include <memory>

// libav's text for an error code ("No space left on device").
QString AvErrorText(int code);

struct AsfOutputFree {
    void operator()(AVFormatContext* context) const;  // closes the file too
};
using AsfOutput = std::unique_ptr<AVFormatContext, AsfOutputFree>;

// An ASF muxer writing a file it creates at path: never one that exists, never
// through a symbolic link, and the name is only ever a file's (libav's protocols,
// "pipe:1" or "12:30", are not looked at). Null with a readable error, and *cause
// set to the errno, when the folder is missing or the file cannot be created.
AsfOutput CreateAsfOutput(const QString& path, QString* error, int* cause = nullptr);

// Writes out what the output holds and closes its file: 0, or the first error.
int CloseOutputFile(AVFormatContext* output);
// The descriptor under an output CreateAsfOutput made; -1 for any other.
int OutputDescriptor(const AVFormatContext* output);
// The errno of the first write the output's file refused, 0 while none has failed.
// After one refusal nothing more is written, so the file holds what came before it.
int OutputWriteError(const AVFormatContext* output);

// A name for libav's demuxers that can only be read as a local file.
QByteArray InputFileUrl(const QString& path);

// The space the file system holding fd gives its users, in bytes; -1 when unknown.
qint64 FreeBytesOf(int fd);

// Renames a file unless the new name is taken, without the race of checking first;
// *cause gets the errno of a failure (EEXIST for a taken name).
bool RenameWithoutReplacing(const QString& from, const QString& to, QString* error, int* cause = nullptr);

// Holds an exclusive advisory lock on a file while it is being written, so that the
// repair run by another instance of the program leaves it alone.
class FileWriteLock {
public:
    FileWriteLock() = default;
    ~FileWriteLock();
    FileWriteLock(const FileWriteLock&) = delete;
    FileWriteLock& operator=(const FileWriteLock&) = delete;
    // False when the file cannot be opened or another process holds the lock.
    bool Acquire(const QString& path);
    void Release();

private:
    int m_fd = -1;
};
