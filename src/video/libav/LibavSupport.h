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

// An ASF muxer writing a newly created file at path; null with a readable error
// when the folder is missing or the file cannot be created.
AsfOutput CreateAsfOutput(const QString& path, QString* error);

// Renames a file unless the new name is taken, without the race of checking first.
bool RenameWithoutReplacing(const QString& from, const QString& to, QString* error);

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
