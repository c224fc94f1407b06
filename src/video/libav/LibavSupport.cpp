#include "video/libav/LibavSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace {

// The file under an ASF output, written through our own callbacks so that the name
// never goes through libav's protocol lookup.
struct OutputFile {
    int fd = -1;
    int writeError = 0;
};

constexpr int kIoBufferBytes = 64 * 1024;

OutputFile* FileOf(const AVFormatContext* output)
{
    return output && output->pb ? static_cast<OutputFile*>(output->pb->opaque) : nullptr;
}

int WriteToFile(void* opaque, uint8_t* data, int size)
{
    auto* file = static_cast<OutputFile*>(opaque);
    if (file->writeError)
        return AVERROR(file->writeError);
    int done = 0;
    while (done < size) {
        const ssize_t n = write(file->fd, data + done, size_t(size - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            file->writeError = n < 0 ? errno : ENOSPC;
            return AVERROR(file->writeError);
        }
        done += int(n);
    }
    return done;
}

int64_t SeekInFile(void* opaque, int64_t offset, int whence)
{
    auto* file = static_cast<OutputFile*>(opaque);
    if (whence & AVSEEK_SIZE) {
        struct stat info {};
        return fstat(file->fd, &info) == 0 ? int64_t(info.st_size) : AVERROR(errno);
    }
    const off_t at = lseek(file->fd, off_t(offset), whence & ~AVSEEK_FORCE);
    return at < 0 ? AVERROR(errno) : int64_t(at);
}

} // namespace

QString AvErrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromLocal8Bit(text);
}

void AsfOutputFree::operator()(AVFormatContext* context) const
{
    if (!context)
        return;
    CloseOutputFile(context);
    avformat_free_context(context);
}

AsfOutput CreateAsfOutput(const QString& path, QString* error, int* cause)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    auto fail = [&](int code, const QString& text) {
        *error = text;
        if (cause)
            *cause = code;
        return AsfOutput();
    };
    if (!QFileInfo(folder).isDir())
        return fail(ENOENT, QStringLiteral("Cannot create %1: the folder %2 does not exist")
                                .arg(shown, QDir::toNativeSeparators(folder)));
    AVFormatContext* raw = nullptr;
    // The format is named, so the file name plays no part in choosing it.
    const int result = avformat_alloc_output_context2(&raw, nullptr, "asf", nullptr);
    AsfOutput output(raw);
    if (result < 0 || !output)
        return fail(ENOMEM, QStringLiteral("Cannot create %1: %2").arg(shown, AvErrorText(result)));
    const int fd = open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        const int code = errno;
        return fail(code, QStringLiteral("Cannot create %1: %2").arg(shown, QString::fromLocal8Bit(std::strerror(code))));
    }
    auto* file = new OutputFile;
    file->fd = fd;
    auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferBytes));
    output->pb = buffer ? avio_alloc_context(buffer, kIoBufferBytes, 1, file, nullptr, WriteToFile, SeekInFile) : nullptr;
    if (!output->pb) {
        av_free(buffer);
        close(fd);
        delete file;
        unlink(QFile::encodeName(path).constData());
        return fail(ENOMEM, QStringLiteral("Cannot create %1: out of memory").arg(shown));
    }
    // The trailer goes back to the header to write the sizes and the duration.
    output->pb->seekable = AVIO_SEEKABLE_NORMAL;
    return output;
}

int CloseOutputFile(AVFormatContext* output)
{
    OutputFile* file = FileOf(output);
    if (!file)
        return 0;
    avio_flush(output->pb);
    int result = output->pb->error < 0 ? output->pb->error : 0;
    if (result == 0 && file->writeError)
        result = AVERROR(file->writeError);
    av_freep(&output->pb->buffer);
    avio_context_free(&output->pb);
    // A delayed write error (NFS, a full quota) shows at the close.
    if (close(file->fd) != 0 && result == 0 && errno != EINTR)
        result = AVERROR(errno);
    delete file;
    return result;
}

int OutputDescriptor(const AVFormatContext* output)
{
    const OutputFile* file = FileOf(output);
    return file ? file->fd : -1;
}

int OutputWriteError(const AVFormatContext* output)
{
    const OutputFile* file = FileOf(output);
    return file ? file->writeError : 0;
}

QByteArray InputFileUrl(const QString& path)
{
    return "file:" + QFile::encodeName(QFileInfo(path).absoluteFilePath());
}

qint64 FreeBytesOf(int fd)
{
    struct statvfs info {};
    if (fd < 0 || fstatvfs(fd, &info) != 0)
        return -1;
    return qint64(info.f_bavail) * qint64(info.f_frsize);
}

bool RenameWithoutReplacing(const QString& from, const QString& to, QString* error, int* cause)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // Some file systems lack the flag; a hard link refuses an existing name as well.
        result = link(source.constData(), target.constData());
        if (result == 0)
            unlink(source.constData());
    }
    if (result == 0)
        return true;
    if (cause)
        *cause = errno;
    *error = QStringLiteral("Cannot rename %1 to %2: %3")
                 .arg(QDir::toNativeSeparators(from), QDir::toNativeSeparators(to),
                      QString::fromLocal8Bit(std::strerror(errno)));
    return false;
}

FileWriteLock::~FileWriteLock()
{
    Release();
}

bool FileWriteLock::Acquire(const QString& path)
{
    Release();
    m_fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (m_fd >= 0 && flock(m_fd, LOCK_EX | LOCK_NB) == 0)
        return true;
    Release();
    return false;
}

void FileWriteLock::Release()
{
    // Closing the descriptor drops the flock; -1 makes a repeated call harmless.
    if (m_fd >= 0)
        close(m_fd);
    m_fd = -1;
}
