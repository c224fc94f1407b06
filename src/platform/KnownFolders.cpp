#include "platform/KnownFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace KnownFolders {

namespace {

// The desktop's folder for that role when it exists, else the home folder.
QString ExistingOrHome(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        return QDir::cleanPath(folder);
    return Home();
}

} // namespace

QString Documents()
{
    // As the desktop names it, made or not yet: the library is made there when needed.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return folder.isEmpty() ? Home() : QDir::cleanPath(folder);
}

QString Pictures()
{
    return ExistingOrHome(QStandardPaths::PicturesLocation);
}

QString UserData()
{
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

QString Home()
{
    return QDir::cleanPath(QDir::homePath());
}

} // namespace KnownFolders
