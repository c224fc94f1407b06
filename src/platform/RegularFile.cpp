#include "platform/RegularFile.h"

#include <QFile>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>

namespace {

FileNature NatureOfMode(mode_t mode)
{
    if (S_ISREG(mode))
        return FileNature::Regular;
    if (S_ISDIR(mode))
        return FileNature::Folder;
    if (S_ISFIFO(mode))
        return FileNature::Pipe;
    if (S_ISSOCK(mode))
        return FileNature::Socket;
    return FileNature::Device; // character and block devices
}

// Whether the folder holds an entry that Qt reads as `name` but whose bytes are not that name.
bool FolderHoldsLostName(const QString& folder, const QString& name)
{
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(opendir(QFile::encodeName(folder).constData()), closedir);
    if (!dir)
        return false;
    while (const dirent* entry = readdir(dir.get())) {
        const QByteArray bytes(entry->d_name);
        if (!NameSurvivesDecoding(bytes) && QFile::decodeName(bytes) == name)
            return true;
    }
    return false;
}

// Whether a name missing as given is one that lost bytes on its way into QString: at
// the missing component itself or at a folder above it.
bool IsLostName(const QString& path)
{
    if (!path.contains(QChar::ReplacementCharacter))
        return false;
    const QFileInfo info(QFileInfo(path).absoluteFilePath());
    const QString folder = info.absolutePath();
    if (folder == info.absoluteFilePath())
        return false;
    struct stat status {};
    if (stat(QFile::encodeName(folder).constData(), &status) != 0)
        return IsLostName(folder);
    return FolderHoldsLostName(folder, info.fileName());
}

} // namespace

FileNature NatureOf(const QString& path)
{
    struct stat status {};
    if (path.isEmpty() || stat(QFile::encodeName(path).constData(), &status) != 0)
        return IsLostName(path) ? FileNature::LostName : FileNature::Missing;
    return NatureOfMode(status.st_mode);
}

bool OpenRegularFile(QFile& file, const QString& path, QIODevice::OpenMode mode)
{
    return OpenRegularFile(file, QFile::encodeName(path), mode);
}

bool OpenRegularFile(QFile& file, const QByteArray& nativePath, QIODevice::OpenMode mode)
{
    if (nativePath.isEmpty())
        return false;
    const int fd = ::open(nativePath.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat status {};
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return false;
    }
    // Reads from a regular file block as usual whatever the flag; cleared all the same.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return false;
    }
    return true;
}

bool NameSurvivesDecoding(const QByteArray& bytes)
{
    return QFile::encodeName(QFile::decodeName(bytes)) == bytes;
}
