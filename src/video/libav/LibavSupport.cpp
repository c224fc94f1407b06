/*
 * Creates ASF output contexts, renames finished files and holds write locks, all on native paths
 * encoded by QFile::encodeName. Failures come back as a null handle or false, and the two
 * functions that take an error string fill it only then. Contexts and lock descriptors are
 * released by their owners' destructors, so an early return leaks neither.
 */
#include "video/libav/LibavSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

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
    // avformat_free_context does not close the file, so pb is closed first. It is still null when
    // avio_open failed.
    if (context->pb)
        avio_closep(&context->pb);
    avformat_free_context(context);
}

AsfOutput CreateAsfOutput(const QString& path, QString* error)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QFileInfo(folder).isDir()) {
        *error = QStringLiteral("Cannot create %1: the folder %2 does not exist")
                     .arg(shown, QDir::toNativeSeparators(folder));
        return {};
    }
    const QByteArray encoded = QFile::encodeName(path);
    AVFormatContext* raw = nullptr;
    int result = avformat_alloc_output_context2(&raw, nullptr, "asf", encoded.constData());
    // Owned before the checks, so each return below frees the context.
    AsfOutput output(raw);
    if (result < 0 || !output) {
        *error = QStringLiteral("Cannot create %1: %2").arg(shown, AvErrorText(result));
        return {};
    }
    result = avio_open(&output->pb, encoded.constData(), AVIO_FLAG_WRITE);
    if (result < 0) {
        *error = QStringLiteral("Cannot create %1: %2").arg(shown, AvErrorText(result));
        return {};
    }
    return output;
}

bool RenameWithoutReplacing(const QString& from, const QString& to, QString* error)
{
    const QByteArray source = QFile::encodeName(from);
    const QByteArray target = QFile::encodeName(to);
    int result = renameat2(AT_FDCWD, source.constData(), AT_FDCWD, target.constData(), RENAME_NOREPLACE);
    // A taken name gives EEXIST, which skips this fallback and is reported.
    if (result != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // Some file systems lack the flag; a hard link refuses an existing name as well.
        result = link(source.constData(), target.constData());
        if (result == 0)
            unlink(source.constData());
    }
    if (result == 0)
        return true;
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
    // Close-on-exec keeps a started program from inheriting the descriptor, and the lock with it.
    m_fd = open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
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
